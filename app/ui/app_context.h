#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/logic/favourite_record.h"
#include "app/logic/list_files.h"
#include "app/logic/lists.h"
#include "app/logic/match_toto.h"
#include "app/logic/screen_metrics.h"
#include "app/logic/translations.h"
#include "pollora/engine/composer.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"
#include "pollora/engine/widgets/dialog_window.h"
#include "pollora/services/app_services.h"

namespace pollora {

// Everything the app holds for the whole run; every screen receives it.
struct AppContext {
  AppContext(engine::Runtime& runtime, services::AppServices services, engine::FontService& fonts,
             uint32_t seed, std::string resultBase);

  services::AppServices services;
  engine::FontService& fonts;
  std::string resultBase;  // the result service's base address
  ScreenMetrics metrics;
  engine::Runtime& runtime;  // made before the services, which post to it
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Composer> composer;
  Lists lists;
  // Whether the stored lists' read has been given to the worker (once, at start-up), and whether
  // its lists are in place.
  enum class StoredListsRead { NotYet, Queued, Done } storedListsRead = StoredListsRead::NotYet;
  // Answers waiting for the stored lists to be in place, to be compared with them.
  size_t answersWaiting = 0;
  // The list files that the TOTO check overlays read themselves.
  ListFiles listFiles;
  // How an answer that differs from a stored list is taken in. Beside: parsed on the worker with
  // the stored list still shown, so no frame waits. StoredFreedFirst: the stored list is freed
  // first and the answer parsed in one step of the event thread, for a heap that keeps its peak
  // for good (the page's, whose worker runs between frames anyway).
  enum class ListSwap { Beside, StoredFreedFirst } listSwap = ListSwap::Beside;

  Language lang = Language::En;  // fixed at start-up
  std::string loc_lang;          // the locale text the language was chosen from
  std::string font = "Droid Sans";
  std::string fontBold = "Droid Sans Bold";
  std::string appID;
  std::string bannerUnitID;
  std::string interstitialUnitID;
  engine::DialogTheme alertTheme;
  // The app's one random generator, seeded once.
  std::mt19937 rng;
  engine::Lifetime life;

  // Saves and deletions given to the Storage service and not yet told.
  int favouritesWriting = 0;
  // Picks told "not saved" this run: the list keeps them until the app closes, and the next
  // change of the file carries them again, so the first write that is kept stores them too.
  std::vector<FavouritePick> unstoredPicks;
  // What shows the favourites now (the favourites screen), told each time favourite_draw is
  // replaced by what the file holds; nothing once its owner has gone.
  struct FavouritesShown {
    std::function<void()> replaced;
    engine::Watch owner;
  } favouritesShown;
  // Replaces favourite_draw with `list` when it differs, and tells what shows them.
  void replaceFavourites(Favourites list);

  // The text of `key` in the app's language.
  const std::string& text(TextKey key) const { return translate(key, lang); }
  const std::string& text(SpokenKey key) const { return translate(key, lang); }
  const std::string& text(FaultKey key) const { return translate(key, lang); }
  std::filesystem::path documents() const { return services.storage.documentsDir(); }
  // The themed alert window with its one "Okay" button.
  void ShowAlert(const std::string& message);
};

}  // namespace pollora
