# Renders one SVG to PNG at the given scales and checks each result's size, so that a broken or
# badly sized drawing fails the build instead of shipping. Usage:
#   cmake -DRSVG=... -DSVG=in.svg -DOUT=out/name -DSCALES=1,2,4 -P render_svg.cmake
# writes out/name.png, out/name@2x.png, out/name@4x.png.

include("${CMAKE_CURRENT_LIST_DIR}/png_size.cmake")

file(READ "${SVG}" head LIMIT 4096)
# The root element's width and height are the image's size in points: plain whole numbers.
if(NOT head MATCHES "<svg[^>]*[ \t\r\n]width=\"([0-9]+)\"")
  message(FATAL_ERROR "${SVG}: the <svg> element needs a whole-number width")
endif()
set(width "${CMAKE_MATCH_1}")
if(NOT head MATCHES "<svg[^>]*[ \t\r\n]height=\"([0-9]+)\"")
  message(FATAL_ERROR "${SVG}: the <svg> element needs a whole-number height")
endif()
set(height "${CMAKE_MATCH_1}")

string(REPLACE "," ";" scales "${SCALES}")
foreach(scale IN LISTS scales)
  if(scale EQUAL 1)
    set(out "${OUT}.png")
  else()
    set(out "${OUT}@${scale}x.png")
  endif()
  # Render beside the target and rename, so a failed run never leaves a file that looks current.
  set(tmp "${out}.tmp")
  execute_process(COMMAND "${RSVG}" --zoom=${scale} --format=png --output "${tmp}" "${SVG}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "${SVG}: rsvg-convert failed (${rc}): ${err}")
  endif()
  png_size("${tmp}" w h)
  math(EXPR want_w "${width} * ${scale}")
  math(EXPR want_h "${height} * ${scale}")
  if(NOT w EQUAL want_w OR NOT h EQUAL want_h)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "${SVG}: rendered ${w}x${h} at ${scale}x, expected ${want_w}x${want_h}")
  endif()
  file(RENAME "${tmp}" "${out}")
endforeach()
