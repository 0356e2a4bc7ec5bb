#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/simd_level.h"
#include "engine/geometry.h"
#include "engine/renderer.h"

namespace backends::sdl {

// An image in premultiplied ARGB as turned copies sample it, with a count of where its texels are
// not clear, in blocks, so that a copy passes over the clear parts without sampling them.
class TexelLevel {
 public:
  static constexpr int kBlock = 4;  // texels a side

  TexelLevel() = default;
  // From ARGB8888 pixels with straight alpha.
  static TexelLevel premultiplied(const SDL_Surface& s);
  // Half the size, each texel the mean of four.
  TexelLevel halved() const;

  int width() const { return w_; }
  int height() const { return h_; }
  // Texel (x, y), for x from -1 to width() and y from -1 to height(): beyond the edge, the edge
  // repeated, so that a sample's 2 x 2 never needs clamping. Rows are stride() apart.
  const uint32_t* at(int x, int y) const {
    return &px_[static_cast<size_t>(y + 1) * stride() + static_cast<size_t>(x + 1)];
  }
  int stride() const { return w_ + 2; }
  // The smallest box holding every texel that is not clear (zero in all four channels); empty
  // when there is none.
  SDL_Rect lit() const { return lit_; }
  // Whether every texel in columns x0..x1 and rows y0..y1 (within the level) is clear. May say
  // no for a clear box whose blocks hold something beside it.
  bool clear(int x0, int y0, int x1, int y1) const;

 private:
  TexelLevel(int w, int h);
  uint32_t& texel(int x, int y) { return const_cast<uint32_t&>(*at(x, y)); }
  // Repeats the edges into the border and counts what is not clear.
  void finish();

  int w_ = 0, h_ = 0;
  std::vector<uint32_t> px_;  // (w + 2) x (h + 2), the border included
  SDL_Rect lit_{0, 0, 0, 0};
  // The blocks holding a texel that is not clear, summed from the top left: (bw + 1) x (bh + 1).
  int bw_ = 0;
  std::vector<uint32_t> sums_;
};

// How a copy visits its box: passing over the runs whose samples can only be clear, or every
// pixel by the plain path (what the first is checked against).
enum class TurnedPass { SkipClear, WholeBox };

// What one copy reached: the pixels of its box within the clip (`area`), and those it sampled.
struct TurnedReach {
  uint64_t box = 0, visited = 0;
  SDL_Rect area{0, 0, 0, 0};
};

// Blends `level`, stretched over (0, 0)-(size) and mapped by `m` into device pixels, into the
// opaque ARGB8888 `target` within `clip`: each pixel whose centre the copy holds samples the level
// bilinearly, tinted by `tint` (colour and alpha mods), and is blended by `blend`. Every level of
// `simd` draws the same pixels.
TurnedReach blendTurned(const TexelLevel& level, const engine::Affine& m, engine::Vec2 size,
                        SDL_Rect clip, SDL_Surface& target, SDL_Color tint, engine::BlendMode blend,
                        TurnedPass pass, SimdLevel simd = bestSimd());

}  // namespace backends::sdl
