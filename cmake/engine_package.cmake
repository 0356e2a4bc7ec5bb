# The engine (pollora::engine) and the SDL backend that a program needs to show the engine's
# stage in a window (pollora::engine_sdl, the package's component "sdl") as a CMake package:
#   cmake --install build --prefix DIR [--component engine]
#   find_package(pollora-engine CONFIG REQUIRED [COMPONENTS sdl])
# Everything of it is in the install component "engine", so a prefix can hold it without the app.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(pollora_engine_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/pollora-engine")
# The backend's headers include one another as "backends/sdl/...": they keep those paths under
# an include root of their own, so the prefix's include folder gets no folder named "backends".
set(pollora_engine_sdl_include_dir "${CMAKE_INSTALL_INCLUDEDIR}/pollora-engine-sdl")

set_target_properties(pollora_engine PROPERTIES EXPORT_NAME engine)
set_target_properties(pollora_backend_sdl PROPERTIES EXPORT_NAME engine_sdl)
target_include_directories(pollora_backend_sdl PUBLIC
  "$<INSTALL_INTERFACE:${pollora_engine_sdl_include_dir}>")
# Libraries built with a sanitizer link only into programs linked with its runtime.
if(POLLORA_SANITIZE)
  target_link_options(pollora_engine INTERFACE
    "$<INSTALL_INTERFACE:-fsanitize=address,undefined>")
endif()
if(POLLORA_TSAN)
  target_link_options(pollora_engine INTERFACE "$<INSTALL_INTERFACE:-fsanitize=thread>")
endif()

install(TARGETS pollora_engine EXPORT pollora-engine-targets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT engine)
install(DIRECTORY engine/include/ DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT engine)
install(EXPORT pollora-engine-targets NAMESPACE pollora::
  DESTINATION "${pollora_engine_package_dir}" COMPONENT engine)

# The SDL backend in an export set of its own, loaded only when the component is asked for, so
# a program of the engine alone needs no SDL.
install(TARGETS pollora_backend_sdl EXPORT pollora-engine-sdl-targets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT engine)
file(GLOB pollora_engine_sdl_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/backends/sdl/*.h")
install(FILES ${pollora_engine_sdl_headers}
  DESTINATION "${pollora_engine_sdl_include_dir}/backends/sdl" COMPONENT engine)
install(EXPORT pollora-engine-sdl-targets NAMESPACE pollora::
  DESTINATION "${pollora_engine_package_dir}" COMPONENT engine)

list(JOIN POLLORA_SDL2_MODULES " " POLLORA_SDL2_MODULES_TEXT)
configure_package_config_file(cmake/pollora-engine-config.cmake.in
  "${CMAKE_BINARY_DIR}/pollora-engine/pollora-engine-config.cmake"
  INSTALL_DESTINATION "${pollora_engine_package_dir}")
# The engine has no stable interface across minor versions yet.
write_basic_package_version_file("${CMAKE_BINARY_DIR}/pollora-engine/pollora-engine-config-version.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/pollora-engine/pollora-engine-config.cmake"
              "${CMAKE_BINARY_DIR}/pollora-engine/pollora-engine-config-version.cmake"
  DESTINATION "${pollora_engine_package_dir}" COMPONENT engine)
