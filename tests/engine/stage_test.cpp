/*
 * Sends touch phases to a stage and checks which object gets them and when a button fires. A touch
 * is offered to the objects under it from the topmost down until one takes it. A button that takes
 * it holds it until the touch ends, is cancelled or is replaced by a new one, and fires if the end
 * is inside. Further tests remove objects from within touch handlers and drawing, where the stage
 * is still walking its lists. Those on looks draw the stage and read back the recorded calls.
 */
#include "pollora/engine/stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace pollora::engine {
namespace {

using testing::addButton;

class StageTest : public testing::EngineTest {};

TEST_F(StageTest, ReleaseInsideFiresPressFiresOnBegin) {
  int releases = 0, presses = 0;
  auto& b = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  b.onPress = [&](ImageButton&) { ++presses; };
  stage.touch(TouchPhase::Began, {50, 30});
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(releases, 0);
  stage.touch(TouchPhase::Ended, {50, 30});
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(b.pressed());
}

TEST_F(StageTest, PressedLabelColourOnlyWhileHeld) {
  const Color white = Color::rgb(255, 255, 255), halfBlack = Color::rgb(0, 0, 0, 128);
  auto& plain = addButton(layer(), fonts, 10, 100, 100, 40);
  plain.setLabel("7", TextStyle{"Sans", 12, white});
  auto& b = addButton(layer(), fonts, 10, 10, 100, 40);
  b.setLabel("12", TextStyle{"Sans", 12, white});
  b.overLabelColor = halfBlack;
  // Redraws on each call, so it sees the current state. If the label was not drawn exactly once it
  // returns a colour that no test expects, which makes the comparison fail.
  auto drawnColour = [&](const std::string& label) {
    draw();
    const auto calls = drawn(label);
    return calls.size() == 1 ? calls[0].color : Color::rgb(1, 2, 3);
  };
  EXPECT_EQ(drawnColour("12"), white);
  stage.touch(TouchPhase::Began, {50, 30});
  EXPECT_EQ(b.shownLabelColor(), halfBlack);
  EXPECT_EQ(drawnColour("12"), halfBlack);
  stage.touch(TouchPhase::Moved, {50, 300});  // slid off: no longer pressed
  EXPECT_EQ(drawnColour("12"), white);
  stage.touch(TouchPhase::Moved, {50, 30});
  EXPECT_EQ(drawnColour("12"), halfBlack);
  stage.touch(TouchPhase::Ended, {50, 30});
  EXPECT_EQ(drawnColour("12"), white);
  // Without a pressed colour the label keeps its own.
  stage.touch(TouchPhase::Began, {50, 120});
  EXPECT_TRUE(plain.pressed());
  EXPECT_EQ(drawnColour("7"), white);
  stage.touch(TouchPhase::Ended, {50, 120});
}

TEST_F(StageTest, LabelScaledDownToItsLimit) {
  auto& b = addButton(layer(), fonts, 10, 10, 30, 30);
  // Forty digits are far wider than the 24 points allowed, while the single digit below fits, so
  // one call covers shrinking and the other being left alone.
  b.setLabel(std::string(40, '7'), TextStyle{"Sans", 12, Color::rgb(255, 255, 255)});
  auto& short_ = addButton(layer(), fonts, 10, 100, 30, 30);
  short_.setLabel("7", TextStyle{"Sans", 12, Color::rgb(255, 255, 255)});
  b.labelMaxWidth = short_.labelMaxWidth = 24;
  draw();
  const auto longCalls = drawn(std::string(40, '7'));
  const auto shortCalls = drawn("7");
  ASSERT_EQ(longCalls.size(), 1u);
  ASSERT_EQ(shortCalls.size(), 1u);
  EXPECT_NEAR(longCalls[0].box.w, 24, 0.01);
  // The button spans 10 to 40 both ways, so its centre is 10 + 30 / 2 = 25.
  EXPECT_NEAR(longCalls[0].box.x + longCalls[0].box.w / 2, 25, 0.01);  // still centred
  EXPECT_NEAR(longCalls[0].box.y + longCalls[0].box.h / 2, 25, 0.01);
  EXPECT_LT(shortCalls[0].box.w, 24);  // a short label keeps its size
  EXPECT_NEAR(shortCalls[0].box.h, fonts.measure("7", short_.labelStyle()).y, 0.01);
}

TEST_F(StageTest, ReleaseOutsideTheButtonDoesNotFire) {
  int releases = 0, otherReleases = 0;
  auto& b = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  addButton(layer(), fonts, 10, 100, 100, 40, &otherReleases);
  stage.touch(TouchPhase::Began, {50, 30});
  stage.touch(TouchPhase::Moved, {50, 120});
  // Sliding off ends the pressed look but not the hold on the touch, which is why moving back in
  // can press the button again.
  EXPECT_FALSE(b.pressed());
  // The finger ends on another button: the touch still belongs to the first.
  stage.touch(TouchPhase::Ended, {50, 120});
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(otherReleases, 0);
}

TEST_F(StageTest, MovingOutAndBackInStillReleases) {
  int releases = 0;
  auto& b = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  stage.touch(TouchPhase::Began, {50, 30});
  stage.touch(TouchPhase::Moved, {300, 300});
  stage.touch(TouchPhase::Moved, {60, 30});
  EXPECT_TRUE(b.pressed());
  stage.touch(TouchPhase::Ended, {60, 30});
  EXPECT_EQ(releases, 1);
}

TEST_F(StageTest, CancelledTouchDoesNotFire) {
  int releases = 0;
  addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  stage.touch(TouchPhase::Began, {50, 30});
  stage.touch(TouchPhase::Cancelled, {50, 30});
  // An end that arrives after the cancel must find no button held, even though it lies inside the
  // one first touched.
  stage.touch(TouchPhase::Ended, {50, 30});
  EXPECT_EQ(releases, 0);
}

TEST_F(StageTest, ButtonDisabledWhileHeldDoesNotFire) {
  int releases = 0;
  auto& b = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  stage.touch(TouchPhase::Began, {50, 30});
  // The touch was taken while the button was enabled, so the state has to be looked at again when
  // it ends.
  b.enabled = false;
  stage.touch(TouchPhase::Ended, {50, 30});
  EXPECT_EQ(releases, 0);
}

TEST_F(StageTest, NewTouchLetsGoOfAButtonStillHeld) {
  int releases = 0;
  auto& held = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  addButton(layer(), fonts, 10, 100, 100, 40);
  stage.touch(TouchPhase::Began, {50, 30});
  // The first touch has had no end. Beginning another must release the old button without firing
  // it, or it would stay pressed for good.
  stage.touch(TouchPhase::Began, {50, 120});
  EXPECT_FALSE(held.pressed());
  stage.touch(TouchPhase::Ended, {50, 120});
  EXPECT_EQ(releases, 0);
}

// The top button of two, made unable to take touches in several ways: the one beneath gets
// the tap.
struct Blocking {
  const char* how;
  std::function<void(Group& parent, ImageButton& top)> apply;
  bool topTakes;
};

class NoTouchThrough : public StageTest, public ::testing::WithParamInterface<Blocking> {};

TEST_P(NoTouchThrough, TopButtonOrTheOneBeneath) {
  int beneath = 0, top = 0;
  addButton(layer(), fonts, 10, 10, 100, 40, &beneath);
  // Added after the button beneath, so the group and its button lie on top at the same place.
  auto& pad = layer().add<Group>();
  auto& b = addButton(pad, fonts, 10, 10, 100, 40, &top);
  GetParam().apply(pad, b);
  tap({50, 30});
  EXPECT_EQ(top, GetParam().topTakes ? 1 : 0);
  EXPECT_EQ(beneath, GetParam().topTakes ? 0 : 1);
}

// Names must be unique and made of letters, digits and underscores to be usable as test names. The
// group cases leave the button itself unchanged, so they show that a parent's state counts for its
// children. Opacity 0 lets touches through, while 0.01 still takes them.
INSTANTIATE_TEST_SUITE_P(
    Ways, NoTouchThrough,
    ::testing::Values(
        Blocking{"visible", [](Group&, ImageButton&) {}, true},
        Blocking{"hidden", [](Group&, ImageButton& b) { b.isVisible = false; }, false},
        Blocking{"transparent", [](Group&, ImageButton& b) { b.alpha = 0; }, false},
        Blocking{"disabled", [](Group&, ImageButton& b) { b.enabled = false; }, false},
        Blocking{"hidden_group", [](Group& g, ImageButton&) { g.isVisible = false; }, false},
        Blocking{"transparent_group", [](Group& g, ImageButton&) { g.alpha = 0; }, false},
        Blocking{"faint_but_visible", [](Group&, ImageButton& b) { b.alpha = 0.01f; }, true}),
    [](const auto& info) { return std::string(info.param.how); });

TEST_F(StageTest, ObjectWithoutHandlerLetsTouchesThrough) {
  int releases = 0;
  addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  auto& label = layer().add<Rect>(300, 300);
  // With its anchor at the top left corner the rect covers the button completely, yet it has no
  // handler to take the touch.
  label.setAnchor(0, 0);
  tap({50, 30});
  EXPECT_EQ(releases, 1);
}

TEST_F(StageTest, TouchHandlerThatTakesTheTouchBlocksWhatIsBeneath) {
  int releases = 0, blocked = 0;
  addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  auto& blocker = layer().add<Rect>(kW, kH);
  blocker.setAnchor(0, 0);
  blocker.onTouch = [&](const TouchEvent&) {
    ++blocked;
    return true;
  };
  tap({50, 30});
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(blocked, 2);  // began and ended
}

// A handler that declines the touch after removing the button beneath it, which was next in
// the hit list.
TEST_F(StageTest, HandlerRemovingTheNextObjectInLineIsSafe) {
  int releases = 0;
  auto& beneath = addButton(layer(), fonts, 10, 10, 100, 40, &releases);
  auto& top = layer().add<Rect>(100, 40);
  top.setAnchor(0, 0);
  top.setPosition(10, 10);
  top.onTouch = [&](const TouchEvent&) {
    layer().remove(&beneath);
    return false;
  };
  tap({50, 30});
  // The button was under the finger when the touch began, but it is gone before its turn comes, so
  // the stage must pass over it.
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(layer().numChildren(), 2u);  // the scene layer and the top rect
}

TEST_F(StageTest, ButtonRemovingItsOwnGroupOnPressIsSafe) {
  auto& pad = layer().add<Group>();
  auto& b = addButton(pad, fonts, 10, 10);
  b.onPress = [&](ImageButton&) { layer().remove(&pad); };
  stage.touch(TouchPhase::Began, {50, 30});
  // The group takes the pressed button with it while the button's own handler is running. The
  // stage must then hold no pointer to it, because the move and the end that follow would go to a
  // destroyed object.
  EXPECT_EQ(stage.focus(), nullptr);
  stage.touch(TouchPhase::Moved, {55, 30});
  stage.touch(TouchPhase::Ended, {55, 30});
  EXPECT_EQ(layer().numChildren(), 1u);
}

// Draws like an image, but removes another object of its group while it is drawn.
class Saboteur : public DisplayObject {
 public:
  NodeKind kind() const override { return NodeKind::Image; }
  DisplayObject* victim = nullptr;

 protected:
  void drawSelf(Renderer& r, const Affine& m, float a) const override {
    r.image("saboteur.png", m, {width, height}, a, BlendMode::Normal);
    // Clears victim before removing it, so later draws do not use a pointer to an object that is
    // gone. The cast is needed because drawing is const, and it is allowed since the object itself
    // was not created const.
    if (victim) parent()->remove(std::exchange(const_cast<Saboteur*>(this)->victim, nullptr));
  }
};

TEST_F(StageTest, RemovingSiblingsWhileDrawingIsSafe) {
  auto& g = layer().add<Group>();
  auto& before = g.add<Image>("before.png", 10, 10);
  auto& s = g.add<Saboteur>();
  s.setSize(10, 10);
  auto& after = g.add<Image>("after.png", 10, 10);
  g.add<Image>("last.png", 10, 10);

  // Removes the sibling next in line. It must not be drawn, and the one after it must still be
  // drawn exactly once.
  s.victim = &after;
  draw();
  EXPECT_TRUE(drawn("after.png").empty());
  EXPECT_EQ(drawn("last.png").size(), 1u);
  EXPECT_EQ(g.numChildren(), 3u);

  // Now a sibling that comes earlier, whose removal moves the later ones up a place. It has
  // already been drawn in this pass, so it disappears from the next.
  s.victim = &before;
  draw();
  EXPECT_EQ(drawn("before.png").size(), 1u);  // drawn before it went
  draw();
  EXPECT_TRUE(drawn("before.png").empty());
  EXPECT_EQ(drawn("saboteur.png").size(), 1u);
  EXPECT_EQ(drawn("last.png").size(), 1u);
}

TEST_F(StageTest, HitListIsTopmostFirst) {
  auto& a = addButton(layer(), fonts, 0, 0, 100, 100);
  auto& b = addButton(layer(), fonts, 50, 50, 100, 100);
  // The buttons span 0 to 100 and 50 to 150 both ways, so (75, 75) lies in both. The one added
  // later comes first.
  const auto hits = stage.hitList({75, 75});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], &b);
  EXPECT_EQ(hits[1], &a);
}

TEST_F(StageTest, RotatedAndScaledButtonIsHitWhereItShows) {
  int releases = 0;
  auto& b = layer().add<ImageButton>(fonts, "up.png", "down.png", 100, 20);
  b.setPosition(160, 240);
  // Doubled, the button is 200 by 40, and the quarter turn makes it 40 wide and 200 tall: x from
  // 140 to 180, y from 140 to 340. Without the turn it would span x 60 to 260 and y 220 to 260,
  // and the two taps below would swap results.
  b.rotation = 90;
  b.xScale = b.yScale = 2;
  b.onRelease = [&](ImageButton&) { ++releases; };
  tap({160, 330});  // 90 points below the centre: inside the turned, doubled button
  tap({250, 240});  // 90 points to the right: outside
  // The count alone would not tell which tap hit, but the sizes above put the first inside and the
  // second 70 points past the right edge.
  EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace pollora::engine
