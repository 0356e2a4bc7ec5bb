#include "backends/sdl/software_screen.h"

#include <SDL_image.h>

namespace backends::sdl {

SoftwareScreen::SoftwareScreen(int pixelWidth, int pixelHeight) {
  surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SoftwareScreen::~SoftwareScreen() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

uint32_t SoftwareScreen::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  SDL_RenderFlush(renderer_);
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x];
}

bool savePng(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                 shot->pitch) == 0;
  if (ok) {
    // The screen is opaque; what was read may carry the renderer's scratch alpha.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    auto* px = static_cast<uint8_t*>(shot->pixels);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(px + y * shot->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    ok = IMG_SavePNG(shot, file.c_str()) == 0;
  }
  if (!ok) error = SDL_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace backends::sdl
