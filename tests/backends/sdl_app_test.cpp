#include "backends/sdl/sdl_app.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pollora/engine/widgets/tab_bar.h"
#include "sdl_test_support.h"

namespace {

using backends::sdl::SdlApp;
using pollora::engine::Color;
using pollora::engine::Rect;
using pollora::engine::Runtime;

constexpr uint32_t kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u;

// The colour of a pixel of a PNG file, 0xAARRGGBB; 0 when the file cannot be read.
uint32_t pixelOf(const std::filesystem::path& file, int x, int y) {
  testsupport::Surface loaded(IMG_Load(file.c_str()));
  if (!loaded) return 0;
  testsupport::Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return testsupport::px(*argb, x, y);
}

class SdlAppTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  testsupport::TempFolder resources;
};

// A frame saved to a file is the one where what was set going has come to rest: a red square
// on blue, 100 x 50 points at 2 pixels a point, that a transition may move to the right.
TEST_F(SdlAppTest, SavesTheFrameOnceNothingMoreIsUnderWay) {
  const struct {
    const char* name;
    double moveMs;   // 0: the square stays
    double timerMs;  // 0: no timer
    int squareX;     // where the saved frame shows it, in points
    double restsAt;  // when it comes to rest, on the runtime's clock
  } cases[] = {
      {"still", 0, 0, 0, Runtime::kFrameMs},
      {"moved in half a second", 500, 0, 70, 500},
      {"a timer an hour away: two seconds", 0, 3'600'000, 0, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SdlApp app("test", {100, 50}, 2, resources.path());
    ASSERT_NE(app.window(), nullptr);
    app.stage().background = Color::rgb(0, 0, 255);
    auto& square = app.stage().root().add<Rect>(20.0f, 20.0f);
    square.setAnchor(0, 0);
    square.setPosition(0, 15);
    square.fill = Color::rgb(255, 0, 0);
    if (c.moveMs > 0) {
      pollora::engine::Tween move;
      move.x = 70.0f;
      move.ms = c.moveMs;
      app.runtime().to(square, move);
    }
    pollora::engine::Lifetime life;
    if (c.timerMs > 0)
      app.runtime().after(
          c.timerMs, [] {}, life.watch());

    const auto file = resources.path() / "frame.png";
    ASSERT_EQ(app.run(file), 0);
    // Saved in one of the two frames after that.
    EXPECT_GE(app.runtime().now(), c.restsAt - 0.01);
    EXPECT_LE(app.runtime().now(), c.restsAt + 2 * Runtime::kFrameMs + 0.01);
    const int otherX = c.squareX == 0 ? 70 : 0;
    EXPECT_EQ(pixelOf(file, 2 * (c.squareX + 10), 50), kRed);
    EXPECT_EQ(pixelOf(file, 2 * (otherX + 10), 50), kBlue);
  }
}

// A tap presses what lies under the object's centre, or under the point, as a finger would.
TEST_F(SdlAppTest, TapsPressTheTabUnderThem) {
  SdlApp app("test", {300, 100}, 1, resources.path());
  auto& tabs = app.stage().root().add<pollora::engine::TabBar>(
      app.fonts(), 300.0f, 50.0f,
      std::vector<pollora::engine::TabItem>{{"a", "", ""}, {"b", "", ""}, {"c", "", ""}},
      pollora::engine::TextStyle{});
  tabs.y = 50;
  std::vector<int> pressed;
  tabs.onPress = [&](int tab) { pressed.push_back(tab); };
  app.tap(tabs.tab(2));
  EXPECT_EQ(tabs.selected(), 2);
  app.tap({150, 75});
  app.tap({150, 25});  // above the bar
  EXPECT_EQ(pressed, (std::vector<int>{2, 1}));
  EXPECT_EQ(tabs.selected(), 1);
}

// Without a display the program still builds its stage; running it says why it cannot show it.
TEST_F(SdlAppTest, WithoutADisplayRunSaysWhyAndFails) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  SdlApp app("test", {100, 50}, 2, resources.path());
  EXPECT_EQ(app.window(), nullptr);
  app.stage().root().add<Rect>(20.0f, 20.0f);
  const auto file = resources.path() / "frame.png";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app.run(file), 1);
  EXPECT_EQ(app.run(), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no display"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SdlAppTest, AFrameThatCannotBeWrittenFails) {
  SdlApp app("test", {100, 50}, 2, resources.path());
  ASSERT_NE(app.window(), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(app.run(resources.path() / "no such folder" / "frame.png"), 1);
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

}  // namespace
