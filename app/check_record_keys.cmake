# Fails the build when a file of the app outside app/logic/ (or of src/ or backends/) spells a
# record's key in quotes: screens and rows read records through the typed views of
# app/logic/draw_records.h, which alone name the fields. The keys are read from that header's
# record_keys block; a numbered key's stem counts too ("prize" of "prize1"), so that
# `"prize" + n` is caught. Comments are skipped, and so is a node's name (`.name = "draw_no"`):
# the rows name the texts they make after the fields they show, and those names are the dump's.
# Every such file is named. Run with -DROOT=<tree> [-DKEYS=<header>].
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "no such folder: ${ROOT}")
endif()
if(NOT KEYS)
  set(KEYS "${ROOT}/app/logic/draw_records.h")
endif()

file(READ "${KEYS}" header)
string(REGEX MATCH "namespace record_keys {(.*)}  // namespace record_keys" block "${header}")
string(REGEX MATCHALL "\"[a-z0-9_]+\"" quoted "${CMAKE_MATCH_1}")
set(banned "")
foreach(q IN LISTS quoted)
  string(REPLACE "\"" "" key "${q}")
  list(APPEND banned "${key}")
  if(key MATCHES "^(.*[a-z_])[0-9]+$")
    list(APPEND banned "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES banned)
list(LENGTH banned count)
if(count LESS 10)
  message(FATAL_ERROR "${KEYS}: no record_keys block with the keys in it")
endif()

# What a file's text is read as, leftmost first: a block comment, a line comment, a character,
# or a text (with the node-name assignment before it, when there is one).
set(token "/\\*([^*]|\\*+[^*/])*\\*+/|//[^\n]*|'([^'\\\\]|\\\\.)*'|(\\.name[ \t]*=[ \t]*)?\"([^\"\\\\\n]|\\\\.)*\"")

set(faults "")
file(GLOB_RECURSE files "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/src/*.h"
     "${ROOT}/src/*.cpp" "${ROOT}/backends/*.h" "${ROOT}/backends/*.cpp")
list(SORT files)
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  if(rel MATCHES "^app/logic/")
    continue()
  endif()
  file(READ "${f}" text)
  # A list item ends at a semicolon; none is part of a key.
  string(REPLACE ";" " " text "${text}")
  string(REGEX MATCHALL "${token}" tokens "${text}")
  foreach(t IN LISTS tokens)
    if(NOT t MATCHES "^\"(.*)\"$")
      continue()
    endif()
    if(CMAKE_MATCH_1 IN_LIST banned)
      string(APPEND faults "\n  ${rel}: ${t}")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "a record key spelt outside app/logic/ (read it through a view of "
                      "app/logic/draw_records.h):${faults}")
endif()
