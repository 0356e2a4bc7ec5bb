#include "backends/sdl/software_screen.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace backends::sdl {

namespace {
// An SDL stream that gathers what is written into a string: the PNG is made in memory and
// written with every error seen, since SDL's file streams drop the errors of a buffered write
// (a full disk gave an empty file and success).
size_t appendTo(SDL_RWops* rw, const void* p, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(p), size * count);
  return count;
}
Sint64 sizeOf(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 seekEnd(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only asking where the end is: the encoder writes straight through.
  if (offset != 0 || whence == RW_SEEK_SET) return -1;
  return sizeOf(rw);
}
size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
int closeNothing(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

bool writeWhole(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (!ok) error = std::strerror(errno);
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}
}  // namespace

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
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
      rw->type = SDL_RWOPS_UNKNOWN;
      rw->hidden.unknown.data1 = &png;
      rw->size = sizeOf;
      rw->seek = seekEnd;
      rw->read = readNothing;
      rw->write = appendTo;
      rw->close = closeNothing;
    }
    ok = rw && IMG_SavePNG_RW(shot, rw, 1) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok && writeWhole(file, png, error);
  }
  error = SDL_GetError();
  SDL_FreeSurface(shot);
  return false;
}

}  // namespace backends::sdl
