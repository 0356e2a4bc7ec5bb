/*
 * Starts the app on a fake platform and checks what start-up leaves behind. Each run puts seed
 * files in the resources folder, starts the app through the harness and then reads what the
 * platform recorded (console lines, advert calls, alerts) or what stands in the documents folder.
 * The language choice is also tested directly, without a harness. Tests that look up widgets use
 * startAndLoad(), while those that need only files, lists or calls stop at start().
 */
#include "app/logic/stored_files.h"
#include "app/main.h"
#include "app/scene_play.h"
#include "app_harness.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "unreadable_files.h"

namespace pollora::testing {
namespace {

using pollora::engine::platform::DeviceInfo;
using pollora::services::AdEvent;
using pollora::services::AdKind;

// Matching is case-sensitive, so "ZH-HANT" falls back to English. For Chinese the region outweighs
// the script: "zh-Hans-HK" gives zh-Hant although it names Hans. A bare "zh" gives zh-Hant too,
// and zh-Hans comes only from a Hans locale whose region is neither HK nor TW.
TEST(LanguageChoice, MapsLocaleTextsToLanguageCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"en-US", "en"},
      {"ms", "en"},
      {"ja", "en"},
      {"ZH-HANT", "en"},
      {"", "en"},
      {"zh-Hant", "zh-Hant"},
      {"zh-Hant-TW", "zh-Hant"},
      {"zh-HK", "zh-Hant"},
      {"zh_HK", "zh-Hant"},
      {"zh_TW", "zh-Hant"},
      {"zh-TW", "zh-Hant"},
      {"zh-Hans-HK", "zh-Hant"},
      {"zh-Hans-TW", "zh-Hant"},
      {"zh", "zh-Hant"},
      {"zh-Hans", "zh-Hans"},
      {"zh-Hans-CN", "zh-Hans"},
      {"zh-Hans-SG", "zh-Hans"},
  };
  for (const auto& [locale, lang] : cases)
    EXPECT_EQ(languageCode(languageFor(locale)), lang) << locale;
}

TEST(Startup, WritesTheLocaleLineAndChoosesTheLanguage) {
  AppHarness h({.locale = "zh-Hant-TW"});
  h.start();
  ASSERT_FALSE(h.platform.console.lines.empty());
  // The line has to be the very first one written, with its leading blank and its tab exactly as
  // here.
  EXPECT_EQ(h.platform.console.lines.front(), " loc_lang :\tzh-Hant-TW");
  EXPECT_EQ(h.app->lang(), Language::ZhHant);
  EXPECT_EQ(h.context().loc_lang, "zh-Hant-TW");
  EXPECT_TRUE(h.platform.system.statusBarHidden);
}

TEST(Startup, TabBarReadsTheSimplifiedLabels) {
  AppHarness h({.locale = "zh-Hans-CN"});
  h.startAndLoad();
  auto* bar = dynamic_cast<pollora::engine::TabBar*>(h.find("tab_bar"));
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> labels;
  for (int i = 0; i < bar->numTabs(); ++i) labels.push_back(bar->tab(i).item().label);
  EXPECT_EQ(labels, (std::vector<std::string>{"最新派彩", "过往派彩", "核对", "结果分析",
                                              "心水组合", "热门号码"}));
  // -1 is no tab's index: after loading, no tab counts as selected until one is tapped.
  EXPECT_EQ(bar->selected(), -1);
  EXPECT_EQ(bar->tab(5).item().icon, "assets/tabInfo.png");
  EXPECT_EQ(bar->tab(5).item().iconDown, "assets/tabInfo-down.png");
}

TEST(Startup, SeedsEveryFileByteForByteOnTheFirstRunOnly) {
  AppHarness h;
  h.start();
  for (const auto& [name, text] : defaultSeeds())
    EXPECT_EQ(readText(h.documents() / name), text) << name;
  // A later run keeps the documents copies even when the resources hold newer ones.
  writeText(h.documents() / "user_fav.json", R"([{"drawtype":2,"no1":"0007","used":true}])");
  writeText(h.resources() / "user_fav.json", "[]");
  writeText(h.resources() / "draw_history_type2.json", "[]");
  // Taken before the second start, so that the check at the end compares the file with its own
  // earlier bytes and not with a seed.
  const std::string before = readText(h.documents() / "draw_history_type2.json");
  // A second App over the same folders stands for the later run. Both resource files are now "[]",
  // so a repeated seeding would show at once: the favourites entry with "0007" would be gone.
  App second(h.runtime(), h.platform.services(), h.fonts, 2, "http://results.test");
  second.start();
  EXPECT_EQ(readText(h.documents() / "user_fav.json"),
            R"([{"drawtype":2,"no1":"0007","used":true}])");
  EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"), before);
}

TEST(Startup, ReadsHotAndColdLists) {
  AppHarness h;
  h.start();
  EXPECT_EQ(h.context().lists.hotnumber1->size(), 10u);
  EXPECT_EQ(h.context().lists.coldnumber1->size(), 10u);
  EXPECT_EQ(displayText(h.context().lists.coldnumber1->at(0), "numbers"), "30");
}

TEST(Startup, BadHotAndColdFilesGiveEmptyLists) {
  // Being valid JSON is not enough, nor is being an array: "[1,2,3]" has to give size 0 and not 3,
  // and "[[]]" 0 and not 1. The other texts are empty, no JSON at all, or an object where a list
  // is expected.
  for (const char* bad : {"", "{}", "not json", R"({"numbers":1})", "[1,2,3]", "[[]]"}) {
    auto seeds = defaultSeeds();
    seeds["hotnumber1.json"] = bad;
    seeds["coldnumber1.json"] = bad;
    AppHarness h({.seeds = seeds});
    h.start();
    EXPECT_EQ(h.context().lists.hotnumber1->size(), 0u) << bad;
    EXPECT_EQ(h.context().lists.coldnumber1->size(), 0u) << bad;
  }
  // A missing seed leaves the lists empty too.
  auto seeds = defaultSeeds();
  seeds.erase("hotnumber1.json");
  AppHarness h({.seeds = seeds});
  h.start();
  EXPECT_EQ(h.context().lists.hotnumber1->size(), 0u);
  // Only the hot seed was taken away, so the cold list must still load in full: one list's failure
  // does not empty the other.
  EXPECT_EQ(h.context().lists.coldnumber1->size(), 10u);
}

TEST(Startup, AdvertsFollowTheServiceEvents) {
  AppHarness h;
  h.start();
  auto& ads = h.platform.ads;
  // Start-up makes the init call and nothing more; the adverts are requested only when the service
  // reports that it is initialised. The sizes are asserted before indexing, because a missing call
  // would otherwise be read past the end of the vector.
  ASSERT_EQ(ads.calls.size(), 1u);
  EXPECT_EQ(ads.calls[0].call, "init");
  EXPECT_FALSE(ads.testMode);
  // One Init event brings the requests for both kinds, banner first, although the event itself
  // names only Banner.
  ads.emit({pollora::services::AdPhase::Init, AdKind::Banner, false});
  ASSERT_EQ(ads.calls.size(), 3u);
  EXPECT_EQ(ads.calls[1].kind, AdKind::Banner);
  EXPECT_EQ(ads.calls[1].unit, h.context().bannerUnitID);
  EXPECT_EQ(ads.calls[2].kind, AdKind::Interstitial);
  EXPECT_EQ(ads.calls[2].unit, h.context().interstitialUnitID);
  ads.emit({pollora::services::AdPhase::Loaded, AdKind::Interstitial, false});
  ads.emit({pollora::services::AdPhase::Failed, AdKind::Banner, true});
  // Neither event leads to a call: a loaded interstitial is not shown by itself, and a failed
  // banner is not requested again at once. Only the loaded banner below adds the fourth call.
  EXPECT_EQ(ads.calls.size(), 3u);
  ads.emit({pollora::services::AdPhase::Loaded, AdKind::Banner, false});
  ASSERT_EQ(ads.calls.size(), 4u);
  EXPECT_EQ(ads.calls[3].call, "show");
  EXPECT_EQ(ads.calls[3].kind, AdKind::Banner);
}

TEST(BackKey, EveryPhaseAsksAndCancelChangesNothing) {
  AppHarness h({.locale = "zh-Hant"});
  h.startAndLoad();
  const std::string scene = h.app->composer().currentName();
  h.runtime().dispatchKey({"back", pollora::engine::KeyPhase::Down});
  h.runtime().dispatchKey({"back", pollora::engine::KeyPhase::Up});
  h.runtime().dispatchKey({"volumeUp", pollora::engine::KeyPhase::Down});
  auto& alerts = h.platform.alerts.alerts;
  // Two alerts from three key events: Down and Up of "back" each ask, and "volumeUp" asks nothing.
  ASSERT_EQ(alerts.size(), 2u);
  for (const auto& a : alerts) {
    EXPECT_EQ(a.title, "退出應用程序");
    EXPECT_EQ(a.message, "真的要退出");
    EXPECT_EQ(a.buttons, (std::vector<std::string>{"OK", "Cancel"}));
  }
  // Answers count the buttons from 1, in the order checked above: 2 is Cancel and leaves app and
  // scene as they were, 1 is OK and exits.
  EXPECT_TRUE(h.platform.alerts.answer(2));
  EXPECT_FALSE(h.platform.system.exited);
  EXPECT_EQ(h.app->composer().currentName(), scene);
  EXPECT_TRUE(h.platform.alerts.answer(1));
  EXPECT_TRUE(h.platform.system.exited);
}

// Every tab opens the screen of its own: none is left without one.
TEST(Startup, EveryTabOpensItsOwnScreen) {
  AppHarness h;
  h.startAndLoad();
  auto* bar = dynamic_cast<pollora::engine::TabBar*>(h.find("tab_bar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->numTabs(), 6);
  const char* const screens[6] = {"scr_home",     "scr_drawhistory", "scr_checking_draw",
                                  "scr_analyst1", "scr_favourite",   "scr_freq_numbers"};
  // The home tab comes last because the app already shows scr_home after loading. Tapped first, it
  // would pass even if the tap did nothing.
  for (int i : {1, 2, 3, 4, 5, 0}) {
    EXPECT_EQ(kTabs[i].scene, std::string(screens[i]));
    h.tap(bar->tab(i));
    h.wait(300);
    EXPECT_EQ(h.app->composer().currentName(), screens[i]) << "tab " << i + 1;
  }
}

// The app on start-up: what it says, what it shows and what it keeps.
TEST(Startup, AnUnreadableFileIsKeptSaidAndItsSeedUsedForTheRun) {
  for (const Unreadable& u : unreadableFiles()) {
    auto seeds = defaultSeeds();
    // Differs from the default seed, so the check on the favourites list shows that this run's own
    // seed was used.
    seeds["user_fav.json"] = R"([{"used":false}])";
    AppHarness h({.seeds = seeds});
    const fs::path fav = h.documents() / "user_fav.json";
    const fs::path toto = h.documents() / "draw_history_type2.json";
    u.make(fav);
    u.make(toto);
    // A half-written temporary file beside the unreadable one: start-up has to clear it away even
    // though the file it belongs to stays untouched.
    writeText(temporaryFor(fav), "[half");
    const std::string favBefore = describe(fav), totoBefore = describe(toto);
    h.startAndLoad();
    const auto& lines = h.platform.console.lines;
    for (const char* name : {"user_fav.json", "draw_history_type2.json"}) {
      const std::string start = std::string(name) + " cannot be read (";
      // Exactly one line for each file, so a second report in the same run fails as well. The text
      // between the parentheses is left open, as the reason may differ with the kind of unreadable
      // file.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) {
                                return l.starts_with(start) &&
                                       l.ends_with(
                                           "): it is left as it is, and this run uses "
                                           "its seed");
                              }),
                1)
          << u.what << " " << name;
    }
    EXPECT_EQ(describe(fav), favBefore) << u.what;
    EXPECT_EQ(describe(toto), totoBefore) << u.what;
    EXPECT_EQ(testsupport::namesStartingWith(h.documents(), temporaryFor(fav).filename().string()),
              std::vector<std::string>{})
        << u.what;
    // The run works on the seeds.
    EXPECT_EQ(nlohmann::json::parse(h.context().lists.favourite_draw.text()),
              nlohmann::json::parse(seeds["user_fav.json"]));
    EXPECT_EQ(displayText(h.context().lists.draw_history_type2->at(0), "draw_no"), "4000");
    // This file was simply missing, so it is still seeded byte for byte, whatever is wrong with
    // the two others.
    EXPECT_EQ(readText(h.documents() / "draw_history_type1.json"),
              seeds["draw_history_type1.json"]);
  }
}

}  // namespace
}  // namespace pollora::testing
