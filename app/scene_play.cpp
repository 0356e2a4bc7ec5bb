#include "app/scene_play.h"

#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/logic/pad_picks.h"
#include "app/logic/stored_files.h"
#include "app/screen_registry.h"
#include "app/ui/favourites_writer.h"
#include "engine/widgets/activity_indicator.h"
#include "engine/widgets/tab_bar.h"

namespace pollora {

using engine::platform::AdKind;
using engine::platform::HttpResponse;

const TabSpec kTabs[6] = {
    {"Last Draw", "assets/tabhome.png", "assets/tabhome-down.png", "scr_home"},
    {"Result", "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_drawhistory"},
    {"Drawn Number Checking", "assets/tabFee.png", "assets/tabFee-down.png", "scr_checking_draw"},
    {"Result Analysis", "assets/tabAnalyis.png", "assets/tabAnalyis-down.png", "scr_analyst1"},
    {"My Favourite Number", "assets/tabSearch.png", "assets/tabSearch-down.png", "scr_favourite"},
    {"hot numbers", "assets/tabInfo.png", "assets/tabInfo-down.png", "scr_freq_numbers"},
};

namespace {
// Lists that were replaced are freed on the worker: a long one takes milliseconds to give back,
// and no frame should wait for that. A screen still showing one keeps it until it goes.
void releaseOffThread(AppContext& ctx, std::vector<RecordListPtr> lists) {
  ctx.runtime.background([lists = std::move(lists)]() mutable {
    lists.clear();
    return std::function<void()>();
  });
}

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

void queueStoredListsRead(AppContext& ctx) {
  if (ctx.storedListsRead != AppContext::StoredListsRead::NotYet) return;
  ctx.storedListsRead = AppContext::StoredListsRead::Queued;
  ctx.runtime.background([&ctx, w = ctx.life.watch(), documents = ctx.documents(),
                          resources = ctx.services.storage.resourceDir()]() mutable {
    struct Read {
      RecordListPtr Lists::*member;
      RecordListPtr list;
      std::optional<FileStamp> stamp;  // the documents copy's, when the list is what it holds
    };
    std::vector<Read> read;
    for (const DataFile& f : dataFiles()) {
      if (f.read == ReadAt::Never || !f.member) continue;
      // Stamped before it is read: a change meanwhile shows as a change to whoever reads it next.
      std::optional<FileStamp> stamp = stampOf(documents / f.file);
      bool fromDocuments = false;
      if (auto list = readStoredList(documents, resources, std::string(f.file), &fromDocuments))
        read.push_back({f.member, std::move(list), fromDocuments ? stamp : std::nullopt});
    }
    trimListParsers();
    return std::function<void()>([&ctx, w = std::move(w), read = std::move(read)]() mutable {
      if (w.expired()) return;
      ctx.storedListsRead = AppContext::StoredListsRead::Done;
      std::vector<RecordListPtr> replaced;
      for (auto& [member, list, stamp] : read) {
        replaced.push_back(std::exchange(ctx.lists.*member, list));
        // A screen that reads the file itself finds this list in it, without a second copy.
        if (stamp)
          replaced.push_back(ctx.listFiles.keep(ctx.documents() / fileOf(member), *stamp, list));
      }
      releaseOffThread(ctx, std::move(replaced));
    });
  });
}

namespace {
// The file gets the bytes that were validated, and the list takes the place of the one before.
// Unwritable files leave the new list in place and are not reported.
void install(AppContext& ctx, const DataFile& download, RecordListPtr list) {
  // Only this app writes its folder: what is there right after the rename is what it wrote, so
  // a screen that reads the file itself is given this list without reading it.
  auto written = std::make_shared<std::optional<FileStamp>>();
  ctx.services.storage.write(
      std::string(download.file),
      [list, written](const std::filesystem::path& file) {
        if (!writeFileAtomically(file, list->bytes()))
          return engine::platform::DocumentWrite::Failed;
        *written = stampOf(file);
        return engine::platform::DocumentWrite::Written;
      },
      [&ctx, &download, w = ctx.life.watch(), list, written](engine::platform::WriteOutcome) {
        if (w.expired() || !*written) return;
        // A later download of the same list has replaced this one: its own write keeps it.
        if (ctx.lists.*download.member != list) return;
        releaseOffThread(ctx,
                         {ctx.listFiles.keep(ctx.documents() / download.file, **written, list)});
      });
  releaseOffThread(ctx, {std::exchange(ctx.lists.*download.member, list)});
}

// An answer that differs from the list in place. When that list is what its file holds (a
// second start, most starts), it is freed before the answer is parsed, so that a long history is
// never held twice (in the browser the heap keeps its peak for good); should the answer be no
// list, the file is read again and the app goes on with what it had. All of it is one step of
// the event thread: no frame ever finds the list missing. Any other list (a seed, one that no
// file holds) stays while the worker parses the answer.
void replaceList(AppContext& ctx, const DataFile& download, std::string body) {
  const std::filesystem::path file = ctx.documents() / download.file;
  if (ctx.listFiles.holds(file, ctx.lists.*download.member)) {
    ctx.lists.*download.member = RecordList::empty();
    ctx.listFiles.forget(file);
    RecordListPtr list = RecordList::parse(PaddedBytes(std::move(body)));
    if (!list) {
      ctx.services.console.print("Network error!");
      const std::optional<FileStamp> stamp = stampOf(file);
      bool fromDocuments = false;
      RecordListPtr stored = readStoredList(ctx.documents(), ctx.services.storage.resourceDir(),
                                            std::string(download.file), &fromDocuments);
      trimListParsers();
      if (!stored) return;
      ctx.lists.*download.member = stored;
      if (fromDocuments && stamp) ctx.listFiles.keep(file, *stamp, stored);
      return;
    }
    trimListParsers();
    install(ctx, download, std::move(list));
    return;
  }
  ctx.runtime.background([&ctx, &download, w = ctx.life.watch(), body = std::move(body)]() mutable {
    RecordListPtr list = RecordList::parse(PaddedBytes(std::move(body)));
    trimListParsers();
    return std::function<void()>([&ctx, &download, w = std::move(w), list = std::move(list)] {
      if (w.expired()) return;
      if (!list) {
        ctx.services.console.print("Network error!");
        return;
      }
      install(ctx, download, list);
    });
  });
}

void applyAnswer(AppContext& ctx, const DataFile& download, HttpResponse response) {
  // The status code is not looked at: an answer of any status is judged by its body alone.
  const bool answered = !response.isError;
  // The list in place, when it is what its file holds: an answer with the same bytes (most
  // starts) is neither read again nor written.
  RecordListPtr stored = ctx.lists.*download.member;
  if (!ctx.listFiles.holds(ctx.documents() / download.file, stored)) stored = nullptr;
  ctx.runtime.background([&ctx, &download, w = ctx.life.watch(), answered,
                          body = answered ? std::move(response.body) : std::string(),
                          stored = std::move(stored)]() mutable {
    const bool same = answered && stored && stored->bytes() == body;
    stored = nullptr;
    if (same) body = std::string();
    return std::function<void()>(
        [&ctx, &download, w = std::move(w), answered, same, body = std::move(body)]() mutable {
          if (w.expired() || same) return;
          if (!answered) {
            ctx.services.console.print("Network error!");
            return;
          }
          replaceList(ctx, download, std::move(body));
        });
  });
}

}  // namespace

void applyDownload(AppContext& ctx, const DataFile& download, HttpResponse response) {
  // The job holds only its own bytes and path; the context is touched back on the event thread.
  // Jobs run in the order given: an answer that comes before the stored lists were read is
  // applied after them all the same, and after the answers that came before it.
  queueStoredListsRead(ctx);
  if (ctx.storedListsRead == AppContext::StoredListsRead::Done && ctx.answersWaiting == 0) {
    applyAnswer(ctx, download, std::move(response));
    return;
  }
  ++ctx.answersWaiting;
  ctx.runtime.background(
      [&ctx, &download, w = ctx.life.watch(), response = std::move(response)]() mutable {
        return std::function<void()>(
            [&ctx, &download, w = std::move(w), response = std::move(response)]() mutable {
              if (w.expired()) return;
              --ctx.answersWaiting;
              applyAnswer(ctx, download, std::move(response));
            });
      });
}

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
