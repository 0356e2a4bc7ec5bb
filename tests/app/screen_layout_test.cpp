// How the screens sit on every device profile, whatever they show.
#include <gtest/gtest.h>

#include "app/ui/check_overlay.h"
#include "app_harness.h"
#include "backends/desktop/device_profiles.h"
#include "favourite_records.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

void collectLists(pollora::engine::DisplayObject& node,
                  std::vector<pollora::engine::TableView*>& out) {
  if (auto* t = dynamic_cast<pollora::engine::TableView*>(&node)) out.push_back(t);
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children()) collectLists(*c, out);
}

// A screen, or an overlay opened over it with its parameters.
struct Opening {
  const char* screen;
  const char* overlay;
  CheckArgs params;
};

// `screens` and then the four check overlays, each over the screen that opens it.
std::vector<Opening> withOverlays(std::vector<Opening> screens) {
  screens.insert(screens.end(), {
                                    {"scr_checking_draw", "check_toto_draw", {}},
                                    {"scr_checking_draw", "check_4d_draw", {.number = "0123"}},
                                    {"scr_favourite", "check_fav_toto", {.favourite = 1}},
                                    {"scr_favourite", "check_fav_4d", {.number = "0123"}},
                                });
  return screens;
}

// A device with a favourite of each game, for the two favourite checks to open.
HarnessOptions withFavourites(const pollora::engine::platform::DeviceInfo& device) {
  HarnessOptions o;
  o.device = device;
  o.seeds["user_fav.json"] =
      nlohmann::json::array({totoFavourite({3, 9, 14, 22, 40, 41}), fourDFavourite("0123")}).dump();
  return o;
}

// Every list of every screen and overlay runs down to the tab bar's top edge: no band of empty
// background between the last row shown and the tab bar, and no row under the tab bar.
TEST(ScreenLayout, EveryListEndsAtTheTabBar) {
  const std::vector<Opening> openings = withOverlays({
      {"scr_drawhistory", nullptr, {}},
      {"scr_analyst1", nullptr, {}},
      {"scr_favourite", nullptr, {}},
  });
  for (const auto& profile : backends::desktop::deviceProfiles()) {
    SCOPED_TRACE(profile.name);
    AppHarness h(withFavourites(profile.device));
    h.startAndLoad();
    pollora::engine::DisplayObject* bar = h.find("tab_bar");
    ASSERT_NE(bar, nullptr);
    const float barTop = bar->worldBounds().y;
    for (const Opening& k : openings) {
      SCOPED_TRACE(k.overlay ? k.overlay : k.screen);
      h.open(k.screen);
      if (k.overlay) h.openOverlay(k.overlay, k.params);
      std::vector<pollora::engine::TableView*> lists;
      collectLists(k.overlay ? h.app->composer().overlay()->view() : h.current()->view(), lists);
      ASSERT_FALSE(lists.empty());
      for (pollora::engine::TableView* list : lists) {
        const pollora::engine::Box b = list->worldBounds();
        EXPECT_NEAR(b.y + b.h, barTop, 0.01f) << list->name;
      }
    }
  }
}

// What a user reads or presses, beneath `node`, by name (or kind) and where it is.
void collectShown(pollora::engine::DisplayObject& node,
                  std::vector<std::pair<std::string, pollora::engine::Box>>& out,
                  float backgroundHeight) {
  if (!node.isVisible || node.alpha <= 0) return;
  const pollora::engine::Box b = node.worldBounds();
  const bool shown = dynamic_cast<pollora::engine::Text*>(&node) ||
                     dynamic_cast<pollora::engine::ImageButton*>(&node) ||
                     dynamic_cast<pollora::engine::Image*>(&node) ||
                     dynamic_cast<pollora::engine::TableView*>(&node);
  // A background behind the whole screen is neither read nor pressed.
  if (shown && b.h < backgroundHeight && b.w > 0 && b.h > 0)
    out.emplace_back(node.name.empty() ? "unnamed" : node.name, b);
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children()) collectShown(*c, out, backgroundHeight);
}

// The advertising banner stands over the top of the screen: no text, image, button or list of
// any screen or overlay lies under it on any profile.
TEST(ScreenLayout, NothingLiesUnderTheBanner) {
  const std::vector<Opening> openings = withOverlays({
      {"scr_home", nullptr, {}},
      {"scr_drawhistory", nullptr, {}},
      {"scr_checking_draw", nullptr, {}},
      {"scr_analyst1", nullptr, {}},
      {"scr_favourite", nullptr, {}},
      {"scr_freq_numbers", nullptr, {}},
  });
  for (const auto& profile : backends::desktop::deviceProfiles()) {
    SCOPED_TRACE(profile.name);
    AppHarness h(withFavourites(profile.device));
    h.startAndLoad();
    const ScreenMetrics& m = h.context().metrics;
    const float bannerBottom = kAdBannerHeight - m.oy;  // in content points
    if (m.oy + m.diffHeight - kTitleBandHeight / 2 >= kAdBannerHeight) {
      EXPECT_EQ(m.titleY, m.diffHeight);  // where the banner covers nothing, nothing moves
    }
    for (const Opening& k : openings) {
      SCOPED_TRACE(k.overlay ? k.overlay : k.screen);
      h.open(k.screen);
      if (k.overlay) h.openOverlay(k.overlay, k.params);
      h.wait(20);
      std::vector<std::pair<std::string, pollora::engine::Box>> shown;
      collectShown(k.overlay ? h.app->composer().overlay()->view() : h.current()->view(), shown,
                   m.visibleHeight - 1);
      ASSERT_FALSE(shown.empty());
      for (const auto& [name, b] : shown) EXPECT_GE(b.y, bannerBottom - 0.01f) << name;
    }
  }
}

}  // namespace
}  // namespace pollora::testing
