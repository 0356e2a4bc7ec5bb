#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "sdl_test_support.h"

namespace {

using backends::sdl::ScreenMapping;
using backends::sdl::SdlFonts;
using backends::sdl::SdlRenderer;
using backends::sdl::SoftwareScreen;
using pollora::engine::Affine;
using pollora::engine::Color;
using testsupport::blue;
using testsupport::green;
using testsupport::red;
using testsupport::TempFolder;
using testsupport::writePng;

const Color kBlack = Color::rgb(0, 0, 0);
const Color kRed = Color::rgb(255, 0, 0);
const Color kGreen = Color::rgb(0, 255, 0);
const Color kBlue = Color::rgb(0, 0, 255);
const Color kWhite = Color::rgb(255, 255, 255);
const Color kNone = Color::rgb(0, 0, 0, 0);

// A software screen of the given pixels showing a content area of the given points.
class Screen : public ::testing::Test {
 protected:
  void open(int pw, int ph, float cw, float ch) {
    screen = std::make_unique<SoftwareScreen>(pw, ph);
    ASSERT_TRUE(screen->ok());
    renderer = std::make_unique<SdlRenderer>(*screen, fonts, resources.path(),
                                             ScreenMapping::fit({cw, ch}, pw, ph));
  }
  void TearDown() override {
    renderer.reset();
    screen.reset();
  }
  uint32_t at(int x, int y) { return screen->pixel(x, y) & 0xFFFFFF; }

  TempFolder resources;
  SdlFonts fonts{backends::sdl::findFonts(resources.path())};
  std::unique_ptr<SoftwareScreen> screen;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(Screen, DrawsInTheBandsBesideTheContent) {
  open(200, 100, 50, 50);  // 2 pixels a point, bands of 50 pixels left and right
  renderer->beginFrame(kBlack);
  renderer->rect(Affine::translate(-25, 0), {10, 50}, 0, kRed, kNone, 0, 1);
  renderer->rect(Affine::translate(60, 0), {10, 50}, 0, kGreen, kNone, 0, 1);
  renderer->endFrame();
  EXPECT_EQ(at(5, 50), 0xFF0000u);    // content x -22.5
  EXPECT_EQ(at(25, 50), 0x000000u);   // content x -12.5: past the rect
  EXPECT_EQ(at(175, 50), 0x00FF00u);  // content x 62.5
}

TEST_F(Screen, ClipsToTheIntersectionOfTheClipStack) {
  open(200, 100, 50, 50);
  renderer->beginFrame(kBlack);
  renderer->pushClip(Affine::translate(0, 0), {25, 50});  // pixels 50..100
  renderer->rect(Affine::translate(-25, 0), {100, 50}, 0, kGreen, kNone, 0, 1);
  renderer->pushClip(Affine::translate(10, 0), {50, 50});  // with the outer: pixels 70..100
  renderer->rect(Affine::translate(-25, 0), {100, 50}, 0, kBlue, kNone, 0, 1);
  renderer->popClip();
  renderer->popClip();
  renderer->rect(Affine::translate(60, 0), {10, 10}, 0, kRed, kNone, 0, 1);
  renderer->endFrame();
  EXPECT_EQ(at(45, 50), 0x000000u);
  EXPECT_EQ(at(60, 50), 0x00FF00u);
  EXPECT_EQ(at(85, 50), 0x0000FFu);
  EXPECT_EQ(at(110, 50), 0x000000u);
  EXPECT_EQ(at(175, 5), 0xFF0000u);  // after the pops nothing is clipped
}

TEST_F(Screen, RoundsCornersAndStrokesAcrossTheEdge) {
  open(200, 100, 100, 50);  // 2 pixels a point, no bands
  renderer->beginFrame(kBlack);
  // 40 x 40 points at (5, 5): pixels 10..90; the 4-point stroke runs 2 points either side.
  renderer->rect(Affine::translate(5, 5), {40, 40}, 10, kRed, kWhite, 4, 1);
  renderer->rect(Affine::translate(55, 5), {40, 40}, 10, kBlue, kNone, 0, 1);
  renderer->endFrame();
  EXPECT_EQ(at(50, 50), 0xFF0000u);  // the fill
  EXPECT_EQ(at(10, 50), 0xFFFFFFu);  // on the left edge
  EXPECT_EQ(at(4, 50), 0x000000u);   // beyond the stroke's outer half
  EXPECT_EQ(at(150, 50), 0x0000FFu);
  EXPECT_EQ(at(112, 12), 0x000000u);  // the rounded-off corner
  EXPECT_EQ(at(112, 50), 0x0000FFu);  // the edge beside it
}

// Boxes fall between pixels: the fill and the stroke cover each pixel once, and the stroke is
// closed all round (a seam would leave a row of the edge unpainted or painted twice).
TEST_F(Screen, ATranslucentStrokedBoxCoversEachPixelOnce) {
  open(1170, 600, 320, 164);  // 3.656 pixels a point, as on a tall phone
  renderer->beginFrame(kBlack);
  renderer->rect(Affine::translate(1.3f, 5.7f), {317.4f, 150.1f}, 5, kRed, kWhite, 2, 0.5f);
  renderer->endFrame();
  std::set<uint32_t> colours;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1170; ++x) colours.insert(at(x, y));
  EXPECT_EQ(colours.size(), 4u);  // background, fill, stroke, stroke over fill
  // Every row that the box spans meets the stroke (grey on black) at its left edge.
  const uint32_t strokeOnly = at(585, 18);
  EXPECT_EQ(red(strokeOnly), green(strokeOnly));
  for (int y = 18; y <= 571; ++y) {
    int x = 0;
    while (x < 1170 && at(x, y) == 0) ++x;
    ASSERT_LT(x, 1170) << "row " << y;
    EXPECT_EQ(at(x, y), strokeOnly) << "row " << y;
  }
}

TEST_F(Screen, DrawsOneImageAtSeveralSizes) {
  writePng(resources.path() / "lr.png", 8, 4, 0xFF0000, 0x00FF00);
  open(200, 100, 200, 100);
  for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from what the first kept
    renderer->beginFrame(kBlack);
    renderer->image("lr.png", Affine::translate(0, 0), {40, 20}, 1,
                    pollora::engine::BlendMode::Normal);
    renderer->image("lr.png", Affine::translate(0, 30), {100, 50}, 1,
                    pollora::engine::BlendMode::Normal);
    renderer->endFrame();
    EXPECT_EQ(at(5, 10), 0xFF0000u);
    EXPECT_EQ(at(35, 10), 0x00FF00u);
    EXPECT_EQ(at(45, 10), 0x000000u);
    EXPECT_EQ(at(10, 55), 0xFF0000u);
    EXPECT_EQ(at(90, 55), 0x00FF00u);
  }
}

TEST_F(Screen, PicksTheImageVariantOfItsScale) {
  writePng(resources.path() / "images/x.png", 4, 4, 0xFF0000, 0xFF0000);
  writePng(resources.path() / "images/x@2x.png", 8, 8, 0x00FF00, 0x00FF00);
  open(100, 100, 50, 50);
  renderer->beginFrame(kBlack);
  renderer->image("images/x.png", Affine::translate(10, 10), {20, 20}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->endFrame();
  EXPECT_EQ(at(40, 40), 0x00FF00u);
  EXPECT_EQ(renderer->imageFile("images/x.png"), resources.path() / "images/x@2x.png");

  open(100, 100, 100, 100);
  renderer->beginFrame(kBlack);
  renderer->image("images/x.png", Affine::translate(10, 10), {20, 20}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->endFrame();
  EXPECT_EQ(at(20, 20), 0xFF0000u);
}

TEST_F(Screen, AMissingImageDrawsNothing) {
  open(100, 100, 50, 50);
  renderer->beginFrame(kBlack);
  renderer->image("images/none.png", Affine::translate(0, 0), {50, 50}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->image("images/none.png", Affine::translate(0, 0), {50, 50}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->endFrame();
  EXPECT_EQ(at(50, 50), 0x000000u);
  EXPECT_TRUE(renderer->imageFile("images/none.png").empty());
}

// Found missing, an image stays blank until the renderer is told files came; then the file
// that came is drawn, and an image drawn all along is kept as it was.
TEST_F(Screen, AnImageThatCameLaterIsDrawnOnceMissingOnesAreForgotten) {
  writePng(resources.path() / "images/here.png", 4, 4, 0x0000FF, 0x0000FF);
  open(100, 100, 100, 100);
  auto frame = [&] {
    renderer->beginFrame(kBlack);
    renderer->image("images/late.png", Affine::translate(0, 0), {50, 50}, 1,
                    pollora::engine::BlendMode::Normal);
    renderer->image("images/here.png", Affine::translate(50, 50), {50, 50}, 1,
                    pollora::engine::BlendMode::Normal);
    renderer->endFrame();
  };
  frame();
  writePng(resources.path() / "images/late.png", 4, 4, 0xFF0000, 0xFF0000);
  // The same file written over: a kept image is not read again.
  writePng(resources.path() / "images/here.png", 4, 4, 0x00FF00, 0x00FF00);
  frame();
  EXPECT_EQ(at(25, 25), 0x000000u);  // remembered as missing
  renderer->forgetMissingImages();
  frame();
  EXPECT_EQ(at(25, 25), 0xFF0000u);
  EXPECT_EQ(at(75, 75), 0x0000FFu);
}

TEST_F(Screen, BlendsByAlphaAndAddsInAdditiveMode) {
  writePng(resources.path() / "w.png", 4, 4, 0xFFFFFF, 0xFFFFFF);
  writePng(resources.path() / "g.png", 4, 4, 0x00FF00, 0x00FF00);
  open(100, 50, 100, 50);
  renderer->beginFrame(kBlack);
  renderer->image("w.png", Affine::translate(0, 0), {50, 50}, 0.5f,
                  pollora::engine::BlendMode::Normal);
  renderer->rect(Affine::translate(50, 0), {50, 50}, 0, kRed, kNone, 0, 1);
  renderer->image("g.png", Affine::translate(50, 0), {50, 50}, 1,
                  pollora::engine::BlendMode::Additive);
  renderer->endFrame();
  const uint32_t half = at(25, 25);
  EXPECT_NEAR(red(half), 128, 3);
  EXPECT_NEAR(green(half), 128, 3);
  EXPECT_EQ(at(75, 25), 0xFFFF00u);
}

// Translucent pixels blend by the rounded sum s * a + d * (255 - a), the same whether a run of
// four pixels or a lone one at the end of a row takes them, and under an alpha of the image.
TEST_F(Screen, TranslucentImagesBlendByTheRoundedSum) {
  const uint32_t colour = 0x8033CC66u;  // a = 128 over the red below
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, colour);
  std::filesystem::create_directories(resources.path());
  ASSERT_EQ(IMG_SavePNG(s, (resources.path() / "glass.png").c_str()), 0);
  SDL_FreeSurface(s);
  open(20, 10, 20, 10);
  renderer->beginFrame(kRed);
  renderer->image("glass.png", Affine::translate(1, 1), {7, 2}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->image("glass.png", Affine::translate(10, 5), {7, 2}, 0.5f,
                  pollora::engine::BlendMode::Normal);
  renderer->endFrame();
  auto blend = [](int src, int dst, int a) {
    return static_cast<int>(std::lround((src * a + dst * (255 - a)) / 255.0));
  };
  for (const auto& [y, x0, a] : {std::tuple{1, 1, 128}, std::tuple{5, 10, 64}}) {
    for (int x = x0; x < x0 + 7; ++x) {
      const uint32_t px = at(x, y);
      EXPECT_EQ(red(px), blend(0x33, 255, a)) << x << "," << y;
      EXPECT_EQ(green(px), blend(0xCC, 0, a)) << x << "," << y;
      EXPECT_EQ(blue(px), blend(0x66, 0, a)) << x << "," << y;
    }
  }
  EXPECT_EQ(at(0, 1), 0xFF0000u);
  EXPECT_EQ(at(8, 1), 0xFF0000u);
}

TEST_F(Screen, RotatesAndMirrorsImages) {
  writePng(resources.path() / "lr.png", 8, 4, 0xFF0000, 0x00FF00);
  open(100, 100, 100, 100);
  renderer->beginFrame(kBlack);
  // 40 x 20 about the centre (25, 50), turned a quarter: 20 wide, 40 tall; the left half is up.
  renderer->image("lr.png",
                  Affine::translate(25, 50) * Affine::rotate(90) * Affine::translate(-20, -10),
                  {40, 20}, 1, pollora::engine::BlendMode::Normal);
  // Mirrored about x = 75: the right half now shows on the left.
  renderer->image("lr.png", Affine::translate(95, 40) * Affine::scale(-1, 1), {40, 20}, 1,
                  pollora::engine::BlendMode::Normal);
  renderer->endFrame();
  EXPECT_EQ(at(25, 35), 0xFF0000u);
  EXPECT_EQ(at(25, 65), 0x00FF00u);
  EXPECT_EQ(at(40, 50), 0x000000u);  // the unturned image would cover this
  EXPECT_EQ(at(60, 50), 0x00FF00u);
  EXPECT_EQ(at(90, 50), 0xFF0000u);
}

TEST_F(Screen, DrawsTextInsideItsBox) {
  ASSERT_TRUE(fonts.loaded());
  open(200, 100, 100, 50);
  const pollora::engine::TextStyle style{"Droid Sans",
                                         16,
                                         kBlack,
                                         pollora::engine::TextAlign::Left,
                                         0,
                                         pollora::engine::FontWeight::Bold};
  const pollora::engine::Vec2 size = fonts.measure("Hello", style);
  renderer->beginFrame(kWhite);
  renderer->text("Hello", style, Affine::translate(10, 10), size, 1);
  renderer->endFrame();
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool dark = at(x, y) != 0xFFFFFFu;
      const bool in = x >= 18 && x <= 22 + 2 * size.x && y >= 18 && y <= 22 + 2 * size.y;
      (in ? inside : outside) += dark;
    }
  }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(Screen, DrawsTextInItsColour) {
  ASSERT_TRUE(fonts.loaded());
  open(200, 100, 100, 50);
  const pollora::engine::TextStyle red{"Droid Sans",
                                       20,
                                       Color::rgb(200, 30, 60),
                                       pollora::engine::TextAlign::Left,
                                       0,
                                       pollora::engine::FontWeight::Bold};
  const pollora::engine::TextStyle blue{"Droid Sans",
                                        20,
                                        Color::rgb(10, 40, 220),
                                        pollora::engine::TextAlign::Left,
                                        0,
                                        pollora::engine::FontWeight::Bold};
  renderer->beginFrame(kWhite);
  renderer->text("HH", red, Affine::translate(0, 0), fonts.measure("HH", red), 1);
  renderer->text("HH", blue, Affine::translate(50, 0), fonts.measure("HH", blue), 1);
  renderer->endFrame();
  // The solid middle of a stroke of the H is the text's colour exactly.
  int redSolid = 0, blueSolid = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      redSolid += x < 100 && at(x, y) == 0xC81E3Cu;
      blueSolid += x >= 100 && at(x, y) == 0x0A28DCu;
    }
  EXPECT_GT(redSolid, 20);
  EXPECT_GT(blueSolid, 20);
}

TEST_F(Screen, SavesAPngOfTheWholeScreen) {
  open(120, 80, 60, 40);
  renderer->beginFrame(kBlue);
  renderer->rect(Affine::translate(0, 0), {30, 40}, 0, kRed, kNone, 0, 1);
  renderer->endFrame();
  const auto file = resources.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(backends::sdl::savePng(screen->renderer(), file, error)) << error;
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, 120);
  EXPECT_EQ(argb->h, 80);
  const auto* px = static_cast<const uint32_t*>(argb->pixels);
  EXPECT_EQ(px[40 * argb->pitch / 4 + 10], 0xFFFF0000u);
  EXPECT_EQ(px[40 * argb->pitch / 4 + 100], 0xFF0000FFu);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
}

}  // namespace

// A turned copy drawn straight into a software screen's pixels lands where SDL's own turned copy
// does, blended as SDL blends: a quarter turn of an image whose four corners differ, drawn normally
// and added (as the stars of the lucky pick are), compared pixel by pixel over a grey that shows
// the difference.
TEST_F(Screen, TurnsCopiesAsSdlDoes) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  const uint32_t corners[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = corners[(y / 4) * 2 + x / 8];
  std::filesystem::create_directories(resources.path());
  ASSERT_EQ(IMG_SavePNG(s, (resources.path() / "quads.png").c_str()), 0);
  SDL_FreeSurface(s);
  const Color grey = Color::rgb(64, 64, 64);
  for (const pollora::engine::BlendMode blend :
       {pollora::engine::BlendMode::Normal, pollora::engine::BlendMode::Additive}) {
    const bool added = blend == pollora::engine::BlendMode::Additive;
    SCOPED_TRACE(added ? "added" : "normal");
    open(100, 100, 100, 100);
    SoftwareScreen sdlScreen(100, 100);
    ASSERT_TRUE(sdlScreen.ok());
    // Built on the bare SDL renderer, it leaves turned copies to SDL.
    SdlRenderer sdl(sdlScreen.renderer(), fonts, resources.path(),
                    ScreenMapping::fit({100, 100}, 100, 100));
    for (SdlRenderer* r : {renderer.get(), &sdl}) {
      r->beginFrame(grey);
      r->image("quads.png",
               Affine::translate(30, 50) * Affine::rotate(90) * Affine::translate(-20, -10),
               {40, 20}, 1, blend);
      r->image("quads.png",
               Affine::translate(75, 50) * Affine::rotate(-90) * Affine::translate(-8, -4), {16, 8},
               0.5f, blend);
      r->endFrame();
    }
    int differ = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t ours = at(x, y), theirs = sdlScreen.pixel(x, y) & 0xFFFFFF;
        const bool close = std::abs(red(ours) - red(theirs)) <= 40 &&
                           std::abs(green(ours) - green(theirs)) <= 40 &&
                           std::abs(blue(ours) - blue(theirs)) <= 40;
        if (!close && ++differ <= 5)
          ADD_FAILURE() << x << "," << y << std::hex << " " << ours << " vs " << theirs;
      }
    EXPECT_EQ(differ, 0);
    // The image's top left (red) turned a quarter clockwise is the copy's top right; added, the
    // grey beneath shows through in the other channels.
    EXPECT_EQ(at(38, 35), added ? 0xFF4040u : 0xFF0000u);
    EXPECT_EQ(at(22, 65), 0xFFFFFFu);
    EXPECT_EQ(at(5, 5), 0x404040u);
  }
}

// On a dense screen turned copies are gathered at a half (two pixels a point) or a third (three)
// of its resolution and put on in one pass, added or laid over one another in turn: they still
// land where SDL's own turned copies do, within what a larger pixel can blur, and what is drawn
// after them lies above them.
TEST_F(Screen, GathersTurnedCopiesOfADenseScreenAtLowerResolution) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float r = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      const auto a = static_cast<uint32_t>(r < 1 ? 255 * (1 - r) : 0);
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
          a << 24 | (x < 16 ? 0xFF8040u : 0x40C0FFu);
    }
  std::filesystem::create_directories(resources.path());
  ASSERT_EQ(IMG_SavePNG(s, (resources.path() / "glow.png").c_str()), 0);
  SDL_FreeSurface(s);
  for (const auto blend :
       {pollora::engine::BlendMode::Additive, pollora::engine::BlendMode::Normal})
    for (const int f : {2, 3}) {
      SCOPED_TRACE(testing::Message()
                   << f << (blend == pollora::engine::BlendMode::Normal ? " over" : ""));
      const int side = 80 * f;
      renderer.reset();  // before the screen it draws into
      open(side, side, 80, 80);
      SoftwareScreen sdlScreen(side, side);
      ASSERT_TRUE(sdlScreen.ok());
      SdlRenderer sdl(sdlScreen.renderer(), fonts, resources.path(),
                      ScreenMapping::fit({80, 80}, side, side));
      for (SdlRenderer* r : {renderer.get(), &sdl}) {
        r->beginFrame(Color::rgb(40, 40, 40));
        for (int i = 0; i < 12; ++i)
          r->image("glow.png",
                   Affine::translate(15 + 5.0f * i, 20 + 3.0f * (i % 5)) *
                       Affine::rotate(17.0f + 29 * i) * Affine::translate(-12, -12),
                   {24, 24}, 0.3f + 0.05f * i, blend);
        r->rect(Affine::translate(30, 20), {20, 20}, 0, kBlue, kNone, 0, 1);
        r->endFrame();
      }
      int far = 0, lit = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const uint32_t ours = at(x, y), theirs = sdlScreen.pixel(x, y) & 0xFFFFFF;
          lit += ours != 0x282828u;
          far += std::abs(red(ours) - red(theirs)) > 40 ||
                 std::abs(green(ours) - green(theirs)) > 40 ||
                 std::abs(blue(ours) - blue(theirs)) > 40;
        }
      EXPECT_GT(lit, side * side / 12);
      EXPECT_LT(far, side * side / 200) << far;
      // The rect over the light, in the middle of the copies.
      for (int y = 20 * f; y < 40 * f; y += 7)
        for (int x = 30 * f; x < 50 * f; x += 7) EXPECT_EQ(at(x, y), 0x0000FFu) << x << "," << y;
      EXPECT_NE(at(27 * f, 23 * f), 0x282828u);  // beside it, lit
    }
}
