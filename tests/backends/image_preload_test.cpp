#include "backends/sdl/image_preload.h"

#include <gtest/gtest.h>

#include "sdl_test_support.h"

namespace {

using backends::sdl::ImagePreload;
namespace fs = std::filesystem;
using testsupport::px;
using testsupport::writePng;

// Each image is decoded once, at the variant of the screen's scale, in the screen's format and
// with the runs of its rows; of the images named for one language only the run's; an image taken
// before it was decoded is never given later.
TEST(ImagePreload, DecodesEachImageAtItsScaleOnce) {
  testsupport::TempFolder dir;
  const fs::path res = dir.path();
  writePng(res / "images/ball.png", 4, 4, 0xFF0000, 0xFF0000);
  writePng(res / "images/ball@2x.png", 8, 8, 0x00FF00, 0x00FF00);
  writePng(res / "images/ball@4x.png", 16, 16, 0x0000FF, 0x0000FF);
  writePng(res / "assets/tab.png", 6, 2, 0x102030, 0x405060);
  writePng(res / "button/btn_save_en.png", 4, 4, 0, 0);
  writePng(res / "button/btn_save_zh-Hant.png", 4, 4, 0, 0);
  const struct Case {
    float scale;
    int ballWidth;
    uint32_t ballColour;
  } cases[] = {{1, 4, 0xFF0000}, {2, 8, 0x00FF00}, {3.5f, 16, 0x0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ImagePreload preload(res, c.scale, true, "zh-Hant");
    preload.wait();
    EXPECT_EQ(preload.decoded(), 3u);
    const fs::path ballFile =
        c.scale >= 3 ? res / "images/ball@4x.png"
                     : (c.scale >= 1.5f ? res / "images/ball@2x.png" : res / "images/ball.png");
    ImagePreload::Image ball = preload.take(ballFile);
    ASSERT_NE(ball.pixels, nullptr);
    EXPECT_EQ(ball.pixels->w, c.ballWidth);
    EXPECT_EQ(ball.pixels->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(px(*ball.pixels, 1, 1), 0xFF000000u | c.ballColour);
    ASSERT_NE(ball.runs, nullptr);
    EXPECT_EQ(ball.runs->height(), ball.pixels->h);
    SDL_FreeSurface(ball.pixels);
    EXPECT_EQ(preload.take(ballFile).pixels, nullptr);  // once
    EXPECT_EQ(preload.take(res / "button/btn_save_en.png").pixels, nullptr);
    ImagePreload::Image ours = preload.take(res / "button/btn_save_zh-Hant.png");
    ASSERT_NE(ours.pixels, nullptr);
    SDL_FreeSurface(ours.pixels);
    ImagePreload::Image tab = preload.take(res / "assets/tab.png");
    ASSERT_NE(tab.pixels, nullptr);
    SDL_FreeSurface(tab.pixels);
  }
  {
    // Without runs, for a GPU; and an image asked for first is left to its asker.
    ImagePreload preload(res, 1, false);
    // Decoded already or not, it is its asker's from now on.
    if (SDL_Surface* early = preload.take(res / "assets/tab.png").pixels) SDL_FreeSurface(early);
    preload.wait();
    EXPECT_EQ(preload.take(res / "assets/tab.png").pixels, nullptr);
    ImagePreload::Image ball = preload.take(res / "images/ball.png");
    ASSERT_NE(ball.pixels, nullptr);
    EXPECT_EQ(ball.runs, nullptr);
    SDL_FreeSurface(ball.pixels);
  }
}

}  // namespace
