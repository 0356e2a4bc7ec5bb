# Fails the build when a file includes what the layer of its folder may not. Each include's path
# is made plain first, read both from the including file's folder and from the repository root
# with ".." folded away, so no spelling ("../main.h", "app/ui/../screens/...") gets round it.
# Every such file is named. Run with -DROOT=<repository>.
#
#   engine/        the engine only
#   engine/examples/  programs on the engine's package: the engine and the backends
#   services/      the engine and the app's own platform services (adverts, the share sheet)
#   app/logic/     logic only (what is not drawing stays testable with no engine at all)
#   app/ui/        the engine, the services, logic and ui
#   app/screens/   the engine, the services, logic, ui and, of the screens, only the file's own
#                  header
#   app/           the engine, the services and every layer of the app (start-up)
#   backends/      the engine, the services and the backends
#   tools/         logic and the tools
#   src/, tests/, bench/: anything (the entry points, tests and benchmarks wire it all)
#
# Platform headers (SDL, curl, emscripten) are for backends/ and the folders above them only.
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "no such folder: ${ROOT}")
endif()

set(may_engine engine)
set(may_services engine services)
set(may_logic logic)
set(may_ui engine services logic ui)
set(may_screens engine services logic ui screens)
set(may_startup engine services logic ui screens startup)
set(may_backends engine services backends)
set(may_examples engine backends)
set(may_tools logic tools)
set(no_platform engine services logic ui screens startup)
set(platform "^(SDL|curl/|emscripten[./])")

# The layer a path of the repository belongs to, empty for a path outside it (a system or
# generated header).
function(layer_of path out)
  # The engine's and the services' headers are found from their include roots as
  # "pollora/engine/..." and "pollora/services/...".
  if(path MATCHES "^engine/examples/")
    set(layer examples)
  elseif(path MATCHES "^(engine|pollora/engine)/")
    set(layer engine)
  elseif(path MATCHES "^(services|pollora/services)/")
    set(layer services)
  elseif(path MATCHES "^app/logic/")
    set(layer logic)
  elseif(path MATCHES "^app/ui/")
    set(layer ui)
  elseif(path MATCHES "^app/screens/")
    set(layer screens)
  elseif(path MATCHES "^app/")
    set(layer startup)
  elseif(path MATCHES "^(backends|tools|src|tests|bench)/")
    set(layer "${CMAKE_MATCH_1}")
  else()
    set(layer "")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

set(include_line "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
set(faults "")
foreach(top IN ITEMS engine services app backends tools)
  file(GLOB_RECURSE files "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.c"
       "${ROOT}/${top}/*.cc" "${ROOT}/${top}/*.cpp")
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    layer_of("${rel}" own_layer)
    get_filename_component(dir "${rel}" DIRECTORY)
    get_filename_component(own_name "${rel}" NAME_WE)
    file(STRINGS "${f}" lines REGEX "${include_line}")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "${include_line}")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      set(wrong "")
      if(name MATCHES "${platform}" AND own_layer IN_LIST no_platform)
        set(wrong "a platform header")
      endif()
      # A quoted include is looked for beside the file first (where it is there, or where it
      # climbs out), then on the include path.
      set(readings "${name}")
      set(close ">")
      if(quote STREQUAL "\"")
        set(close "\"")
        if(EXISTS "${ROOT}/${dir}/${name}" OR name MATCHES "(^|/)\\.\\.(/|$)")
          list(APPEND readings "${dir}/${name}")
        endif()
      endif()
      foreach(reading IN LISTS readings)
        cmake_path(SET plain NORMALIZE "${reading}")
        if(plain MATCHES "^\\.\\./" OR plain STREQUAL "..")
          continue()
        endif()
        layer_of("${plain}" to_layer)
        if(to_layer STREQUAL "")
          continue()
        endif()
        if(DEFINED may_${own_layer} AND NOT to_layer IN_LIST may_${own_layer})
          set(wrong "${plain}")
        elseif(own_layer STREQUAL "screens" AND to_layer STREQUAL "screens"
               AND NOT plain STREQUAL "app/screens/${own_name}.h")
          set(wrong "${plain}, another screen's header")
        endif()
      endforeach()
      if(wrong)
        string(APPEND faults "\n  ${rel}: #include ${quote}${name}${close}: ${wrong}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that their folder's layer may not have:${faults}")
endif()
