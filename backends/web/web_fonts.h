#pragma once
#include "backends/sdl/sdl_fonts.h"

namespace backends::web {

// The browser's own fonts, through a canvas of the page: they draw what the page's fonts, cut
// down to the app's texts, lack (a name in a downloaded list).
class BrowserFonts : public sdl::FallbackFonts {
 public:
  int width(const std::string& run, bool bold, int pixelSize, sdl::ChineseScript script) override;
  SDL_Surface* render(const std::string& run, bool bold, int pixelSize, sdl::ChineseScript script,
                      int width, int height, int ascent) override;
};

}  // namespace backends::web
