#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/list_files.h"
#include "app/lists.h"
#include "app/match_toto.h"
#include "engine/widgets/dialog_window.h"

namespace pollora {

// Everything the app holds for the whole run; every screen receives it.
struct AppContext {
  AppContext(engine::Runtime& runtime, engine::platform::Services services,
             engine::FontService& fonts, uint32_t seed, std::string resultBase);

  engine::platform::Services services;
  engine::FontService& fonts;
  std::string resultBase;  // the result service's base address
  ScreenMetrics metrics;
  engine::Runtime& runtime;  // made before the services, which post to it
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Composer> composer;
  Lists lists;
  // The list files that the TOTO check overlays read themselves.
  ListFiles listFiles;

  std::string lang = "en";  // "en", "zh-Hant" or "zh-Hans", fixed at start-up
  std::string loc_lang;     // the locale text the language was chosen from
  std::string font = "Droid Sans";
  std::string fontBold = "Droid Sans Bold";
  std::string appID;
  std::string bannerUnitID;
  std::string interstitialUnitID;
  engine::DialogTheme alertTheme;
  // The app's one random generator, seeded once.
  std::mt19937 rng;
  engine::Lifetime life;

  // The checking screen's pads, shared with its check overlays, which hide them while open.
  // Made once at start-up on the stage root: above the screens and the overlays, below the tab
  // bar and the alert window. Owned by the stage.
  engine::Group* red_group = nullptr;  // the TOTO pad
  engine::Group* d3group = nullptr;    // the 4D pad
  // The TOTO pad's numbers as the TOTO check overlay reads them; empty until the checking
  // screen fills entries 1 to 45.
  std::vector<LuckyNo> lucky_no;

  // The text of `key` in the app's language.
  const std::string& text(std::string_view key) const;
  std::filesystem::path documents() const { return services.storage.documentsDir(); }
  // The themed alert window with its one "Okay" button.
  void ShowAlert(const std::string& message);
};

}  // namespace pollora
