/*
 * Measures and draws runs of text with the browser's fonts, through two functions the page
 * supplies on Module. Text crosses as UTF-8 and is decoded on the JavaScript side. Drawing gets
 * back a heap buffer with one coverage byte per pixel, in packed rows of `width` bytes, which is
 * turned here into a surface for the caller.
 */
#include "backends/web/web_fonts.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>

namespace backends::web {

namespace {

// A run wider or taller than this is not drawn: a canvas has limits of its own.
constexpr int kMaxSide = 16384;

// clang-format off
EM_JS(int, pollora_text_width, (const char* text, int bold, int px, int traditional), {
  return Module.polloraTextWidth(UTF8ToString(text), bold, px, traditional);
});

EM_JS(unsigned char*, pollora_draw_text, (const char* text, int bold, int px, int traditional,
                                          int width, int height, int ascent), {
  return Module.polloraDrawText(UTF8ToString(text), bold, px, traditional, width, height, ascent);
});
// clang-format on

}  // namespace

int BrowserFonts::width(const std::string& run, bool bold, int pixelSize,
                        sdl::ChineseScript script) {
  if (run.empty() || pixelSize < 1) return 0;
  return pollora_text_width(run.c_str(), bold, pixelSize,
                            script == sdl::ChineseScript::Traditional);
}

SDL_Surface* BrowserFonts::render(const std::string& run, bool bold, int pixelSize,
                                  sdl::ChineseScript script, int width, int height, int ascent) {
  if (run.empty() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return nullptr;
  unsigned char* alpha =
      pollora_draw_text(run.c_str(), bold, pixelSize, script == sdl::ChineseScript::Traditional,
                        width, height, ascent);
  if (!alpha) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    // White, as the font files' glyphs come, with the canvas's coverage as alpha.
    for (int y = 0; y < height; ++y) {
      // The pitch counts bytes and may include padding, so the surface's rows are found through it
      // and not through the width.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      const unsigned char* a = alpha + static_cast<size_t>(y) * width;
      // Coverage 0x80 becomes 0x80FFFFFF. The byte is widened before the shift: as a plain int,
      // 128 or more would reach the sign bit.
      for (int x = 0; x < width; ++x) row[x] = (uint32_t{a[x]} << 24) | 0xFFFFFFu;
    }
  }
  // Freed even when no surface was made.
  std::free(alpha);
  return s;
}

}  // namespace backends::web
