# Runs the include check (-DCHECK) on the fixture trees beside this file: clean/ passes, and
# on probes/ it fails naming each file that includes what its layer may not, and no other.
cmake_minimum_required(VERSION 3.25)
set(here "${CMAKE_CURRENT_LIST_DIR}")
set(faults "")

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${here}/clean -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND faults "\nthe clean tree failed:\n${err}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${here}/probes -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  string(APPEND faults "\nthe probes' tree passed")
endif()
set(wrong
  app/screens/scr_up.cpp
  app/logic/climbs.cpp
  app/ui/folded.cpp
  engine/knows_app.h
  engine/knows_sdl.cpp
  engine/knows_services.h
  services/include/pollora/services/knows_app.h
  app/logic/shares.cpp
  backends/web/web_entry.cpp
  app/screens/scr_other.cpp
  app/logic/fetches.cpp
  app/ui/knows_app.cpp
  tools/sample_data/draws.cpp
)
set(right
  app/screens/scr_home.h
  app/screens/scr_home.cpp
  app/ui/screen.h
  app/main.cpp
  src/web_main.cpp
)
foreach(f IN LISTS wrong right)
  string(FIND "${err}" " ${f}: #include" at)
  if(f IN_LIST wrong AND at EQUAL -1)
    string(APPEND faults "\n${f} not named")
  elseif(f IN_LIST right AND NOT at EQUAL -1)
    string(APPEND faults "\n${f} named, though it includes only what it may")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "${faults}\n\nthe check said:\n${err}")
endif()
