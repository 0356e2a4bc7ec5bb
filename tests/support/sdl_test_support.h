#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "temp_folder.h"

namespace testsupport {

namespace fs = std::filesystem;

// A PNG of w x h pixels: the left half `left`, the right half `right` (0xRRGGBB).
inline void writePng(const fs::path& file, int w, int h, uint32_t left, uint32_t right) {
  fs::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
  SDL_FillRect(s, &l, 0xFF000000u | left);
  SDL_FillRect(s, &r, 0xFF000000u | right);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A w x h surface of ARGB8888 pixels, and one of its pixels by position.
inline Surface argb(int w, int h) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}
inline uint32_t& px(SDL_Surface& s, int x, int y) {
  return static_cast<uint32_t*>(s.pixels)[y * s.pitch / 4 + x];
}

inline int red(uint32_t argb) {
  return static_cast<int>((argb >> 16) & 0xFF);
}
inline int green(uint32_t argb) {
  return static_cast<int>((argb >> 8) & 0xFF);
}
inline int blue(uint32_t argb) {
  return static_cast<int>(argb & 0xFF);
}

}  // namespace testsupport
