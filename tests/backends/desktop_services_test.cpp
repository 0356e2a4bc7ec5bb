#include <gtest/gtest.h>

#include "backends/desktop/simulated_ads.h"
#include "backends/desktop/simulated_share.h"
#include "engine/recording_renderer.h"

namespace {

using backends::desktop::SimulatedAds;
using engine::TouchPhase;
using engine::platform::AdEvent;
using engine::platform::AdKind;
using engine::platform::AdPhase;

class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    ads.attach(runtime, fonts, screen);
    ads.init("app", false, [this](const AdEvent& e) { events.push_back(e.phase); });
  }
  engine::Runtime runtime;
  engine::MonospaceFonts fonts;
  const engine::Box screen{-20, -10, 360, 500};
  SimulatedAds ads;
  std::vector<AdPhase> events;
};

TEST_F(Ads, StartsThenLoadsOnTheRuntimeClock) {
  runtime.advance(SimulatedAds::kInitMs - 1);
  EXPECT_TRUE(events.empty());
  runtime.advance(1);
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init}));
  ads.load(AdKind::Banner, "unit");
  EXPECT_FALSE(ads.isLoaded(AdKind::Banner));
  runtime.advance(SimulatedAds::kLoadMs);
  EXPECT_TRUE(ads.isLoaded(AdKind::Banner));
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init, AdPhase::Loaded}));
  ASSERT_EQ(ads.calls.size(), 2u);
  EXPECT_EQ(ads.calls[1].call, "load");
  EXPECT_EQ(ads.calls[1].unit, "unit");
}

TEST_F(Ads, ShowsALabelledBannerAtTheTopOfTheScreenOnceLoaded) {
  ads.show(AdKind::Banner);
  EXPECT_FALSE(ads.bannerShown());  // nothing loaded yet
  ads.load(AdKind::Banner, "unit");
  runtime.advance(SimulatedAds::kLoadMs);
  ads.show(AdKind::Banner);
  EXPECT_TRUE(ads.bannerShown());
  EXPECT_TRUE(ads.takeChange());
  EXPECT_FALSE(ads.takeChange());

  engine::RecordingRenderer r;
  r.beginFrame({});
  ads.draw(r);
  ASSERT_EQ(r.count(engine::RecordingRenderer::Call::Kind::Rect), 1u);
  const auto& box = r.calls[0].box;
  EXPECT_FLOAT_EQ(box.y, screen.y);  // the screen's top edge, above the content area
  EXPECT_FLOAT_EQ(box.x + box.w / 2, screen.x + screen.w / 2);
  EXPECT_FLOAT_EQ(box.h, SimulatedAds::kBannerHeight);
  EXPECT_EQ(r.calls[1].what, "Test Ad");
}

TEST_F(Ads, AFullScreenAdvertCoversTheScreenUntilTapped) {
  ads.load(AdKind::Interstitial, "full");
  runtime.advance(SimulatedAds::kLoadMs + SimulatedAds::kInitMs);
  ads.show(AdKind::Interstitial);
  ASSERT_TRUE(ads.interstitialShown());
  EXPECT_FALSE(ads.isLoaded(AdKind::Interstitial));  // seen once; the next must load again

  engine::RecordingRenderer r;
  r.beginFrame({});
  ads.draw(r);
  ASSERT_GE(r.calls.size(), 1u);
  EXPECT_FLOAT_EQ(r.calls[0].box.w, screen.w);
  EXPECT_FLOAT_EQ(r.calls[0].box.h, screen.h);

  EXPECT_TRUE(ads.interceptTouch(TouchPhase::Began));
  EXPECT_TRUE(ads.interstitialShown());
  EXPECT_TRUE(ads.interceptTouch(TouchPhase::Ended));
  EXPECT_FALSE(ads.interstitialShown());
  runtime.advance(0);
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init, AdPhase::Loaded, AdPhase::Displayed,
                                          AdPhase::Closed}));
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Began));
}

TEST_F(Ads, ATouchThatBeganBeforeTheAdvertStaysTheApps) {
  ads.load(AdKind::Interstitial, "full");
  runtime.advance(SimulatedAds::kLoadMs);
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Began));
  ads.show(AdKind::Interstitial);  // as a tab does on press
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Ended));
  EXPECT_TRUE(ads.interstitialShown());
}

TEST(Share, IsUnavailableUnlessMadeAvailableAndThenReports) {
  engine::Runtime runtime;
  backends::desktop::SimulatedShare share;
  share.attach(runtime);
  std::vector<engine::platform::ShareReport> reports;
  auto listener = [&](const engine::platform::ShareReport& r) { reports.push_back(r); };
  EXPECT_FALSE(share.isAvailable(engine::platform::ShareService::Social));
  EXPECT_FALSE(share.isAvailable(engine::platform::ShareService::Activity));
  share.show(engine::platform::ShareService::Activity,
             {{engine::platform::ShareItem::Kind::Text, "a"}}, {}, listener);
  runtime.advance(0);
  EXPECT_TRUE(reports.empty());

  share.makeAvailable();
  EXPECT_TRUE(share.isAvailable(engine::platform::ShareService::Social));
  share.show(engine::platform::ShareService::Social,
             {{engine::platform::ShareItem::Kind::Text, "b"}}, {}, listener);
  EXPECT_TRUE(reports.empty());  // the report comes as an event
  runtime.advance(0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].name, "popup");
  EXPECT_EQ(reports[0].action, "sent");
  ASSERT_EQ(share.shares.size(), 2u);
  EXPECT_EQ(share.shares[1].items[0].value, "b");
}

TEST(Haptics, CountsAndLogsEachVibration) {
  backends::desktop::LoggedHaptics haptics;
  std::vector<std::string> log;
  haptics.log = [&](const std::string& s) { log.push_back(s); };
  haptics.vibrate();
  haptics.vibrate();
  EXPECT_EQ(haptics.vibrations, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"vibrate", "vibrate"}));
}

}  // namespace
