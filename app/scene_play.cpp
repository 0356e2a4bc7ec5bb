#include "app/scene_play.h"

#include "app/app_state.h"
#include "app/scr_home.h"
#include "app/stand_in_screens.h"
#include "app/utility.h"
#include "engine/widgets/activity_indicator.h"
#include "engine/widgets/tab_bar.h"

namespace pollora {

using engine::platform::AdKind;
using engine::platform::HttpResponse;

const DownloadSpec kDownloads[6] = {
    {"/drawvane/4d_draw_list.php?", "draw_history_type1.json"},
    {"/drawvane/toto_draw_list.php?", "draw_history_type2.json"},
    {"/drawvane/sweep_draw_list.php?", "draw_history_type3.json"},
    {"/drawvane/toto_statics.php?", "hitnumbers.json"},
    {"/drawvane/hotnumber.php?", "hotnumber1.json"},
    {"/drawvane/coldnumber.php?", "coldnumber1.json"},
};

const TabSpec kTabs[6] = {
    {"Last Draw", "assets/tabhome.png", "assets/tabhome-down.png", "scr_home"},
    {"Result", "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_drawhistory"},
    {"Drawn Number Checking", "assets/tabFee.png", "assets/tabFee-down.png", "scr_checking_draw"},
    {"Result Analysis", "assets/tabAnalyis.png", "assets/tabAnalyis-down.png", "scr_analyst1"},
    {"My Favourite Number", "assets/tabSearch.png", "assets/tabSearch-down.png", "scr_favourite"},
    {"hot numbers", "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_freq_numbers"},
};

namespace {
constexpr double kLoadingMs = 2500;
constexpr float kTabBarHeight = 50;

RecordListPtr* tableFor(AppState& s, const std::string& file) {
  if (file == "draw_history_type1.json") return &s.tables.draw_history_type1;
  if (file == "draw_history_type2.json") return &s.tables.draw_history_type2;
  if (file == "draw_history_type3.json") return &s.tables.draw_history_type3;
  if (file == "hitnumbers.json") return &s.tables.hitnumbers;
  if (file == "hotnumber1.json") return &s.myapp.hotnumber1;
  if (file == "coldnumber1.json") return &s.myapp.coldnumber1;
  if (file == "toto_hit_retailer.json") return &s.tables.toto_hit_retailer;
  return nullptr;
}

void buildTabBar(AppState& s) {
  std::vector<engine::TabItem> tabs;
  for (const TabSpec& t : kTabs) tabs.push_back({s.text(t.labelKey), t.icon, t.iconDown});
  engine::TextStyle label{s.myapp.font, 9, engine::Color::rgb(255, 255, 255)};
  auto& bar = s.stage->root().add<engine::TabBar>(s.fonts, s.metrics.W, kTabBarHeight,
                                                  std::move(tabs), label);
  bar.name = "tab_bar";
  bar.setAnchor(0, 0);
  bar.setPosition(0, s.metrics.H - kTabBarHeight + s.metrics.oy);
  bar.onPress = [&s](int index) { pressTab(s, index); };
}

void fireDownloads(AppState& s) {
  for (const DownloadSpec& d : kDownloads) {
    s.services.http.get(s.resultBase + d.path,
                        [&s, &d, w = s.life.watch()](const HttpResponse& response) {
                          if (!w.expired()) applyDownload(s, d, response);
                        });
  }
}

void readStoredFiles(AppState& s) {
  const auto dir = s.documents();
  if (auto fav = readFavourites("user_fav.json", dir)) s.tables.favourite_draw = std::move(*fav);
  for (const char* file :
       {"toto_hit_retailer.json", "draw_history_type1.json", "draw_history_type2.json",
        "draw_history_type3.json", "hotnumber1.json", "coldnumber1.json"}) {
    if (auto list = readRecordList(file, dir)) *tableFor(s, file) = std::move(list);
  }
}
}  // namespace

void applyDownload(AppState& s, const DownloadSpec& download, const HttpResponse& response) {
  RecordListPtr list;
  if (!response.isError && response.status >= 200 && response.status <= 299)
    list = RecordList::parse(response.body);
  if (!list) {
    s.services.console.print("Network error!");
    return;
  }
  *tableFor(s, download.file) = list;
  // Unwritable files leave the new table in place and are not reported.
  writeFileAtomically(s.documents() / download.file, list->bytes());
}

void pressTab(AppState& s, int index) {
  if (index < 0 || index >= 6) return;
  std::uniform_int_distribution<int> chance(1, 3);
  if (chance(s.rng) == 1 && s.services.device.platformName == "android") {
    if (s.services.ads.isLoaded(AdKind::Interstitial))
      s.services.ads.show(AdKind::Interstitial);
    else
      s.services.ads.load(AdKind::Interstitial, s.myapp.interstitialUnitID);
  }
  s.composer->gotoScene(kTabs[index].scene);
}

void ScenePlay::create(const engine::SceneParams&) {
  buildTabBar(s_);
  fireDownloads(s_);
  readStoredFiles(s_);

  auto& loading = view().add<engine::Text>(
      s_.fonts, "Loading Data....!",
      engine::TextStyle{s_.myapp.fontBold, 22, engine::Color::rgb(255, 255, 255)});
  loading.name = "loading_text";
  loading.setPosition(s_.metrics.W / 2, s_.metrics.H / 2 + 80);

  // Above the tab bar too: touches are ignored while it shows.
  auto& spinner = s_.stage->root().add<engine::ActivityIndicator>(s_.runtime);
  spinner.name = "activity_indicator";
  spinner.setPosition(s_.metrics.W / 2, s_.metrics.H / 2);
  spinner.show();

  s_.runtime.after(
      kLoadingMs,
      [this, &spinner, sw = spinner.watch()] {
        if (!sw.expired()) spinner.removeSelf();
        s_.composer->gotoScene("scr_home");
      },
      watch());
}

void registerScenes(AppState& s) {
  // Left screens are discarded and built anew from the shared state.
  s.composer->recycleOnSceneChange = true;
  s.composer->registerScene("scene_play", [&s] { return std::make_unique<ScenePlay>(s); });
  s.composer->registerScene("scr_home", [&s] { return std::make_unique<ScrHome>(s); });
  registerStandInScreens(s);
}

}  // namespace pollora
