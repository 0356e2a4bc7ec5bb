# The string table's lists are checked when compiled: the table as it stands compiles, and each
# change below, one at a time, fails to. Run with -DROOT=<repository> -DCXX=<compiler> -DOUT=<dir>.
cmake_minimum_required(VERSION 3.25)
set(source "${ROOT}/app/logic/translations.cpp")
file(READ "${source}" table)
file(MAKE_DIRECTORY "${OUT}")
set(faults "")

# Compiles `text` as a file of app/logic/ and sets `rc` to the compiler's exit code.
function(compile name text)
  set(file "${OUT}/${name}.cpp")
  file(WRITE "${file}" "${text}")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only -I "${ROOT}" "${file}"
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  set(rc "${code}" PARENT_SCOPE)
  set(said "${err}" PARENT_SCOPE)
endfunction()

compile(as_it_stands "${table}")
if(NOT rc EQUAL 0)
  string(APPEND faults "\nthe table as it stands does not compile:\n${said}")
endif()

# Each change: a name, the text it replaces and what replaces it.
set(changes
  "an entry on another key's constant|{TextKey::Total, \"Total\"|{TextKey::EvenNumber, \"Total\""
  "a spoken label spelt as another|{SpokenKey::Odd, \"spoken Odd\"|{SpokenKey::Odd, \"spoken Even\""
  "a fault text spelt as a table key|{FaultKey::ShareCopied, \"Share copied\"|{FaultKey::ShareCopied, \"Total\""
  "an entry left out|    {TextKey::Retailer, \"Retailer\", \"Retailer\", \"零售商\", \"零售商\"},\n|"
  "a text left empty|{SpokenKey::Back, \"spoken Back\", \"Back\"|{SpokenKey::Back, \"spoken Back\", \"\""
)
set(n 0)
foreach(change IN LISTS changes)
  string(REPLACE "\\n" "\n" change "${change}")
  string(REPLACE "|" ";" parts "${change}")
  list(GET parts 0 what)
  list(GET parts 1 from)
  list(LENGTH parts count)
  set(to "")
  if(count GREATER 2)
    list(GET parts 2 to)
  endif()
  string(REPLACE "${from}" "${to}" changed "${table}")
  math(EXPR n "${n} + 1")
  if(changed STREQUAL table)
    string(APPEND faults "\n${what}: `${from}` is not in the table")
    continue()
  endif()
  compile(change${n} "${changed}")
  if(rc EQUAL 0)
    string(APPEND faults "\n${what}: compiles")
  elseif(NOT said MATCHES "static.assert")
    string(APPEND faults "\n${what}: fails, but not by the table's check:\n${said}")
  endif()
endforeach()

# A key spelt wrong where it is used.
set(use "#include \"app/logic/translations.h\"\nconst std::string& t = pollora::translate(pollora::TextKey::DrawNumber, pollora::Language::En);\n")
compile(use_right "${use}")
if(NOT rc EQUAL 0)
  string(APPEND faults "\na lookup of a key does not compile:\n${said}")
endif()
string(REPLACE "DrawNumber" "DrawNumbr" misspelt "${use}")
compile(use_misspelt "${misspelt}")
if(rc EQUAL 0)
  string(APPEND faults "\na lookup of a misspelt key compiles")
endif()

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
