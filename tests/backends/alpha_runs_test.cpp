#include "backends/sdl/alpha_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sdl_test_support.h"

namespace {

using backends::sdl::AlphaRuns;
using backends::sdl::SimdLevel;

using testsupport::argb;
using testsupport::px;
using testsupport::Surface;

// As text and buttons are: long opaque stretches, soft edges, clear gaps of every length from
// one pixel up, and clear texels that keep a colour.
Surface sprite() {
  const int w = 77, h = 23;
  Surface s = argb(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int band = (x + 3 * y) % 29;
      uint32_t a = band < 12 ? 255 : band < 15 ? 40 + 60 * (band - 12) : 0;
      if (x % 17 == 5 || (y == 7 && x % 3 == 0)) a = 0;  // short gaps inside the stretches
      if (y == 11) a = x % 2 ? 255 : 0;                  // a row of slivers
      const uint32_t rgb = (x * 13 + y * 7) % 256 << 16 | (x * 3 + 40) % 256 << 8 | (y * 11) % 256;
      px(*s, x, y) = a << 24 | rgb;
    }
  return s;
}

Surface screen() {
  Surface s = argb(90, 40);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      px(*s, x, y) = 0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 |
                     ((x * 5 + y * 23) & 0xFF) << 8 | ((x * 13 + y * 7 + 90) & 0xFF);
  return s;
}

// Each channel p * a + q * (255 - a) rounded, a the pixel's alpha times the copy's, rounded.
uint32_t reference(uint32_t p, uint32_t q, int alpha) {
  const long a = std::lround((p >> 24) * alpha / 255.0);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const long c =
        std::lround((((p >> shift) & 0xFF) * a + ((q >> shift) & 0xFF) * (255 - a)) / 255.0);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

// Every level draws exactly the pixels of the plain sum, clear pixels left as they were, at
// full and partial alpha, cut by a clip and by the screen's edges.
TEST(AlphaRuns, EveryLevelBlendsAsThePlainSum) {
  const Surface image = sprite();
  const AlphaRuns runs(*image);
  ASSERT_EQ(runs.height(), image->h);
  const struct Case {
    const char* what;
    int x, y, alpha;
    SDL_Rect clip;
  } cases[] = {
      {"inside, opaque", 6, 9, 255, {0, 0, 90, 40}},
      {"faded", 4, 3, 131, {0, 0, 90, 40}},
      {"nearly clear", 4, 3, 2, {0, 0, 90, 40}},
      {"cut by a clip", 3, 5, 255, {21, 8, 33, 11}},
      {"over the left and top edges", -30, -9, 200, {0, 0, 90, 40}},
      {"over the right and bottom edges, the clip beyond", 50, 30, 255, {-10, -10, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface before = screen();
    Surface expected = screen();
    SDL_Rect visible;
    const SDL_Rect whole{0, 0, 90, 40};
    SDL_IntersectRect(&c.clip, &whole, &visible);
    for (int y = 0; y < image->h; ++y)
      for (int x = 0; x < image->w; ++x) {
        const SDL_Point p{c.x + x, c.y + y};
        if (SDL_PointInRect(&p, &visible))
          px(*expected, p.x, p.y) = reference(px(*image, x, y), px(*before, p.x, p.y), c.alpha);
      }
    for (const SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
      if (!backends::sdl::simdAvailable(level)) continue;
      SCOPED_TRACE(static_cast<int>(level));
      Surface drawn = screen();
      backends::sdl::blendRuns(*image, runs, c.x, c.y, c.clip, *drawn,
                               static_cast<uint8_t>(c.alpha), level);
      int differ = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x)
          if (px(*drawn, x, y) != px(*expected, x, y) && ++differ <= 3)
            ADD_FAILURE() << x << "," << y << std::hex << " " << px(*drawn, x, y) << " vs "
                          << px(*expected, x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}

// A translucent fill gives, at every level, exactly the pixels of SDL's own blend of a filled
// rect: over pixels of every value (alpha too), the rect cut by the screen's edges, rows of
// widths that leave every tail length.
TEST(AlphaRuns, FillsARectAsSdlBlendsIt) {
  const struct Case {
    SDL_Color colour;
    SDL_Rect rect;
  } cases[] = {
      {{255, 255, 255, 1}, {0, 0, 90, 40}},       {{255, 250, 235, 128}, {3, 2, 83, 31}},
      {{0, 0, 0, 254}, {-5, -7, 40, 20}},         {{12, 200, 77, 77}, {60, 30, 100, 100}},
      {{255, 0, 255, 200}, {1, 1, 7, 39}},        {{90, 160, 30, 31}, {10, 5, 1, 1}},
      {{255, 255, 255, 255 / 2}, {0, 0, 90, 40}},
  };
  auto varied = [] {
    Surface s = screen();
    // Every value of each channel, alpha included, somewhere on the screen.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if ((x + y) % 3 == 0)
          px(*s, x, y) =
              static_cast<uint32_t>((x * 29 + y * 3) & 0xFF) << 24 | (px(*s, x, y) & 0xFFFFFFu);
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.colour.a} << " at " << c.rect.x << "," << c.rect.y);
    Surface expected = varied();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected.get());
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
    SDL_RenderFillRect(sdl, &c.rect);
    SDL_RenderPresent(sdl);
    SDL_DestroyRenderer(sdl);
    for (const SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2}) {
      if (!backends::sdl::simdAvailable(level)) continue;
      SCOPED_TRACE(static_cast<int>(level));
      Surface drawn = varied();
      backends::sdl::blendRect(*drawn, c.rect, c.colour, level);
      int differ = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x)
          if (px(*drawn, x, y) != px(*expected, x, y) && ++differ <= 3)
            ADD_FAILURE() << x << "," << y << std::hex << " " << px(*drawn, x, y) << " vs "
                          << px(*expected, x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}

// A wholly clear image has no runs and draws nothing.
TEST(AlphaRuns, AClearImageHasNoRuns) {
  Surface image = argb(40, 6);
  SDL_FillRect(image.get(), nullptr, 0x00FFFFFFu);
  const AlphaRuns runs(*image);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(runs.rowBegin(y), runs.rowEnd(y));
}

}  // namespace
