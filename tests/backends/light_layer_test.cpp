#include "backends/sdl/light_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sdl_test_support.h"

namespace {

using backends::sdl::LayerBlend;
using backends::sdl::LightLayer;
using testsupport::argb;
using testsupport::px;
using testsupport::Surface;

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of a pixel.
int channel(uint32_t p, int c) {
  return static_cast<int>((p >> (8 * c)) & 0xFF);
}

// The layer added to a screen is the layer scaled up bilinearly (dark beyond its edge), each screen
// pixel's centre mapped into the layer, added with saturation, only within the clip; the layer is
// left clear. Every pixel is checked against that, on screens whose sides are not multiples of the
// factor, over light that differs from pixel to pixel, part of it bright enough to saturate, and
// stops short of the layer's edges, so that the add must reach as far as the light spreads.
// Laid over, the layer is premultiplied colour, from clear to opaque, and each screen pixel
// becomes the scaled-up colour plus what lies beneath times what the scaled-up alpha leaves.
TEST(LightLayer, PutsTheLayerOnScaledUpBilinearly) {
  const struct Case {
    int factor;
    SDL_Rect clip;
    LayerBlend blend;
  } cases[] = {{2, {0, 0, 61, 47}, LayerBlend::Add},  {3, {0, 0, 61, 47}, LayerBlend::Add},
               {2, {7, 5, 30, 21}, LayerBlend::Add},  {3, {8, 4, 29, 31}, LayerBlend::Add},
               {2, {0, 0, 61, 47}, LayerBlend::Over}, {3, {0, 0, 61, 47}, LayerBlend::Over},
               {2, {7, 5, 30, 21}, LayerBlend::Over}, {3, {8, 4, 29, 31}, LayerBlend::Over}};
  for (const Case& c : cases) {
    const bool over = c.blend == LayerBlend::Over;
    SCOPED_TRACE(testing::Message() << c.factor << (over ? " over" : " added"));
    const int w = 61, h = 47, f = c.factor;
    LightLayer light;
    SDL_Surface* layer = light.surfaceFor(w, h, f, c.blend);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->w, (w + f - 1) / f);
    ASSERT_EQ(layer->h, (h + f - 1) / f);
    EXPECT_TRUE(light.empty());
    // Light in all but a border of the layer, marked where it is, as copies mark what they draw.
    const int left = 2, right = layer->w - 3, top = 1, bottom = layer->h - 2;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint32_t r = (x * 53 + y * 31) % 120, g = (x * 17 + y * 71) % 140;
        const uint32_t b = x > layer->w / 2 && y > layer->h / 2 ? 250 : (x * 29 + y * 13) % 90;
        // Premultiplied: no channel above the alpha, which runs from clear to opaque.
        const uint32_t a = std::max({r, g, b, static_cast<uint32_t>((x * 41 + y * 19) % 256)});
        px(*layer, x, y) = over ? a << 24 | r << 16 | g << 8 | b : r << 16 | g << 8 | b;
      }
      light.drawn().mark(y, left, right);
    }
    const Surface before = argb(w, h), screen = argb(w, h);
    for (SDL_Surface* s : {before.get(), screen.get()})
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          px(*s, x, y) = 0xFF000000u | ((x * 3 + y * 5) % 40 + (over ? 180 : 0)) * 0x010101u;
    // The expected light, read from a copy of the layer (the add clears it).
    const Surface source = argb(layer->w, layer->h);
    for (int y = 0; y < layer->h; ++y)
      for (int x = 0; x < layer->w; ++x) px(*source, x, y) = px(*layer, x, y);
    auto texel = [&](int x, int y, int ch) {
      if (x < 0 || y < 0 || x >= source->w || y >= source->h) return 0.0;
      return static_cast<double>(channel(px(*source, x, y), ch));
    };
    light.addTo(*screen, c.clip);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const SDL_Point p{x, y};
        const bool in = SDL_PointInRect(&p, &c.clip);
        const double lx = (x + 0.5) / f - 0.5, ly = (y + 0.5) / f - 0.5;
        const int x0 = static_cast<int>(std::floor(lx)), y0 = static_cast<int>(std::floor(ly));
        const double tx = lx - x0, ty = ly - y0;
        auto scaledUp = [&](int ch) {
          return (1 - ty) * ((1 - tx) * texel(x0, y0, ch) + tx * texel(x0 + 1, y0, ch)) +
                 ty * ((1 - tx) * texel(x0, y0 + 1, ch) + tx * texel(x0 + 1, y0 + 1, ch));
        };
        const double left = over ? 1 - scaledUp(3) / 255 : 1;
        for (int ch = 0; ch < 3; ++ch) {
          const int under = channel(px(*before, x, y), ch);
          const double want = in ? std::min(255.0, under * left + scaledUp(ch)) : under;
          if (std::abs(channel(px(*screen, x, y), ch) - want) > (over ? 2 : 1) && ++wrong <= 5)
            ADD_FAILURE() << x << "," << y << " channel " << ch << ": "
                          << channel(px(*screen, x, y), ch) << " vs " << want;
        }
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(light.empty());
    int lit = 0;
    for (int y = 0; y < layer->h; ++y)
      for (int x = 0; x < layer->w; ++x) lit += px(*layer, x, y) != 0;
    EXPECT_EQ(lit, 0);
  }
}

}  // namespace
