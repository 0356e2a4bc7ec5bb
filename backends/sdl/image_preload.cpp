/*
 * Decodes a folder's images on a background thread and hands each one out at most once. The
 * constructor starts run(), which lists the image names, resolves each to the variant file for the
 * screen and stores the converted pixels in ready_, keyed by file path. take() moves an image out
 * and records its path in taken_, which keeps run() from storing that file later; mutex_ guards
 * both tables.
 */
#include "backends/sdl/image_preload.h"

#include <SDL_image.h>

#include <vector>

#include "backends/sdl/image_variants.h"

namespace backends::sdl {

namespace fs = std::filesystem;

namespace {

// The language an image is named for; empty when it is for every language.
std::string languageOf(const std::string& stem) {
  for (const char* tag : {"en", "zh-Hans", "zh-Hant"})
    if (stem.ends_with(std::string("_") + tag)) return tag;
  return "";
}

}  // namespace

ImagePreload::ImagePreload(fs::path resourceDir, float scale, bool withRuns, std::string language)
    : dir_(std::move(resourceDir)),
      scale_(scale),
      withRuns_(withRuns),
      language_(std::move(language)) {
  // The decoder's libraries are loaded here, before two threads can ask for them at once.
  IMG_Init(IMG_INIT_PNG);
  // Started last, since run() reads the members set above.
  thread_ = std::thread([this] { run(); });
}

ImagePreload::~ImagePreload() {
  // run() looks at stop_ between images, so the join may wait for the one being decoded; after it,
  // ready_ can be emptied without the lock.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (auto& [file, image] : ready_)
    if (image.pixels) SDL_FreeSurface(image.pixels);
}

void ImagePreload::run() {
  // The names as screens give them: every image that is not itself a variant.
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
    const std::string stem = it->path().stem().string();
    if (stem.find('@') != std::string::npos) continue;
    if (const std::string lang = languageOf(stem); !lang.empty() && lang != language_) continue;
    names.push_back(it->path().lexically_relative(dir_).generic_string());
  }
  for (const std::string& name : names) {
    if (stop_) break;
    const fs::path file = resolveImage(dir_, name, scale_);
    if (file.empty()) continue;
    {
      std::lock_guard lock(mutex_);
      if (taken_.count(file.string()) || ready_.count(file.string())) continue;
    }
    Image image;
    if (SDL_Surface* s = IMG_Load(file.c_str())) {
      image.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
    }
    if (!image.pixels) continue;
    if (withRuns_) image.runs = std::make_shared<const AlphaRuns>(*image.pixels);
    std::lock_guard lock(mutex_);
    // The lock was free during the decoding so that take() need not wait for it. A caller may have
    // asked for this file meanwhile and gone on to read it itself, so this copy is freed.
    if (taken_.count(file.string())) {
      SDL_FreeSurface(image.pixels);
      continue;
    }
    ready_.emplace(file.string(), std::move(image));
    ++decoded_;
  }
  std::lock_guard lock(mutex_);
  done_ = true;
  finished_.notify_all();
}

ImagePreload::Image ImagePreload::take(const fs::path& file) {
  std::lock_guard lock(mutex_);
  const std::string key = file.string();
  taken_.insert(key);
  auto it = ready_.find(key);
  if (it == ready_.end()) return {};
  Image image = std::move(it->second);
  ready_.erase(it);
  return image;
}

void ImagePreload::wait() {
  std::unique_lock lock(mutex_);
  // The predicate also covers a wait() begun after the thread has finished.
  finished_.wait(lock, [this] { return done_; });
}

size_t ImagePreload::decoded() const {
  std::lock_guard lock(mutex_);
  return decoded_;
}

}  // namespace backends::sdl
