#include <sys/resource.h>

#include <csignal>

#include "app/config.h"
#include "app/main.h"
#include "app/scene_play.h"
#include "app/translations.h"
#include "app/utility.h"
#include "app_harness.h"
#include "engine/widgets/dialog_window.h"
#include "engine/widgets/tab_bar.h"

namespace pollora::testing {
namespace {

using engine::platform::AdEvent;
using engine::platform::AdKind;
using engine::platform::DeviceInfo;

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
  for (const auto& [locale, lang] : cases) EXPECT_EQ(languageFor(locale), lang) << locale;
}

TEST(ContentArea, FirstMatchingRowWins) {
  struct Case {
    DeviceInfo device;
    ContentArea area;
  };
  const Case cases[] = {
      {{"iPad", engine::platform::Platform::Ios, 1536, 2048}, {360, 480}},
      {{"iPad mini", engine::platform::Platform::Ios, 1536, 2048}, {360, 480}},
      {{"iPhone", engine::platform::Platform::Ios, 1170, 2532},
       {320, 568}},  // a tall iPhone, also over 1.72
      {{"iPhone", engine::platform::Platform::Ios, 640, 961}, {320, 568}},
      {{"iPhone", engine::platform::Platform::Ios, 640, 960}, {320, 480}},
      {{"iPod touch", engine::platform::Platform::Ios, 640, 960}, {320, 480}},
      {{"Pixel 7", engine::platform::Platform::Android, 1080, 2400}, {320, 570}},
      {{"Nexus", engine::platform::Platform::Android, 1000, 1720},
       {320, 512}},  // exactly 1.72 is not greater
      {{"Tab", engine::platform::Platform::Android, 1200, 1920}, {320, 512}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contentAreaFor(c.device), c.area) << c.device.model << " " << c.device.pixelHeight;
}

TEST(ScreenMetrics, TabletFromAThousandAndTwentyFourPixels) {
  const auto phone = screenMetrics({320, 480}, 768, 1023);
  EXPECT_FALSE(phone.isTablet);
  EXPECT_FLOAT_EQ(phone.GUIScale, 1.0f);
  const auto tall = screenMetrics({320, 480}, 768, 1024);
  EXPECT_TRUE(tall.isTablet);
  EXPECT_FLOAT_EQ(tall.GUIScale, 0.7f);
  EXPECT_TRUE(screenMetrics({320, 480}, 1024, 768).isTablet);
}

TEST(ScreenMetrics, DiffHeightAboveFiveHundredEightyPoints) {
  // 640 pixels wide at 2 pixels a point: the height in points is half the pixels.
  const auto exact = screenMetrics({320, 480}, 640, 1160);
  EXPECT_FLOAT_EQ(exact.visibleHeight, 580.0f);
  EXPECT_EQ(exact.diffHeight, 60);
  const auto over = screenMetrics({320, 480}, 640, 1161);
  EXPECT_FLOAT_EQ(over.visibleHeight, 580.5f);
  EXPECT_EQ(over.diffHeight, 80);
}

TEST(ScreenMetrics, LetterboxBands) {
  const auto ipad = screenMetrics({360, 480}, 1536, 2048);
  EXPECT_NEAR(ipad.ox, 0, 1e-3);
  EXPECT_NEAR(ipad.oy, 0, 1e-3);
  // A wide screen leaves bands at the sides.
  const auto wide = screenMetrics({320, 480}, 960, 960);
  EXPECT_NEAR(wide.ox, 80, 1e-3);
  EXPECT_NEAR(wide.visibleWidth, 480, 1e-3);
}

TEST(Translations, HoldsTheTwentyNineKeysInThreeLanguages) {
  const auto keys = translationKeys();
  EXPECT_EQ(keys.size(), 29u);
  for (auto key : keys)
    for (const char* lang : {"en", "zh-Hant", "zh-Hans"})
      EXPECT_FALSE(translate(key, lang).empty()) << key << " " << lang;
  EXPECT_EQ(translate("hot numbers", "en"), "Hot/Cold");
  EXPECT_EQ(translate("hot numbers", "zh-Hant"), "熱門號碼");
  EXPECT_EQ(translate("hot numbers", "zh-Hans"), "热门号码");
  EXPECT_EQ(translate("Draw Number:", "zh-Hant"), "开彩编号:");
  EXPECT_EQ(translate("Draw Number:", "zh-Hans"), "开彩编号:");
  EXPECT_EQ(translate("1st Prize", "zh-Hant"), "第一奖");
  EXPECT_EQ(translate("Result Analysis", "en"), "Statics");
  EXPECT_EQ(translate("Starter Prizes", "en"), "Starter");
  // Keys are exact: no trimming, no case folding.
  EXPECT_EQ(translate("Draw Number", "en"), "");
  EXPECT_EQ(translate("draw number:", "en"), "");
}

TEST(Startup, WritesTheLocaleLineAndChoosesTheLanguage) {
  AppHarness h({.locale = "zh-Hant-TW"});
  h.start();
  ASSERT_FALSE(h.platform.console.lines.empty());
  EXPECT_EQ(h.platform.console.lines.front(), " loc_lang :\tzh-Hant-TW");
  EXPECT_EQ(h.app->lang(), "zh-Hant");
  EXPECT_EQ(h.context().loc_lang, "zh-Hant-TW");
  EXPECT_TRUE(h.platform.system.statusBarHidden);
}

TEST(Startup, TabBarReadsTheSimplifiedLabels) {
  AppHarness h({.locale = "zh-Hans-CN"});
  h.startAndLoad();
  auto* bar = dynamic_cast<engine::TabBar*>(h.find("tab_bar"));
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> labels;
  for (int i = 0; i < bar->numTabs(); ++i) labels.push_back(bar->tab(i).item().label);
  EXPECT_EQ(labels, (std::vector<std::string>{"最新派彩", "过往派彩", "核对", "结果分析",
                                              "心水组合", "热门号码"}));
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
  const std::string before = readText(h.documents() / "draw_history_type2.json");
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
  EXPECT_EQ(h.context().lists.coldnumber1->size(), 10u);
}

TEST(Startup, AdvertsFollowTheServiceEvents) {
  AppHarness h;
  h.start();
  auto& ads = h.platform.ads;
  ASSERT_EQ(ads.calls.size(), 1u);
  EXPECT_EQ(ads.calls[0].call, "init");
  EXPECT_FALSE(ads.testMode);
  ads.emit({engine::platform::AdPhase::Init, AdKind::Banner, false});
  ASSERT_EQ(ads.calls.size(), 3u);
  EXPECT_EQ(ads.calls[1].kind, AdKind::Banner);
  EXPECT_EQ(ads.calls[1].unit, h.context().bannerUnitID);
  EXPECT_EQ(ads.calls[2].kind, AdKind::Interstitial);
  EXPECT_EQ(ads.calls[2].unit, h.context().interstitialUnitID);
  ads.emit({engine::platform::AdPhase::Loaded, AdKind::Interstitial, false});
  ads.emit({engine::platform::AdPhase::Failed, AdKind::Banner, true});
  EXPECT_EQ(ads.calls.size(), 3u);
  ads.emit({engine::platform::AdPhase::Loaded, AdKind::Banner, false});
  ASSERT_EQ(ads.calls.size(), 4u);
  EXPECT_EQ(ads.calls[3].call, "show");
  EXPECT_EQ(ads.calls[3].kind, AdKind::Banner);
}

TEST(BackKey, EveryPhaseAsksAndCancelChangesNothing) {
  AppHarness h({.locale = "zh-Hant"});
  h.startAndLoad();
  const std::string scene = h.app->composer().currentName();
  h.runtime().dispatchKey({"back", engine::KeyPhase::Down});
  h.runtime().dispatchKey({"back", engine::KeyPhase::Up});
  h.runtime().dispatchKey({"volumeUp", engine::KeyPhase::Down});
  auto& alerts = h.platform.alerts.alerts;
  ASSERT_EQ(alerts.size(), 2u);
  for (const auto& a : alerts) {
    EXPECT_EQ(a.title, "退出應用程序");
    EXPECT_EQ(a.message, "真的要退出");
    EXPECT_EQ(a.buttons, (std::vector<std::string>{"OK", "Cancel"}));
  }
  EXPECT_TRUE(h.platform.alerts.answer(2));
  EXPECT_FALSE(h.platform.system.exited);
  EXPECT_EQ(h.app->composer().currentName(), scene);
  EXPECT_TRUE(h.platform.alerts.answer(1));
  EXPECT_TRUE(h.platform.system.exited);
}

TEST(AtomicWrite, ReplacesTheFileWhole) {
  TempDir d;
  const auto path = d.path() / "user_fav.json";
  writeText(path, "[1]");
  EXPECT_TRUE(writeFileAtomically(path, "[2,3]"));
  EXPECT_EQ(readText(path), "[2,3]");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFile) {
  TempDir d;
  const auto path = d.path() / "user_fav.json";
  const std::string old = R"([{"drawtype":1,"no1":3,"used":true}])";
  writeText(path, old);
  // A file size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = writeFileAtomically(path, std::string(4096, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(readText(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
  // A folder that does not exist: nothing is written, nothing is created.
  EXPECT_FALSE(writeFileAtomically(d.path() / "missing" / "x.json", "[]"));
  EXPECT_FALSE(fs::exists(d.path() / "missing"));
}

TEST(Savedata, WritesTheFavouritesWhateverTheName) {
  TempDir d;
  const nlohmann::json favs = nlohmann::json::array({{{"drawtype", 2}, {"no1", "0007"}}});
  EXPECT_TRUE(savedata(favs, "other.json", d.path()));
  EXPECT_EQ(nlohmann::json::parse(readText(d.path() / "other.json")), favs);
}

TEST(Utility, JsonFileAndCleanGroup) {
  TempDir d;
  EXPECT_FALSE(jsonFile("absent.json", d.path()).has_value());
  writeText(d.path() / "a.json", "[]");
  EXPECT_EQ(jsonFile("a.json", d.path()), "[]");

  engine::Group g;
  for (int i = 0; i < 3; ++i) g.add<engine::Group>();
  CleanGroup(&g);
  EXPECT_EQ(g.numChildren(), 0u);
  CleanGroup(nullptr);
}

// Every tab opens the screen of its own: none is left without one.
TEST(Startup, EveryTabOpensItsOwnScreen) {
  AppHarness h;
  h.startAndLoad();
  auto* bar = dynamic_cast<engine::TabBar*>(h.find("tab_bar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->numTabs(), 6);
  const char* const screens[6] = {"scr_home",     "scr_drawhistory", "scr_checking_draw",
                                  "scr_analyst1", "scr_favourite",   "scr_freq_numbers"};
  for (int i : {1, 2, 3, 4, 5, 0}) {
    EXPECT_EQ(kTabs[i].scene, std::string(screens[i]));
    h.tap(bar->tab(i));
    h.wait(300);
    EXPECT_EQ(h.app->composer().currentName(), screens[i]) << "tab " << i + 1;
  }
}

}  // namespace
}  // namespace pollora::testing

namespace pollora::testing {
namespace {

TEST(ShowAlert, ModalThemedWindowClosedByOkay) {
  for (bool tablet : {false, true}) {
    AppHarness h(
        {.device = tablet ? engine::platform::DeviceInfo{"iPad", engine::platform::Platform::Ios,
                                                         1536, 2048}
                          : engine::platform::DeviceInfo{"iPhone", engine::platform::Platform::Ios,
                                                         640, 960}});
    h.startAndLoad();
    h.context().ShowAlert("Please select the number again!");
    auto* window = dynamic_cast<engine::DialogWindow*>(h.find("alert_window"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title().text(), "Drawvane");
    EXPECT_EQ(window->message().text(), "Please select the number again!");
    EXPECT_EQ(window->button().label(), "Okay");
    EXPECT_EQ(h.find("dialog_title_icon") != nullptr, true);
    const auto& m = h.context().metrics;
    EXPECT_EQ(m.isTablet, tablet);
    EXPECT_NEAR(h.find("dialog_frame")->worldBounds().w, 0.65f * m.visibleWidth * m.GUIScale, 1.0f);
    // Touches beneath do nothing while it is open.
    auto* bar = dynamic_cast<engine::TabBar*>(h.find("tab_bar"));
    ASSERT_NE(bar, nullptr);
    h.tap(bar->tab(2));
    EXPECT_EQ(h.app->composer().currentName(), "scr_home");
    h.tap(window->button());
    h.wait(20);
    EXPECT_EQ(h.find("alert_window"), nullptr);
    h.tap(bar->tab(2));
    EXPECT_EQ(h.app->composer().currentName(), "scr_checking_draw");
  }
}

}  // namespace
}  // namespace pollora::testing
