/*
 * Opens an alert on a phone-sized and a tablet-sized device and checks its texts, its frame and
 * that it is modal. The same tab is tapped twice: with the alert open the screen stays, and after
 * the button has closed the alert the tap changes it.
 */
#include "app_harness.h"
#include "pollora/engine/widgets/dialog_window.h"
#include "pollora/engine/widgets/tab_bar.h"

namespace pollora::testing {
namespace {

TEST(ShowAlert, ModalThemedWindowClosedByOkay) {
  for (bool tablet : {false, true}) {
    AppHarness h(
        {.device =
             tablet
                 ? pollora::engine::platform::DeviceInfo{"iPad",
                                                         pollora::engine::platform::Platform::Ios,
                                                         1536, 2048}
                 : pollora::engine::platform::DeviceInfo{
                       "iPhone", pollora::engine::platform::Platform::Ios, 640, 960}});
    h.startAndLoad();
    h.context().ShowAlert("Please select the number again!");
    auto* window = dynamic_cast<pollora::engine::DialogWindow*>(h.find("alert_window"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title().text(), "Drawvane");
    EXPECT_EQ(window->message().text(), "Please select the number again!");
    EXPECT_EQ(window->button().label(), "Okay");
    EXPECT_EQ(h.find("dialog_title_icon") != nullptr, true);
    const auto& m = h.context().metrics;
    EXPECT_EQ(m.isTablet, tablet);
    // The frame takes 65% of the visible width, scaled by GUIScale, and the one formula has to
    // hold on both devices. The tolerance of 1 leaves room for float rounding.
    EXPECT_NEAR(h.find("dialog_frame")->worldBounds().w, 0.65f * m.visibleWidth * m.GUIScale, 1.0f);
    // Touches beneath do nothing while it is open.
    auto* bar = dynamic_cast<pollora::engine::TabBar*>(h.find("tab_bar"));
    ASSERT_NE(bar, nullptr);
    h.tap(bar->tab(2));
    EXPECT_EQ(h.app->composer().currentName(), "scr_home");
    h.tap(window->button());
    h.wait(20);
    // Looked up afresh by name, since `window` need not point at a live object once the alert is
    // closed.
    EXPECT_EQ(h.find("alert_window"), nullptr);
    h.tap(bar->tab(2));
    EXPECT_EQ(h.app->composer().currentName(), "scr_checking_draw");
  }
}

}  // namespace
}  // namespace pollora::testing
