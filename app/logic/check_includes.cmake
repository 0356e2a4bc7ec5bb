# Fails the build when a file of logic/ includes the engine, a backend, a platform library or a
# layer above it: what is not drawing stays testable with no engine at all.
file(GLOB files "${DIR}/*.h" "${DIR}/*.cpp")
set(up "^[ \t]*#[ \t]*include[ \t]*[<\"]((engine|backends|app/ui|app/screens)/|SDL|curl|app/[a-z_0-9]+\\.h)")
foreach(f IN LISTS files)
  file(STRINGS "${f}" found REGEX "${up}")
  if(found)
    message(FATAL_ERROR "${f} includes what logic/ may not: ${found}")
  endif()
endforeach()
