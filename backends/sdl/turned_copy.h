#pragma once
#include <SDL.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "backends/sdl/simd_level.h"
#include "pollora/engine/geometry.h"
#include "pollora/engine/renderer.h"

namespace backends::sdl {

// An image in premultiplied ARGB as turned copies sample it, with the outline of where its texels
// are not clear, so that a copy samples only the pixels of each row that the outline holds.
class TexelLevel {
 public:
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
  // The convex outline, corner after corner in texel coordinates (the level spans 0..w by 0..h),
  // of every point a sample can be taken at that reaches a texel which is not clear, with some
  // slack for rounding; empty when there is none.
  const std::vector<pollora::engine::Vec2>& outline() const { return outline_; }

 private:
  TexelLevel(int w, int h);
  uint32_t& texel(int x, int y) { return const_cast<uint32_t&>(*at(x, y)); }
  // Repeats the edges into the border and finds what is not clear.
  void finish();

  int w_ = 0, h_ = 0;
  std::vector<uint32_t> px_;  // (w + 2) x (h + 2), the border included
  SDL_Rect lit_{0, 0, 0, 0};
  std::vector<pollora::engine::Vec2> outline_;
};

// How a copy visits its box: each row only across its image's outline, passing over pixels whose
// samples can only be clear, or every pixel by the plain path (what the first is checked against).
enum class TurnedPass { SkipClear, WholeBox };

// The pixels of each row that copies have sampled, from row `top`: [first, last), empty when
// first >= last.
struct SampledRows {
  int top = 0;
  std::vector<int> first, last;
  int lowest = INT_MAX, highest = INT_MIN;  // the rows marked: [lowest, highest]
  void reset(int rowTop, int rows);
  void mark(int row, int from, int to);
};

// What one copy reached: the pixels of its box within the clip, and those it sampled.
struct TurnedReach {
  uint64_t box = 0, visited = 0;
};

// Blends `level`, stretched over (0, 0)-(size) and mapped by `m` into device pixels, into the
// opaque ARGB8888 `target` within `clip`: each pixel whose centre the copy holds samples the level
// bilinearly, tinted by `tint` (colour and alpha mods), and is blended by `blend`. Every level of
// `simd` draws the same pixels. `sampled`, when given, gets the spans sampled.
TurnedReach blendTurned(const TexelLevel& level, const pollora::engine::Affine& m,
                        pollora::engine::Vec2 size, SDL_Rect clip, SDL_Surface& target,
                        SDL_Color tint, pollora::engine::BlendMode blend, TurnedPass pass,
                        SimdLevel simd = bestSimd(), SampledRows* sampled = nullptr);

}  // namespace backends::sdl
