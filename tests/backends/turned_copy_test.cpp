#include "backends/sdl/turned_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sdl_test_support.h"

namespace {

using backends::sdl::SimdLevel;
using backends::sdl::TexelLevel;
using backends::sdl::TurnedPass;
using backends::sdl::TurnedReach;
using pollora::engine::Affine;
using pollora::engine::BlendMode;

using testsupport::argb;
using testsupport::px;
using testsupport::Surface;

// Mostly clear, as the burst's stars are: a soft round glow in the middle, small opaque dots
// scattered about, and two that touch the edges (so samples there repeat the edge).
Surface starsImage() {
  const int w = 48, h = 40;
  Surface s = argb(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float r = std::hypot(x + 0.5f - 24, y + 0.5f - 20) / 9;
      const auto a = static_cast<uint32_t>(r < 1 ? 255 * (1 - r) : 0);
      px(*s, x, y) = a ? (a << 24) | 0xFFF0B0u : 0x00FFFFFFu;  // clear texels keep a colour
    }
  const struct {
    int x, y;
    uint32_t argb;
  } dots[] = {{5, 6, 0xFFE4352Cu},   {40, 9, 0xFF2F6BDAu},  {8, 31, 0xC028A048u},
              {36, 33, 0xFF7A45B6u}, {47, 18, 0xFFF4B52Eu}, {20, 0, 0x80FF6FA8u}};
  for (const auto& d : dots)
    for (int y = d.y - 1; y <= d.y + 1; ++y)
      for (int x = d.x - 1; x <= d.x + 1; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h) px(*s, x, y) = d.argb;
  return s;
}

// An opaque background whose every pixel differs from its neighbours, but for a white band
// (where added light changes nothing) with a few pixels just short of white in it.
Surface screen() {
  Surface s = argb(120, 100);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      px(*s, x, y) = 0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 |
                     ((x * 5 + y * 23) & 0xFF) << 8 | ((x * 13 + y * 7 + 90) & 0xFF);
  for (int y = 40; y < 60; ++y)
    for (int x = 0; x < s->w; ++x) px(*s, x, y) = (x * 7 + y) % 23 ? 0xFFFFFFFFu : 0xFFFFFEFFu;
  return s;
}

// Passing over what can only sample clear texels draws exactly what sampling every pixel of the
// box draws, at every vector width: turned and scaled copies, tinted or not, in both blends, cut by
// clips and by the screen's edge, from the image and from its halved level.
TEST(TurnedCopy, SkippingClearTexelsDrawsWhatTheWholeBoxDraws) {
  const Surface image = starsImage();
  ASSERT_NE(image, nullptr);
  const TexelLevel full = TexelLevel::premultiplied(*image);
  const TexelLevel half = full.halved();
  ASSERT_EQ(half.width(), 24);
  const struct Case {
    const char* what;
    const TexelLevel* level;
    float cx, cy, degrees, scale;
    SDL_Color tint;
    BlendMode blend;
    SDL_Rect clip;
  } cases[] = {
      // clang-format off
      {"a slight turn, plain", &full, 60, 50, 7, 1.0f, {255, 255, 255, 255}, BlendMode::Normal, {0, 0, 120, 100}},
      {"a third of a turn, faded, added", &full, 60, 50, 120, 1.6f, {255, 255, 255, 128}, BlendMode::Additive, {0, 0, 120, 100}},
      {"a quarter turn, tinted", &full, 55, 45, 90, 1.3f, {200, 120, 255, 77}, BlendMode::Normal, {0, 0, 120, 100}},
      {"shrunk below the image, nearly clear", &full, 40, 60, -33, 0.55f, {255, 255, 255, 3}, BlendMode::Normal, {0, 0, 120, 100}},
      {"the halved level, cut by a clip", &half, 60, 50, 200, 2.2f, {255, 255, 255, 255}, BlendMode::Normal, {35, 20, 40, 33}},
      {"over the screen's corner, added and tinted", &full, 8, 95, 301, 1.9f, {90, 255, 180, 230}, BlendMode::Additive, {0, 0, 120, 100}},
      {"wider than the screen, a clip beyond it", &half, 70, 40, 45, 5.5f, {255, 255, 255, 200}, BlendMode::Normal, {-20, 10, 200, 300}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float w = 48 * c.scale, h = 40 * c.scale;
    const Affine m = Affine::translate(c.cx, c.cy) * Affine::rotate(c.degrees) *
                     Affine::translate(-w / 2, -h / 2);
    const Surface before = screen(), whole = screen();
    const TurnedReach b = backends::sdl::blendTurned(*c.level, m, {w, h}, c.clip, *whole, c.tint,
                                                     c.blend, TurnedPass::WholeBox);
    // Every vector width this processor runs draws the plain path's pixels.
    for (const SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2}) {
      if (!backends::sdl::simdAvailable(level)) continue;
      SCOPED_TRACE(static_cast<int>(level));
      const Surface skipped = screen();
      const TurnedReach a = backends::sdl::blendTurned(
          *c.level, m, {w, h}, c.clip, *skipped, c.tint, c.blend, TurnedPass::SkipClear, level);
      EXPECT_EQ(a.box, b.box);
      EXPECT_LE(a.visited, b.visited);
      int differ = 0, drawn = 0, outsideClip = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
          const uint32_t ours = px(*skipped, x, y), theirs = px(*whole, x, y);
          if (ours != theirs && ++differ <= 3)
            ADD_FAILURE() << x << "," << y << std::hex << " " << ours << " vs " << theirs;
          const bool changed = theirs != px(*before, x, y);
          drawn += changed;
          const SDL_Point p{x, y};
          outsideClip += changed && !SDL_PointInRect(&p, &c.clip);
        }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(drawn, 20);  // the case draws something to compare
      EXPECT_EQ(outsideClip, 0);
    }
  }
}

// A quarter turn leaves a step along the row of nearly zero (cos 90° in floats): every row of a
// long image is still drawn, to its far end, in both passes.
TEST(TurnedCopy, AQuarterTurnOfALongImageDrawsItsWholeLength) {
  Surface image = argb(600, 6);
  SDL_FillRect(image.get(), nullptr, 0xFFFF0000u);
  const TexelLevel level = TexelLevel::premultiplied(*image);
  for (const TurnedPass pass : {TurnedPass::SkipClear, TurnedPass::WholeBox}) {
    Surface target = argb(20, 640);
    SDL_FillRect(target.get(), nullptr, 0xFF000000u);
    // 6 wide and 600 tall, from (7, 20) to (13, 620).
    backends::sdl::blendTurned(level, Affine::translate(13, 20) * Affine::rotate(90), {600, 6},
                               {0, 0, 20, 640}, *target, {255, 255, 255, 255}, BlendMode::Normal,
                               pass);
    int missing = 0;
    for (int y = 21; y < 619; ++y) missing += px(*target, 10, y) != 0xFFFF0000u;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(px(*target, 10, 625), 0xFF000000u);
  }
}

// A copy samples only the rows' spans that its image's outline holds: a small lit dot amid a large
// clear image, turned, is sampled about the dot and nowhere else of its box.
TEST(TurnedCopy, SamplesOnlyWithinTheOutlineOfWhatIsLit) {
  Surface image = argb(64, 64);
  SDL_FillRect(image.get(), nullptr, 0x00FFFFFFu);
  const SDL_Rect dot{28, 30, 6, 4};
  SDL_FillRect(image.get(), &dot, 0xFF20C040u);
  const TexelLevel level = TexelLevel::premultiplied(*image);
  const Surface target = screen();
  const TurnedReach r = backends::sdl::blendTurned(
      level, Affine::translate(60, 50) * Affine::rotate(33) * Affine::translate(-32, -32), {64, 64},
      {0, 0, 120, 100}, *target, {255, 255, 255, 255}, BlendMode::Normal, TurnedPass::SkipClear);
  EXPECT_GT(r.box, 80u * 80u);
  // The dot's 24 pixels, with the reach of their samples and a pixel beside each row.
  EXPECT_GT(r.visited, 20u);
  EXPECT_LT(r.visited, 120u);
  EXPECT_EQ(px(*target, 60, 50) & 0xFFFFFF, 0x20C040u);
}

// A wholly clear image draws nothing and samples nothing.
TEST(TurnedCopy, AClearImageSamplesNothing) {
  Surface image = argb(16, 16);
  SDL_FillRect(image.get(), nullptr, 0x00FFFFFFu);
  const TexelLevel level = TexelLevel::premultiplied(*image);
  EXPECT_EQ(level.lit().w, 0);
  const Surface target = screen(), before = screen();
  const TurnedReach r = backends::sdl::blendTurned(
      level, Affine::translate(60, 50) * Affine::rotate(30), {16, 16}, {0, 0, 120, 100}, *target,
      {255, 255, 255, 255}, BlendMode::Normal, TurnedPass::SkipClear);
  EXPECT_GT(r.box, 0u);
  EXPECT_EQ(r.visited, 0u);
  EXPECT_EQ(SDL_memcmp(target->pixels, before->pixels, static_cast<size_t>(target->pitch) * 100),
            0);
}

}  // namespace
