#include "app/scene_play.h"

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "app/downloads.h"
#include "app/logic/pad_picks.h"
#include "app/logic/stored_files.h"
#include "app/screen_registry.h"
#include "app/ui/favourites_writer.h"
#include "pollora/engine/widgets/activity_indicator.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "pollora/services/ads.h"

namespace pollora {

using engine::platform::HttpResponse;
using services::AdKind;

const TabSpec kTabs[6] = {
    {TextKey::LastDraw, "assets/tabhome.png", "assets/tabhome-down.png", "scr_home"},
    {TextKey::Result, "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_drawhistory"},
    {TextKey::DrawnNumberChecking, "assets/tabFee.png", "assets/tabFee-down.png",
     "scr_checking_draw"},
    {TextKey::ResultAnalysis, "assets/tabAnalyis.png", "assets/tabAnalyis-down.png",
     "scr_analyst1"},
    {TextKey::MyFavouriteNumber, "assets/tabSearch.png", "assets/tabSearch-down.png",
     "scr_favourite"},
    {TextKey::HotNumbers, "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_freq_numbers"},
};

namespace {
void buildTabBar(AppContext& ctx) {
  std::vector<engine::TabItem> tabs;
  for (const TabSpec& t : kTabs) tabs.push_back({ctx.text(t.labelKey), t.icon, t.iconDown});
  engine::TextStyle label{ctx.font, 9, engine::Color::rgb(255, 255, 255)};
  auto& bar = ctx.stage->root().add<engine::TabBar>(ctx.fonts, ctx.metrics.W, kTabBarHeight,
                                                    std::move(tabs), label);
  bar.name = "tab_bar";
  bar.setAnchor(0, 0);
  bar.setPosition(0, ctx.metrics.H - kTabBarHeight + ctx.metrics.oy);
  bar.onPress = [&ctx](int index) { pressTab(ctx, index); };
  bar.markShown(0);  // the latest results come first
}

void fireDownloads(AppContext& ctx) {
  for (const DataFile& d : dataFiles()) {
    if (d.path.empty()) continue;
    ctx.services.http.get(ctx.resultBase + std::string(d.path),
                          [&ctx, &d, w = ctx.life.watch()](HttpResponse response) {
                            if (!w.expired()) applyDownload(ctx, d, std::move(response));
                          });
  }
}

// The favourites are read at once; the lists on the worker.
void readFavourites(AppContext& ctx) {
  for (const DataFile& f : dataFiles()) {
    if (f.read != ReadAt::Never && !f.member) {
      LoadedFavourites loaded = readStoredFavourites(
          ctx.documents(), ctx.services.storage.resourceDir(), std::string(f.file));
      ctx.lists.favourite_draw = std::move(loaded.favourites);
      // A file this run could not read may hold favourites it never saw: if it can be read
      // by the first write, its bytes are kept beside it whole.
      if (loaded.file == FileState::Unreadable)
        ctx.lists.favourites_file = PriorFile::Unread;
      else if (loaded.read == FavouritesRead::NotUnderstood)
        ctx.lists.favourites_file = PriorFile::Unknown;
      else
        ctx.lists.favourites_file = PriorFile::Ours;
    }
  }
}
}  // namespace

void pressTab(AppContext& ctx, int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kTabs))) return;
  if (uniformInt(ctx.rng, 1, 3) == 1 &&
      ctx.services.device.platform == engine::platform::Platform::Android) {
    if (ctx.services.ads.isLoaded(AdKind::Interstitial))
      ctx.services.ads.show(AdKind::Interstitial);
    else
      ctx.services.ads.load(AdKind::Interstitial, ctx.interstitialUnitID);
  }
  ctx.composer->gotoScene(kTabs[index].scene);
}

void ScenePlay::create(const engine::SceneParams&) {
  buildTabBar(ctx);
  fireDownloads(ctx);
  readFavourites(ctx);
  // Another tab of a browser saved or deleted a favourite: its list shows from now on.
  AppContext* app = &ctx;
  ctx.services.storage.onChangedElsewhere([app, w = ctx.life.watch()](const std::string& name) {
    if (!w.expired() && name == kFavouritesFile) rereadFavourites(*app);
  });
  // The stored lists are read once the first frame is on screen, so that a long history never
  // shares the machine with it: the first update runs before that frame, the second after.
  listReadAt_ = ctx.runtime.onUpdate(
      [this](double, double) {
        if (++updates_ == 2) {
          queueStoredListsRead(ctx);
          ctx.runtime.removeListener(listReadAt_);
        }
        return false;
      },
      watch());

  addText(view(), {.name = "loading_text",
                   .size = 22,
                   .color = colors::kWhite,
                   .at = {ctx.metrics.W / 2, ctx.metrics.H / 2 + 80},
                   .anchorX = 0.5f,
                   .text = "Loading Data....!"});

  // Above the tab bar too: touches are ignored while it shows.
  auto& spinner = ctx.stage->root().add<engine::ActivityIndicator>(ctx.runtime);
  spinner.name = "activity_indicator";
  spinner.setPosition(ctx.metrics.W / 2, ctx.metrics.H / 2);
  spinner.show();

  ctx.runtime.after(
      kLoadingMs,
      [this, &spinner, sw = spinner.watch()] {
        if (!sw.expired()) spinner.removeSelf();
        ctx.composer->gotoScene("scr_home");
      },
      watch());
}

std::unique_ptr<engine::Scene> makeScenePlay(AppContext& ctx) {
  return std::make_unique<ScenePlay>(ctx);
}

}  // namespace pollora
