# pollora_layer_library(<target> SOURCES <file>... HEADERS <glob>...)
#
# A static library compiled from a folder of its own in the build tree, layers/<target>/, that
# holds a link to each of its sources and headers at the path they have in the repository, and
# nothing else. That folder is the library's only include root: another layer's header is found
# only through the include root of a library this one links, and an include that climbs out of
# the folder ("../main.h", "app/ui/../screens/...") finds nothing, since the links are files,
# not folders. Sources and globs are relative to the calling CMakeLists.txt.
function(pollora_layer_library target)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "SOURCES;HEADERS")
  set(stage "${CMAKE_BINARY_DIR}/layers/${target}")
  # Made anew at each configure, so a file moved to another layer is gone from this one.
  file(REMOVE_RECURSE "${stage}")
  set(globs)
  foreach(g IN LISTS L_HEADERS)
    list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${g}")
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${globs})
  set(sources)
  foreach(s IN LISTS L_SOURCES)
    list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${s}")
  endforeach()
  set(staged_sources)
  foreach(f IN LISTS headers sources)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${f}")
    get_filename_component(dir "${stage}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${f}" "${stage}/${rel}" SYMBOLIC)
    if(f IN_LIST sources)
      list(APPEND staged_sources "${stage}/${rel}")
    endif()
  endforeach()
  add_library(${target} STATIC ${staged_sources})
  # The folder is the build's own: an installed library names its installed include root.
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${stage}>")
endfunction()

# pollora_link_check(<target>)
#
# Links every object of <target> into an empty program with only the libraries it may use
# (those it links itself): a call into a layer it does not link fails this link, where the
# final program's link, which holds every layer, would have let it through.
function(pollora_link_check target)
  if(EMSCRIPTEN OR POLLORA_FUZZ)
    return()
  endif()
  set(main "${CMAKE_BINARY_DIR}/layers/link_check_main.cpp")
  if(NOT EXISTS "${main}")
    file(WRITE "${main}" "int main() { return 0; }\n")
  endif()
  add_executable(${target}_links "${main}")
  target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()
