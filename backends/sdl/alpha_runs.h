#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/simd_level.h"

namespace backends::sdl {

// Where an ARGB8888 image with straight alpha holds something, row by row: runs of opaque pixels
// (copied as they are) and runs of the rest that are not clear (blended); what lies between is
// clear and never read.
class AlphaRuns {
 public:
  struct Run {
    int x, n;
    bool opaque;
  };

  AlphaRuns() = default;
  explicit AlphaRuns(const SDL_Surface& s);

  int height() const { return static_cast<int>(rowStart_.size()) - 1; }
  const Run* rowBegin(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y)]; }
  const Run* rowEnd(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y) + 1]; }

 private:
  std::vector<Run> runs_;
  std::vector<uint32_t> rowStart_{0};
};

// Blends `src` (ARGB8888, straight alpha, described by `runs`) with `alpha` at (x, y) over the
// opaque ARGB8888 `target`, within `bounds`: each channel p * a + q * (255 - a), rounded, where a
// is the pixel's alpha times `alpha`. Every level gives the same pixels.
void blendRuns(const SDL_Surface& src, const AlphaRuns& runs, int x, int y, SDL_Rect bounds,
               SDL_Surface& target, uint8_t alpha, SimdLevel simd = bestSimd());

// Blends `colour` (straight alpha) over the pixels of the ARGB8888 `target` in `r`, as SDL's
// software renderer blends a filled rect: each channel q * (255 - a) / 255 + c * a / 255, both
// quotients rounded down (the alpha channel adds a itself). Every level gives the same pixels.
void blendRect(SDL_Surface& target, SDL_Rect r, SDL_Color colour, SimdLevel simd = bestSimd());

}  // namespace backends::sdl
