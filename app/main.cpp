// The app's start-up steps, run once by the App. Not the process entry (`int main`, in src/),
// which wires the backends and makes the App.
#include "app/main.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/logic/data_files.h"
#include "app/logic/stored_files.h"
#include "app/logic/translations.h"
#include "app/screen_registry.h"
#include "app/ui/app_context.h"
#include "app/ui/screen.h"
#include "build_settings.h"
#include "pollora/services/ads.h"

namespace pollora {

using services::AdEvent;
using services::AdKind;
using services::AdPhase;

namespace {
// The alert window's look comes from the theme folder; missing entries keep the defaults.
void loadAlertTheme(AppContext& ctx) {
  // A reference into the context: the paths set first stay in force wherever the function returns
  // early.
  engine::DialogTheme& theme = ctx.alertTheme;
  const std::string folder = "themes/theme_5/";
  theme.window = folder + "window.png";
  theme.titlebar = folder + "titlebar.png";
  theme.button = folder + "button.png";
  theme.buttonPressed = folder + "button_pressed.png";
  theme.icons = {{14, folder + "icon14.png"}, {15, folder + "icon15.png"}};
  theme.font = ctx.font;
  theme.boldFont = ctx.fontBold;

  const auto text = jsonFile(folder + "theme.json", ctx.services.storage.resourceDir());
  if (!text) return;
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends at the next test.
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return;
  // `j` is const, and reading an absent key with [] on a const object is undefined, so contains
  // has to come first.
  auto str = [&](const char* key, std::string& out) {
    if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
  };
  str("window", theme.window);
  str("titlebar", theme.titlebar);
  str("button", theme.button);
  str("button_pressed", theme.buttonPressed);
  if (j.contains("icons") && j["icons"].is_object()) {
    // Entries add to the two icons set above or replace them. The key's leading number counts:
    // "15" replaces icon 15, and a key that does not start with a number is skipped.
    for (const auto& [number, path] : j["icons"].items()) {
      int n = 0;
      if (path.is_string() && std::sscanf(number.c_str(), "%d", &n) == 1)
        theme.icons[n] = path.get<std::string>();
    }
  }
  // Needs at least three integers and ignores further ones. `out` is written only after all three
  // are read, so a bad element leaves the old colour whole; [300, -5, 128] becomes 255, 0, 128.
  auto color = [&](const char* key, engine::Color& out) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return;
    int c[3];
    for (int i = 0; i < 3; ++i) {
      if (!j[key][i].is_number_integer()) return;
      c[i] = std::clamp(j[key][i].get<int>(), 0, 255);
    }
    out = engine::Color::rgb(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                             static_cast<uint8_t>(c[2]));
  };
  color("title_color", theme.titleColor);
  color("text_color", theme.textColor);
}

void onBackKey(AppContext& ctx, const engine::KeyEvent& e) {
  if (e.keyName != "back") return;
  // Press and release each ask; the event stays unhandled so the platform acts on it too.
  ctx.services.alerts.show(ctx.text(TextKey::Exit), ctx.text(TextKey::Really), {"OK", "Cancel"},
                           [&ctx, w = ctx.life.watch()](int button) {
                             // The answer may arrive after the context is gone, so the watch is
                             // tested before `ctx` is touched.
                             if (!w.expired() && button == 1) ctx.services.system.exit();
                           });
}

// Init asks for both kinds of ad, and a loaded banner is shown at once; a loaded interstitial is
// not shown from here. An error event is dropped without another try.
void onAdEvent(AppContext& ctx, const AdEvent& e) {
  if (e.isError) return;
  if (e.phase == AdPhase::Init) {
    ctx.services.ads.load(AdKind::Banner, ctx.bannerUnitID);
    ctx.services.ads.load(AdKind::Interstitial, ctx.interstitialUnitID);
  } else if (e.phase == AdPhase::Loaded && e.kind == AdKind::Banner) {
    ctx.services.ads.show(AdKind::Banner);
  }
}

}  // namespace

// The order matters: ad IDs before the ads start, language before the fonts, seeding before
// reading, and the first scene last.
void startup(AppContext& ctx) {
  auto& svc = ctx.services;
  svc.system.setStatusBarHidden(true);
  loadAlertTheme(ctx);

  // Set before ads.init because onAdEvent reads the unit IDs when Init arrives.
  ctx.appID = settings::kAppId;
  ctx.bannerUnitID = settings::kBannerUnitId;
  ctx.interstitialUnitID = settings::kInterstitialUnitId;
  // Starts from default lists, as the reading loop below assigns only those it could read.
  ctx.lists = Lists{};

  svc.system.setAmbientAudio();

  ctx.runtime.onKey([&ctx](const engine::KeyEvent& e) { onBackKey(ctx, e); }, ctx.life.watch());

  ctx.loc_lang = svc.locale.preferredLanguage();
  svc.console.print(" loc_lang :\t" + ctx.loc_lang);
  ctx.lang = languageFor(ctx.loc_lang);
  ctx.fonts.setLanguage(languageCode(ctx.lang));

  svc.ads.init(ctx.appID, /*testMode=*/false, [&ctx, w = ctx.life.watch()](const AdEvent& e) {
    if (!w.expired()) onAdEvent(ctx, e);
  });

  const std::filesystem::path documents = svc.storage.documentsDir();
  const std::filesystem::path resources = svc.storage.resourceDir();
  removeLeftovers(documents);
  // Seeds every data file, also those the next loop skips, so that on a first run the documents
  // copies are there before any list is read.
  for (const DataFile& f : dataFiles()) {
    const std::string file(f.file);
    const SeedResult seed = setup_FILE(documents, resources, file);
    // Never replaced, and read from its seed for this run instead.
    if (seed.before == FileState::Unreadable)
      svc.console.print(file + " cannot be read (" + seed.reason +
                        "): it is left as it is, and this run uses its seed");
  }
  // `f.member` points to the field of Lists that this file fills. When neither the documents copy
  // nor the seed gives a list, the field keeps its default.
  for (const DataFile& f : dataFiles()) {
    if (f.read != ReadAt::StartAndLoading) continue;
    if (auto list = readStoredList(documents, resources, std::string(f.file)))
      ctx.lists.*f.member = list;
  }

  // Added before the loading scene builds the tab bar, so the pads stay below it.
  ctx.stage->addLayer(std::string(kTotoPadLayer));
  ctx.stage->addLayer(std::string(kFourDPadLayer));

  // By now the language, lists and pad layers are in place for the scenes to use.
  registerScenes(ctx);
  ctx.composer->gotoScene("scene_play");
}

}  // namespace pollora
