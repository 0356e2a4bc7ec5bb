/*
 * Checks the desktop services for adverts, sharing, haptics, console and exit, both directly and
 * through the headless recorders wrapped around them. A call into a recorder is noted there and
 * passed on to the wrapped service. Advert events and share reports come back through the runtime,
 * so a test has to advance its clock before it can see them. No real time has to pass, and the
 * delays are checked against the services' own constants.
 */
#include "backends/desktop/desktop_services.h"

#include <gtest/gtest.h>

#include <sstream>

#include "backends/desktop/simulated_ads.h"
#include "backends/desktop/simulated_share.h"
#include "backends/headless/recording_services.h"
#include "pollora/engine/recording_renderer.h"

namespace {

using backends::desktop::SimulatedAds;
using pollora::engine::TouchPhase;
using pollora::services::AdEvent;
using pollora::services::AdKind;
using pollora::services::AdPhase;

class Ads : public ::testing::Test {
 protected:
  // Just the phase of each event is kept, so tests compare plain sequences. The init goes through
  // the recorder, which makes it the first entry in recorded.calls, and its event is still pending
  // when a test begins.
  void SetUp() override {
    recorded.init("app", false, [this](const AdEvent& e) { events.push_back(e.phase); });
  }
  pollora::engine::Runtime runtime;
  pollora::engine::MonospaceFonts fonts;
  // With an origin other than 0,0, a banner placed from the content's origin would fail the
  // checks: the screen's top is y = -10 and its middle is x = -20 + 360 / 2 = 160.
  const pollora::engine::Box screen{-20, -10, 360, 500};
  // Members are built in the order they are declared, so the adverts must follow the runtime,
  // fonts and screen they are given, and the recorder must follow the adverts.
  SimulatedAds ads{runtime, fonts, screen};
  // What the headless run records, passed through to the simulated adverts.
  backends::headless::RecordingAds recorded{&ads};
  std::vector<AdPhase> events;
};

TEST_F(Ads, StartsThenLoadsOnTheRuntimeClock) {
  runtime.advance(SimulatedAds::kInitMs - 1);
  EXPECT_TRUE(events.empty());
  runtime.advance(1);
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init}));
  recorded.load(AdKind::Banner, "unit");
  EXPECT_FALSE(recorded.isLoaded(AdKind::Banner));
  runtime.advance(SimulatedAds::kLoadMs);
  EXPECT_TRUE(ads.isLoaded(AdKind::Banner));
  EXPECT_TRUE(recorded.isLoaded(AdKind::Banner));
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init, AdPhase::Loaded}));
  // The first call is the init from SetUp(), the second is this load.
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[1].call, "load");
  EXPECT_EQ(recorded.calls[1].unit, "unit");
}

TEST_F(Ads, ShowsALabelledBannerAtTheTopOfTheScreenOnceLoaded) {
  ads.show(AdKind::Banner);
  EXPECT_FALSE(ads.bannerShown());  // nothing loaded yet
  ads.load(AdKind::Banner, "unit");
  runtime.advance(SimulatedAds::kLoadMs);
  ads.show(AdKind::Banner);
  EXPECT_TRUE(ads.bannerShown());
  // The change is reported once and then cleared, so the second call answers false although the
  // banner is still up.
  EXPECT_TRUE(ads.takeChange());
  EXPECT_FALSE(ads.takeChange());

  pollora::engine::RecordingRenderer r;
  r.beginFrame({});
  ads.draw(r);
  ASSERT_EQ(r.count(pollora::engine::RecordingRenderer::Call::Kind::Rect), 1u);
  const auto& box = r.calls[0].box;
  EXPECT_FLOAT_EQ(box.y, screen.y);  // the screen's top edge, above the content area
  EXPECT_FLOAT_EQ(box.x + box.w / 2, screen.x + screen.w / 2);
  EXPECT_FLOAT_EQ(box.h, SimulatedAds::kBannerHeight);
  EXPECT_EQ(r.calls[1].what, "Test Ad");
}

TEST_F(Ads, AFullScreenAdvertCoversTheScreenUntilTapped) {
  ads.load(AdKind::Interstitial, "full");
  // Both delays start at time 0, so waiting for their sum passes both, whichever is longer.
  runtime.advance(SimulatedAds::kLoadMs + SimulatedAds::kInitMs);
  ads.show(AdKind::Interstitial);
  ASSERT_TRUE(ads.interstitialShown());
  EXPECT_FALSE(ads.isLoaded(AdKind::Interstitial));  // seen once; the next must load again

  pollora::engine::RecordingRenderer r;
  r.beginFrame({});
  ads.draw(r);
  ASSERT_GE(r.calls.size(), 1u);
  EXPECT_FLOAT_EQ(r.calls[0].box.w, screen.w);
  EXPECT_FLOAT_EQ(r.calls[0].box.h, screen.h);

  EXPECT_TRUE(ads.interceptTouch(TouchPhase::Began));
  EXPECT_TRUE(ads.interstitialShown());
  // The advert takes the press as well as the release, but closes on the release.
  EXPECT_TRUE(ads.interceptTouch(TouchPhase::Ended));
  EXPECT_FALSE(ads.interstitialShown());
  // Advancing by 0 delivers what is already due without moving the clock.
  runtime.advance(0);
  EXPECT_EQ(events, (std::vector<AdPhase>{AdPhase::Init, AdPhase::Loaded, AdPhase::Displayed,
                                          AdPhase::Closed}));
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Began));
}

TEST_F(Ads, ATouchThatBeganBeforeTheAdvertStaysTheApps) {
  ads.load(AdKind::Interstitial, "full");
  runtime.advance(SimulatedAds::kLoadMs);
  // This press comes before the advert, so its release is not the advert's either. Otherwise the
  // touch that opened an advert would also close it.
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Began));
  ads.show(AdKind::Interstitial);  // as a tab does on press
  EXPECT_FALSE(ads.interceptTouch(TouchPhase::Ended));
  EXPECT_TRUE(ads.interstitialShown());
}

TEST(Share, IsUnavailableUnlessMadeAvailableAndThenReports) {
  using pollora::services::ShareService;
  pollora::engine::Runtime runtime;
  std::vector<pollora::services::ShareReport> reports;
  auto listener = [&](const pollora::services::ShareReport& r) { reports.push_back(r); };
  backends::desktop::SimulatedShare absent(runtime, false);
  EXPECT_FALSE(absent.isAvailable(ShareService::Social));
  EXPECT_FALSE(absent.isAvailable(ShareService::Activity));
  absent.show(ShareService::Activity, {{pollora::services::ShareItem::Kind::Text, "a"}}, {},
              listener);
  // Gives a report the chance to arrive; without this the empty list would prove nothing.
  runtime.advance(0);
  EXPECT_TRUE(reports.empty());

  backends::desktop::SimulatedShare share(runtime, true);
  backends::headless::RecordingShare recorded(&share);
  EXPECT_TRUE(recorded.isAvailable(ShareService::Social));
  EXPECT_TRUE(recorded.isAvailable(ShareService::Activity));
  recorded.show(ShareService::Social, {{pollora::services::ShareItem::Kind::Text, "b"}}, {},
                listener);
  EXPECT_TRUE(reports.empty());  // the report comes as an event
  runtime.advance(0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].name, "popup");
  EXPECT_EQ(reports[0].type, "share");
  EXPECT_EQ(reports[0].action, "sent");
  ASSERT_EQ(recorded.shares.size(), 1u);
  EXPECT_EQ(recorded.shares[0].items[0].value, "b");
}

// The recorder counts the calls while the wrapped service writes its line, so both must show two.
TEST(Haptics, LoggedOnTheDesktopAndCountedWhenRecorded) {
  std::ostringstream out;
  backends::desktop::LoggedHaptics haptics(out);
  backends::headless::RecordingHaptics recorded(&haptics);
  recorded.vibrate();
  recorded.vibrate();
  EXPECT_EQ(recorded.vibrations, 2);
  EXPECT_EQ(out.str(), "(vibrate)\n(vibrate)\n");
}

TEST(DesktopServices, ConsoleLinesAndTheExitRequest) {
  std::ostringstream out;
  backends::desktop::StreamConsole console(out);
  backends::headless::RecordingConsole recorded(&console);
  recorded.print(" loc_lang :\ten-US");
  recorded.print("Network error!");
  EXPECT_EQ(out.str(), " loc_lang :\ten-US\nNetwork error!\n");
  EXPECT_EQ(recorded.lines.size(), 2u);

  backends::desktop::DesktopSystem system;
  backends::headless::RecordingSystem recordedSystem(&system);
  EXPECT_FALSE(system.exitAsked());
  // Exit is a request that both objects remember; the process runs on, and so the flags can be
  // read afterwards.
  recordedSystem.exit();
  EXPECT_TRUE(recordedSystem.exited);
  EXPECT_TRUE(system.exitAsked());
}

}  // namespace
