# Runs the record-key check (-DCHECK, keys from -DKEYS) on the fixture trees beside this file.
cmake_minimum_required(VERSION 3.25)
set(here "${CMAKE_CURRENT_LIST_DIR}")
set(faults "")

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${here}/clean -DKEYS=${KEYS} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND faults "\nthe clean tree failed:\n${err}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${here}/probes -DKEYS=${KEYS} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  string(APPEND faults "\nthe probes' tree passed")
endif()
# Each file and the key it spells.
set(wrong
  "app/screens/scr_amount.cpp: \"pz_gp1_amt\""
  "app/ui/prize_stem.cpp: \"prize\""
  "app/ui/after_comment.cpp: \"draw_no\""
  "app/ui/after_comment.cpp: \"total\""
  "app/startup.cpp: \"numbers\""
  "src/entry.cpp: \"no7\""
  "backends/web/page.cpp: \"retailer\""
)
foreach(w IN LISTS wrong)
  string(FIND "${err}" "${w}" at)
  if(at EQUAL -1)
    string(APPEND faults "\n${w} not named")
  endif()
endforeach()
string(FIND "${err}" "app/logic/reads.cpp" at)
if(NOT at EQUAL -1)
  string(APPEND faults "\na file of app/logic/ named")
endif()
string(REGEX MATCHALL "[a-z_/]+\\.cpp: \"" named "${err}")
list(LENGTH named n)
list(LENGTH wrong expected)
if(NOT n EQUAL expected)
  string(APPEND faults "\n${n} faults named, ${expected} planted:\n${err}")
endif()

if(faults)
  message(FATAL_ERROR "record key check:${faults}")
endif()
