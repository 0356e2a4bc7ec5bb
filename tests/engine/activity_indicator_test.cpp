/*
 * Checks that a shown spinner blocks touches, draws its parts in place and turns with the clock.
 * The fixture puts one spinner at the centre of the stage, and each test shows it before looking
 * at taps, recorded draw calls or the leading spoke. Tests move time themselves through the
 * runtime and read drawn shapes back in the order they were drawn.
 */
#include "pollora/engine/widgets/activity_indicator.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine_fixture.h"
#include "pollora/engine/widgets/tab_bar.h"

namespace pollora::engine {
namespace {

using testing::addButton;

class IndicatorTest : public testing::EngineTest {
 protected:
  // The body runs after the members are initialised, so spinner is already bound although it is
  // declared below.
  IndicatorTest() { spinner.setPosition(kW / 2, kH / 2); }
  ActivityIndicator& spinner = layer().add<ActivityIndicator>(runtime);
};

TEST_F(IndicatorTest, WhileShownTouchesAnywhereAreIgnored) {
  int releases = 0, presses = 0;
  addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  auto& bar = layer().add<TabBar>(fonts, kW, 50, std::vector<TabItem>{{"A", "a.png", "a-down.png"}},
                                  TextStyle{});
  bar.setPosition(0, kH - 50);
  bar.onPress = [&](int) { ++presses; };
  // The spinner was added before the bar: showing brings it to the front.
  spinner.show();
  // The first two points lie on the button and the bar, the last two outside the stage on either
  // side.
  for (Vec2 p : {Vec2{50, 30}, Vec2{160, kH - 25}, Vec2{-30, -40}, Vec2{kW + 20, kH + 30}}) {
    tap(p);
    EXPECT_EQ(stage.hitList(p).front(), &spinner);
  }
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(presses, 0);

  spinner.hide();
  tap({50, 30});
  tap({160, kH - 25});
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(presses, 1);
}

TEST_F(IndicatorTest, BuiltHiddenAndDrawnOnlyWhenShown) {
  EXPECT_FALSE(spinner.showing());
  draw();
  EXPECT_EQ(renderer.calls.size(), 0u);
  spinner.show();
  draw();
  // The dark square and twelve spokes, centred on the spinner's position.
  ASSERT_EQ(renderer.count(RecordingRenderer::Call::Kind::Rect), 13u);
  const Box back = renderer.calls[0].box;
  EXPECT_FLOAT_EQ(back.x + back.w / 2, kW / 2);
  EXPECT_FLOAT_EQ(back.y + back.h / 2, kH / 2);
  for (const auto& c : renderer.calls) {
    EXPECT_GE(c.box.x, back.x - 1);
    EXPECT_LE(c.box.x, back.x + back.w);
  }
}

TEST_F(IndicatorTest, SpinsOnTheClockAndRestsWhenHidden) {
  spinner.show();
  std::set<int> seen;
  for (int i = 1; i <= 12; ++i) {
    // One millisecond past each step, so no reading falls on the boundary between two spokes.
    runtime.advanceTo(i * ActivityIndicator::kStepMs + 1);
    seen.insert(spinner.leadingSpoke());
  }
  EXPECT_EQ(seen.size(), 12u);  // a full turn in a second

  spinner.hide();
  runtime.advance(100);
  // Discards activity left over from showing and hiding, so the last check sees only the 500 ms
  // spent hidden.
  runtime.takeActivity();
  runtime.advance(500);
  EXPECT_FALSE(runtime.takeActivity());
}

TEST_F(IndicatorTest, LeadingSpokeIsBrightest) {
  spinner.show();
  runtime.advance(ActivityIndicator::kStepMs * 3 + 1);
  ASSERT_EQ(spinner.leadingSpoke(), 3);
  draw();
  // Call 0 is the dark square, so spoke n is call n + 1 and leading spoke 3 is expected at index
  // 4.
  size_t brightest = 1;
  for (size_t i = 1; i < renderer.calls.size(); ++i)
    if (renderer.calls[i].alpha > renderer.calls[brightest].alpha) brightest = i;
  EXPECT_EQ(brightest, 1u + 3u);
}

}  // namespace
}  // namespace pollora::engine
