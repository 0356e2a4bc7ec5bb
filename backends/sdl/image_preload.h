#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "backends/sdl/alpha_runs.h"

namespace backends::sdl {

// The images of a resource folder read and decoded ahead of their first use, on a thread of its
// own, each at the variant that a screen of `scale` pixels a point draws: a screen opened for the
// first time then finds them ready. Of the images named for one language ("..._en",
// "..._zh-Hans", "..._zh-Hant") only those of `language` are decoded.
class ImagePreload {
 public:
  // `withRuns`: each image also gets the runs of its rows, as a software screen blends them.
  ImagePreload(std::filesystem::path resourceDir, float scale, bool withRuns,
               std::string language = "");
  ~ImagePreload();
  ImagePreload(const ImagePreload&) = delete;
  ImagePreload& operator=(const ImagePreload&) = delete;

  struct Image {
    SDL_Surface* pixels = nullptr;  // ARGB8888, straight alpha; the taker frees it
    std::shared_ptr<const AlphaRuns> runs;
  };
  // The image decoded from `file`, taken out; empty when it is not decoded (yet), and then never
  // given later: the caller reads the file itself.
  Image take(const std::filesystem::path& file);
  // Waits until every image has been decoded.
  void wait();
  size_t decoded() const;

 private:
  void run();

  std::filesystem::path dir_;
  float scale_;
  bool withRuns_;
  std::string language_;
  mutable std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::atomic<bool> stop_{false};
  std::map<std::string, Image> ready_;
  std::set<std::string> taken_;
  size_t decoded_ = 0;
  std::thread thread_;
};

}  // namespace backends::sdl
