/*
 * Opens a modal dialog on the fixture's layer and checks its content, its layout and where touches
 * go. open() builds the window from theme() and alert(), at 65% of the screen width, and installs
 * a release handler that counts in closes and then closes the window. find() fetches named parts
 * from the tree, and their world boxes supply the points to tap. The layer holds one child before
 * a test adds anything, so its child count shows whether the window is still there.
 */
#include "pollora/engine/widgets/dialog_window.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace pollora::engine {
namespace {

using testing::addButton;

DialogTheme theme() {
  DialogTheme t;
  t.window = "themes/t/window.png";
  t.titlebar = "themes/t/titlebar.png";
  t.button = "themes/t/button.png";
  t.buttonPressed = "themes/t/button_pressed.png";
  // Keys 14 and 15 are the icon numbers alert() asks for. Change them together, or the tests that
  // look up the icons get null.
  t.icons = {{14, "themes/t/icon14.png"}, {15, "themes/t/icon15.png"}};
  return t;
}

DialogContent alert(std::string message) {
  return {"Drawvane", 14, std::move(message), "Okay", 15};
}

// Searches depth first and returns the first match, testing a child's name before going into it.
// The group passed in is not itself compared, and null means that nothing below it has the name.
DisplayObject* find(const Group& g, const std::string& name) {
  for (DisplayObject* c : g.children()) {
    if (c->name == name) return c;
    if (auto* sub = dynamic_cast<Group*>(c))
      if (DisplayObject* f = find(*sub, name)) return f;
  }
  return nullptr;
}

Vec2 centre(const DisplayObject& o) {
  const Box b = o.worldBounds();
  return {b.x + b.w / 2, b.y + b.h / 2};
}

class DialogTest : public testing::EngineTest {
 protected:
  // A test that wants something beneath the window must add it before calling open(), because
  // later children lie on top and are offered touches first.
  DialogWindow& open(std::string message, float scale = 1) {
    auto& d = layer().add<DialogWindow>(fonts, theme(), alert(std::move(message)), kW * 0.65f,
                                        Box{0, 0, kW, kH}, scale);
    d.onButtonRelease = [this](DialogWindow& w) {
      ++closes;
      w.close();
    };
    return d;
  }
  int closes = 0;
};

TEST_F(DialogTest, NamedPartsShowTheContent) {
  auto& d = open("Please select 6 numbers");
  EXPECT_EQ(d.kind(), NodeKind::Window);
  auto* title = dynamic_cast<Text*>(find(d, "dialog_title"));
  auto* message = dynamic_cast<Text*>(find(d, "dialog_message"));
  auto* button = dynamic_cast<ImageButton*>(find(d, "dialog_button"));
  // A cast of null gives null, so this stops the test both when a part is missing and when it has
  // another type, before the pointers are used.
  ASSERT_TRUE(title && message && button);
  EXPECT_EQ(title->text(), "Drawvane");
  EXPECT_EQ(message->text(), "Please select 6 numbers");
  EXPECT_EQ(button->label(), "Okay");
  EXPECT_EQ(button->defaultImage, "themes/t/button.png");
  EXPECT_EQ(button->overImage, "themes/t/button_pressed.png");
  auto* titleIcon = dynamic_cast<Image*>(find(d, "dialog_title_icon"));
  auto* buttonIcon = dynamic_cast<Image*>(find(d, "dialog_button_icon"));
  ASSERT_TRUE(titleIcon && buttonIcon);
  EXPECT_EQ(titleIcon->path, "themes/t/icon14.png");
  EXPECT_EQ(buttonIcon->path, "themes/t/icon15.png");
  EXPECT_NE(find(d, "dialog_shadow"), nullptr);
  EXPECT_EQ(dynamic_cast<Image*>(find(d, "dialog_frame"))->path, "themes/t/window.png");
}

TEST_F(DialogTest, IconTheThemeLacksIsLeftOut) {
  // Neither 99 nor 0 is a key in theme(), so both icon lookups miss.
  auto& d = layer().add<DialogWindow>(fonts, theme(), DialogContent{"T", 99, "M", "Okay", 0}, 200,
                                      Box{0, 0, kW, kH});
  EXPECT_EQ(find(d, "dialog_title_icon"), nullptr);
  EXPECT_EQ(find(d, "dialog_button_icon"), nullptr);
}

// Stacked top to bottom, centred on the screen: title bar, wrapped message, button.
class DialogLayout : public DialogTest, public ::testing::WithParamInterface<float> {};

TEST_P(DialogLayout, CentredAndScaledAsAWhole) {
  const float scale = GetParam();
  auto& d = open("A message long enough to wrap over several lines of the window", scale);
  const Box frame = find(d, "dialog_frame")->worldBounds();
  EXPECT_NEAR(frame.w, kW * 0.65f * scale, 0.01);
  EXPECT_NEAR(frame.x + frame.w / 2, kW / 2, 0.01);
  EXPECT_NEAR(frame.y + frame.h / 2, kH / 2, 0.01);

  const Box title = d.title().worldBounds();
  const Box message = d.message().worldBounds();
  const Box button = d.button().worldBounds();
  EXPECT_LT(title.y + title.h, message.y);
  EXPECT_LT(message.y + message.h, button.y);
  EXPECT_LE(button.y + button.h, frame.y + frame.h);
  // The bound follows the scale: 33.6 at scale 1 and 23.52 at 0.7.
  EXPECT_GT(message.h, 2 * 14 * 1.2f * scale);  // wrapped onto three lines or more
  EXPECT_LE(message.w, frame.w);
  EXPECT_NEAR(message.x + message.w / 2, kW / 2, 0.01);
  EXPECT_EQ(d.message().style().align, TextAlign::Center);
  EXPECT_NEAR(button.x + button.w / 2, kW / 2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogLayout, ::testing::Values(1.0f, 0.7f));

TEST_F(DialogTest, ModalWindowBlocksTouchesBeneath) {
  int releases = 0, pressed = 0;
  auto& under = addButton(layer(), fonts, 0, 0, kW, kH, &releases);  // the whole screen
  under.onPress = [&](ImageButton&) { ++pressed; };
  auto& d = open("Saved");
  const Box frame = find(d, "dialog_frame")->worldBounds();
  // In order: two points near opposite corners of the screen, one just inside the frame's corner,
  // the message, and one beyond the screen's edges. None is on the dialog's button, so closes must
  // stay 0 too.
  for (Vec2 p : {Vec2{5, 5}, Vec2{kW - 5, kH - 5}, Vec2{frame.x + 5, frame.y + 5},
                 centre(d.message()), Vec2{-20, kH + 20}})
    tap(p);
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(closes, 0);
}

TEST_F(DialogTest, ReleasingTheButtonFiresOnceAndTheOwnerClosesIt) {
  int releases = 0;
  addButton(layer(), fonts, 0, 0, kW, kH, &releases);
  auto& d = open("Saved");
  const Vec2 at = centre(d.button());
  stage.touch(TouchPhase::Began, at);
  EXPECT_TRUE(d.button().pressed());
  EXPECT_EQ(closes, 0);
  stage.touch(TouchPhase::Ended, at);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(layer().numChildren(), 2u);  // the scene layer and the button beneath
  // With the window gone, the same spot reaches the button beneath. A total of 1 also proves that
  // the earlier touch on the dialog did not leak through to it.
  tap(at);
  EXPECT_EQ(releases, 1);
}

TEST_F(DialogTest, ReleaseOffTheButtonKeepsTheWindowOpen) {
  auto& d = open("Saved");
  const Box b = d.button().worldBounds();
  stage.touch(TouchPhase::Began, centre(d.button()));
  // 30 points above the button's top edge. The touch began on the button, so it is the place where
  // it ends that stops the release.
  stage.touch(TouchPhase::Moved, {b.x + b.w / 2, b.y - 30});
  stage.touch(TouchPhase::Ended, {b.x + b.w / 2, b.y - 30});
  EXPECT_EQ(closes, 0);
  // The scene layer and the window, which is still open.
  EXPECT_EQ(layer().numChildren(), 2u);
}

TEST_F(DialogTest, ButtonIconDoesNotStealTheTouch) {
  auto& d = open("Saved");
  auto* icon = find(d, "dialog_button_icon");
  ASSERT_NE(icon, nullptr);
  // The icon is drawn over the button, so its centre is where it could intercept the tap. One
  // close shows that the button still got it.
  tap(centre(*icon));
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace pollora::engine
