#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>

namespace backends::sdl {

// A screen of device pixels in memory, drawn by SDL's software renderer: no window, no display.
class SoftwareScreen {
 public:
  SoftwareScreen(int pixelWidth, int pixelHeight);
  ~SoftwareScreen();
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // The colour of one pixel, 0xAARRGGBB.
  uint32_t pixel(int x, int y) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Writes what `renderer` shows as a PNG of its output size. On failure `error` says why.
bool savePng(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

}  // namespace backends::sdl
