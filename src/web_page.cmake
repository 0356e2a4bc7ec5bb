# The browser build: the app, the SDL backend and the page's services in one page. Its output
# folder holds index.html, index.js, index.wasm and the resource packages (backends/web).
set(web_pre "${PROJECT_SOURCE_DIR}/backends/web/pollora_pre.js")
set(web_shell "${PROJECT_SOURCE_DIR}/backends/web/shell.html")

add_executable(pollora_web web_main.cpp)
set_target_properties(pollora_web PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${POLLORA_WEB_OUT}")
target_link_libraries(pollora_web PRIVATE
  pollora_app
  pollora_backend_web
  pollora_backend_headless
  pollora_backend_desktop
  pollora_backend_sdl
)

# The fonts the page downloads are cut to the app's characters: the build fails, naming each
# character, when a face lacks one of the string table's texts or the seed lists'.
add_executable(pollora_list_texts list_texts.cpp)
target_link_libraries(pollora_list_texts PRIVATE pollora_logic)
target_link_options(pollora_list_texts PRIVATE "-sENVIRONMENT=node" "-sNODERAWFS=1"
                    "-sSINGLE_FILE=1" "-sEXIT_RUNTIME=1")
find_program(POLLORA_NODE NAMES node nodejs REQUIRED)
set(web_texts "${CMAKE_CURRENT_BINARY_DIR}/texts.txt")
set(web_font_stamp "${CMAKE_CURRENT_BINARY_DIR}/fonts_checked.txt")
set(web_check_fonts "${PROJECT_SOURCE_DIR}/backends/web/check_fonts.py")
add_custom_command(
  OUTPUT "${web_texts}"
  COMMAND "${POLLORA_NODE}" --no-experimental-fetch "$<TARGET_FILE:pollora_list_texts>"
          "${web_texts}"
  DEPENDS pollora_list_texts
  COMMENT "Listing the texts of the string table"
  VERBATIM)
add_custom_command(
  OUTPUT "${web_font_stamp}"
  COMMAND "${POLLORA_SYSTEM_PYTHON}" "${web_check_fonts}" "${POLLORA_RESOURCE_DIR}/fonts"
          "${web_font_stamp}" "${web_texts}" ${POLLORA_SEED_FILES}
  DEPENDS "${web_check_fonts}" "${web_texts}" ${POLLORA_SEED_FILES} pollora_resources
          "${POLLORA_RESOURCE_DIR}/fonts/NotoSansCJK-Regular.ttc"
          "${POLLORA_RESOURCE_DIR}/fonts/NotoSansCJK-Bold.ttc"
  COMMENT "Checking that the page's fonts hold every text's characters"
  VERBATIM)
add_custom_target(pollora_font_check DEPENDS "${web_font_stamp}")
add_dependencies(pollora_web pollora_resources pollora_font_check pollora_web_packages)
target_link_options(pollora_web PRIVATE
  "-sALLOW_MEMORY_GROWTH=1"
  "-sFETCH=1"
  "-lidbfs.js"
  "-sFORCE_FILESYSTEM=1"
  "-sEXIT_RUNTIME=0"
  "-sMINIFY_HTML=0"
  "-sENVIRONMENT=web"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_pollora_dialog_answered,_pollora_share_finished,_pollora_shake,_pollora_back,_pollora_storage_answered,_pollora_storage_changed,_pollora_resources_arrived"
  "-sEXPORTED_RUNTIME_METHODS=stringToNewUTF8,FS"
  "--pre-js=${web_pre}"
  "--shell-file=${web_shell}"
)
set_property(TARGET pollora_web APPEND PROPERTY LINK_DEPENDS "${web_pre}" "${web_shell}")
