/*
 * Drives a four-tab bar with stage touches and direct selection, then compares the indices its
 * press handler received, the selected tab and the images drawn. The fixture places the bar in a
 * layer, along the bottom edge, and collects presses in order. A test that looks at images has to
 * call draw() after changing the selection, because drawn() answers from what was recorded while
 * drawing.
 */
#include "pollora/engine/widgets/tab_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace pollora::engine {
namespace {

class TabBarTest : public testing::EngineTest {
 protected:
  TabBarTest() {
    bar.setPosition(0, kH - 50);
    bar.onPress = [this](int i) { presses.push_back(i); };
  }
  // The centre of the k-th tab (from 0) on the stage.
  Vec2 centreOf(int k) const {
    // Touches are given in stage coordinates, hence the world bounds: with cells 80 wide, tab 2
    // gives x = 160 + 40 = 200.
    const Box b = bar.tab(k).worldBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
  }

  TabBar& bar = layer().add<TabBar>(
      fonts, kW, 50,
      std::vector<TabItem>{{"Last Draw", "assets/tabhome.png", "assets/tabhome-down.png"},
                           {"Result", "assets/tabInfo.png", "assets/tabInfo-down.png"},
                           {"Checking", "assets/tabFee.png", "assets/tabFee-down.png"},
                           {"Statics", "assets/tabAnalyis.png", "assets/tabAnalyis-down.png"}},
      TextStyle{"Droid Sans", 10, Color::rgb(255, 255, 255)});
  std::vector<int> presses;
};

TEST_F(TabBarTest, TabsShareTheWidthAsButtonChildren) {
  ASSERT_EQ(bar.numTabs(), 4);
  EXPECT_EQ(bar.kind(), NodeKind::TabBar);
  std::vector<ImageButton*> buttons;
  // The kind is checked before the static_cast, which checks nothing itself, so children of other
  // kinds are passed over.
  for (DisplayObject* c : bar.children())
    if (c->kind() == NodeKind::Button) buttons.push_back(static_cast<ImageButton*>(c));
  ASSERT_EQ(buttons.size(), 4u);
  const char* labels[] = {"Last Draw", "Result", "Checking", "Statics"};
  for (int k = 0; k < 4; ++k) {
    const Box b = buttons[static_cast<size_t>(k)]->worldBounds();
    EXPECT_FLOAT_EQ(b.x, 80.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(b.w, 80);
    EXPECT_FLOAT_EQ(b.y, kH - 50);
    EXPECT_EQ(buttons[static_cast<size_t>(k)]->label(), labels[k]);
  }
}

TEST_F(TabBarTest, NoTabSelectedAtFirst) {
  EXPECT_EQ(bar.selected(), -1);
  for (int k = 0; k < bar.numTabs(); ++k) EXPECT_FALSE(bar.tab(k).selected());
  EXPECT_EQ(bar.tab(0).defaultImage, "assets/tabhome.png");
}

TEST_F(TabBarTest, ActsWhenTheTouchBegins) {
  stage.touch(TouchPhase::Began, centreOf(2));
  // One element of value 2: the braces pick the list constructor, where parentheses would make two
  // zeros.
  EXPECT_EQ(presses, std::vector<int>{2});
  EXPECT_EQ(bar.selected(), 2);
  // Letting go, even elsewhere, does nothing more.
  stage.touch(TouchPhase::Ended, {10, 10});
  EXPECT_EQ(presses, std::vector<int>{2});
}

TEST_F(TabBarTest, PressingTheSelectedTabActsAgain) {
  tap(centreOf(1));
  tap(centreOf(1));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(presses, (std::vector<int>{1, 1}));
}

TEST_F(TabBarTest, SelectedTabShowsItsPressedIcon) {
  tap(centreOf(0));
  draw();
  EXPECT_EQ(drawn("assets/tabhome-down.png").size(), 1u);
  EXPECT_TRUE(drawn("assets/tabhome.png").empty());
  EXPECT_EQ(drawn("assets/tabInfo.png").size(), 1u);
  EXPECT_EQ(bar.tab(0).defaultImage, "assets/tabhome-down.png");

  bar.setSelected(3);
  draw();
  EXPECT_EQ(drawn("assets/tabhome.png").size(), 1u);
  EXPECT_EQ(drawn("assets/tabAnalyis-down.png").size(), 1u);

  bar.setSelected(-1);
  draw();
  // The first draw showed this image too, so a count of 1 covers the latest draw alone.
  EXPECT_EQ(drawn("assets/tabAnalyis.png").size(), 1u);
  EXPECT_EQ(bar.selected(), -1);
}

TEST_F(TabBarTest, IconIs32PointsAboveItsLabel) {
  draw();
  const auto icon = drawn("assets/tabFee.png");
  const auto label = drawn("Checking");
  ASSERT_EQ(icon.size(), 1u);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_FLOAT_EQ(icon[0].box.w, 32);
  EXPECT_FLOAT_EQ(icon[0].box.h, 32);
  // That cell runs from 160 to 240; its middle, 200, is the icon's left edge plus half of 32.
  EXPECT_FLOAT_EQ(icon[0].box.x + 16, 200);  // centred in the third cell
  EXPECT_GE(label[0].box.y, icon[0].box.y + 32);
  EXPECT_LE(label[0].box.y + label[0].box.h, kH);
}

TEST_F(TabBarTest, PressHandlerMayRemoveTheBar) {
  // The bar acts on Began, so it goes away partway through the tap; the test does not use bar
  // again.
  bar.onPress = [this](int) { bar.removeSelf(); };
  tap(centreOf(0));
  EXPECT_EQ(layer().numChildren(), 1u);
}

}  // namespace
}  // namespace pollora::engine
