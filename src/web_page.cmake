# The browser build: the app, the SDL backend and the page's services in one page. Its output
# folder holds index.html, index.js, index.wasm and the resource packages (backends/web).
set(web_pre "${PROJECT_SOURCE_DIR}/backends/web/pollora_pre.js")
set(web_shell "${PROJECT_SOURCE_DIR}/backends/web/shell.html")
set(web_access "${PROJECT_SOURCE_DIR}/backends/web/access_mirror.js")

add_executable(pollora_web web_main.cpp)
set_target_properties(pollora_web PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${POLLORA_WEB_OUT}")
target_link_libraries(pollora_web PRIVATE
  pollora_shell
  pollora_app
  pollora_backend_web
  pollora_backend_headless
  pollora_backend_desktop
  pollora_backend_sdl
)

# The fonts the page downloads are cut to the app's characters: a Chinese page's to every
# character of the sources (resources/), an English page's to the English texts, the seed lists
# and the sources' symbols, not their Chinese. The build fails, naming each character, when a
# face lacks one of its language's texts or the seed lists'.
add_executable(pollora_list_texts list_texts.cpp)
target_link_libraries(pollora_list_texts PRIVATE pollora_logic)
target_link_options(pollora_list_texts PRIVATE "-sENVIRONMENT=node" "-sNODERAWFS=1"
                    "-sSINGLE_FILE=1" "-sEXIT_RUNTIME=1")
find_program(POLLORA_NODE NAMES node nodejs REQUIRED)
set(web_texts_en "${CMAKE_CURRENT_BINARY_DIR}/texts-en.txt")
set(web_texts_zh "${CMAKE_CURRENT_BINARY_DIR}/texts-zh.txt")
# The packages (backends/web) take the English fonts from here.
set(web_fonts_en "${CMAKE_BINARY_DIR}/web-fonts-en")
set(web_fonts_zh "${POLLORA_RESOURCE_DIR}/fonts")
set(web_check_fonts "${PROJECT_SOURCE_DIR}/backends/web/check_fonts.py")
set(web_subset_fonts "${PROJECT_SOURCE_DIR}/backends/web/subset_fonts.py")
set(web_font_stamps "")
foreach(lang en zh)
  set(langs ${lang})
  if(lang STREQUAL "zh")
    set(langs zh-Hant zh-Hans)
  endif()
  add_custom_command(
    OUTPUT "${web_texts_${lang}}"
    COMMAND "${POLLORA_NODE}" --no-experimental-fetch "$<TARGET_FILE:pollora_list_texts>"
            "${web_texts_${lang}}" ${langs}
    DEPENDS pollora_list_texts
    COMMENT "Listing the ${lang} texts of the string table"
    VERBATIM)
endforeach()
add_custom_command(
  OUTPUT "${web_fonts_en}/NotoSansCJK-Regular.ttc" "${web_fonts_en}/NotoSansCJK-Bold.ttc"
  COMMAND "${Python3_EXECUTABLE}" "${web_subset_fonts}" "${POLLORA_SYSTEM_FONT_DIR}"
          "${web_fonts_en}" "${web_texts_en}" ${POLLORA_SEED_FILES} --default-features
          --below-cjk ${POLLORA_SOURCE_TEXT_FILES}
  DEPENDS "${web_subset_fonts}" "${web_texts_en}" ${POLLORA_SEED_FILES}
          ${POLLORA_SOURCE_TEXT_FILES}
  COMMENT "Cutting the English page's fonts"
  VERBATIM)
foreach(lang en zh)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/fonts_checked_${lang}.txt")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${Python3_EXECUTABLE}" "${web_check_fonts}" "${web_fonts_${lang}}" "${stamp}"
            "${web_texts_${lang}}" ${POLLORA_SEED_FILES}
    DEPENDS "${web_check_fonts}" "${web_texts_${lang}}" ${POLLORA_SEED_FILES} pollora_resources
            "${web_fonts_${lang}}/NotoSansCJK-Regular.ttc"
            "${web_fonts_${lang}}/NotoSansCJK-Bold.ttc"
    COMMENT "Checking that the ${lang} page's fonts hold every text's characters"
    VERBATIM)
  list(APPEND web_font_stamps "${stamp}")
endforeach()
add_custom_target(pollora_font_check DEPENDS ${web_font_stamps})
add_dependencies(pollora_web pollora_resources pollora_font_check pollora_web_packages)
target_link_options(pollora_web PRIVATE
  "-sALLOW_MEMORY_GROWTH=1"
  # The heap never shrinks: it grows by what is asked and at most 8 MiB more, not by a fifth of
  # itself, which at a long history's size is tens of megabytes never used.
  "-sMEMORY_GROWTH_GEOMETRIC_CAP=8388608"
  "-lidbfs.js"
  "-sFORCE_FILESYSTEM=1"
  # SDL's renderer needs no WebGL extension; turning each on costs the page's start.
  "-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0"
  "-sEXIT_RUNTIME=0"
  "-sMINIFY_HTML=0"
  "-sENVIRONMENT=web"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_pollora_dialog_answered,_pollora_share_finished,_pollora_shake,_pollora_back,_pollora_storage_answered,_pollora_storage_changed,_pollora_resources_arrived"
  "-sEXPORTED_RUNTIME_METHODS=stringToNewUTF8,FS"
  "--pre-js=${web_pre}"
  "--pre-js=${web_access}"
  "--shell-file=${web_shell}"
)
set_property(TARGET pollora_web APPEND PROPERTY LINK_DEPENDS "${web_pre}" "${web_shell}"
                                                              "${web_access}")
