#include "app/main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/app_state.h"
#include "app/scene_play.h"
#include "app/show_alert.h"
#include "app/translations.h"
#include "app/utility.h"
#include "build_settings.h"
#include "engine/letterbox.h"

namespace pollora {

using engine::platform::AdEvent;
using engine::platform::AdKind;

std::string languageFor(std::string_view locale) {
  auto has = [&](std::string_view marker) { return locale.find(marker) != std::string_view::npos; };
  // Simplified script written for Hong Kong or Taiwan still reads as traditional here.
  if (has("zh-Hans-HK") || has("zh-Hans-TW")) return "zh-Hant";
  if (has("zh-Hans")) return "zh-Hans";
  for (std::string_view marker : {"zh-Hant", "zh-HK", "zh_HK", "zh_TW", "zh-TW"})
    if (has(marker)) return "zh-Hant";
  // The bare language counts as the language subtag: "zh", "zh-SG", "zh_MO".
  if (locale == "zh" || locale.starts_with("zh-") || locale.starts_with("zh_")) return "zh-Hant";
  return "en";
}

ScreenMetrics screenMetrics(ContentArea area, int pixelWidth, int pixelHeight) {
  ScreenMetrics m;
  m.W = area.width;
  m.H = area.height;
  const auto box = engine::Letterbox::fit(area.width, area.height, static_cast<float>(pixelWidth),
                                          static_cast<float>(pixelHeight));
  m.ox = box.ox;
  m.oy = box.oy;
  m.visibleWidth = box.visibleWidth;
  m.visibleHeight = box.visibleHeight;
  const long pxW = std::lround(box.visibleWidth * box.scale);
  const long pxH = std::lround(box.visibleHeight * box.scale);
  m.isTablet = pxW >= 1024 || pxH >= 1024;
  m.GUIScale = m.isTablet ? 0.7f : 1.0f;
  m.diffHeight = box.visibleHeight > 580 ? 80 : 60;
  return m;
}

namespace {
// The alert window's look comes from the theme folder; missing entries keep the defaults.
void loadAlertTheme(AppState& s) {
  engine::DialogTheme& theme = s.alertTheme;
  const std::string folder = "themes/theme_5/";
  theme.window = folder + "window.png";
  theme.titlebar = folder + "titlebar.png";
  theme.button = folder + "button.png";
  theme.buttonPressed = folder + "button_pressed.png";
  theme.icons = {{14, folder + "icon14.png"}, {15, folder + "icon15.png"}};
  theme.font = s.myapp.font;
  theme.boldFont = s.myapp.fontBold;

  const auto text = jsonFile(folder + "theme.json", s.services.storage.resourceDir());
  if (!text) return;
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return;
  auto str = [&](const char* key, std::string& out) {
    if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
  };
  str("window", theme.window);
  str("titlebar", theme.titlebar);
  str("button", theme.button);
  str("button_pressed", theme.buttonPressed);
  if (j.contains("icons") && j["icons"].is_object()) {
    for (const auto& [number, path] : j["icons"].items()) {
      int n = 0;
      if (path.is_string() && std::sscanf(number.c_str(), "%d", &n) == 1)
        theme.icons[n] = path.get<std::string>();
    }
  }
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

void onBackKey(AppState& s, const engine::KeyEvent& e) {
  if (e.keyName != "back") return;
  // Press and release each ask; the event stays unhandled so the platform acts on it too.
  s.services.alerts.show(s.text("exit"), s.text("really"), {"OK", "Cancel"},
                         [&s, w = s.life.watch()](int button) {
                           if (!w.expired() && button == 1) s.services.system.exit();
                         });
}

void onAdEvent(AppState& s, const AdEvent& e) {
  if (e.isError) return;
  if (e.phase == "init") {
    s.services.ads.load(AdKind::Banner, s.myapp.bannerUnitID);
    s.services.ads.load(AdKind::Interstitial, s.myapp.interstitialUnitID);
  } else if (e.phase == "loaded" && e.kind == AdKind::Banner) {
    s.services.ads.show(AdKind::Banner);
  }
}

const char* const kSeedFiles[] = {
    "hotnumber1.json",         "coldnumber1.json",        "draw_history_type1.json",
    "draw_history_type2.json", "draw_history_type3.json", "user_fav.json",
    "hitnumbers.json",         "d4statics.json",          "toto_hit_retailer.json"};
}  // namespace

void startup(AppState& s) {
  auto& svc = s.services;
  svc.system.setStatusBarHidden(true);
  loadAlertTheme(s);

  s.myapp.ox = s.metrics.ox;
  s.myapp.oy = s.metrics.oy;
  s.myapp.ads = &svc.ads;
  s.myapp.appID = settings::kAppId;
  s.myapp.bannerUnitID = settings::kBannerUnitId;
  s.myapp.interstitialUnitID = settings::kInterstitialUnitId;
  s.myapp.ShowAlert = [&s](const std::string& message) { ShowAlert(s, message); };
  s.tables = SharedTables{};

  svc.system.setAmbientAudio();

  s.runtime.onKey([&s](const engine::KeyEvent& e) { onBackKey(s, e); }, s.life.watch());

  s.myapp.loc_lang = svc.locale.preferredLanguage();
  svc.console.print(" loc_lang :\t" + s.myapp.loc_lang);
  s.lang = languageFor(s.myapp.loc_lang);
  s.fonts.setLanguage(s.lang);

  svc.ads.init(s.myapp.appID, /*testMode=*/false, [&s, w = s.life.watch()](const AdEvent& e) {
    if (!w.expired()) onAdEvent(s, e);
  });

  for (const char* name : kSeedFiles) setup_FILE(svc.storage, name);

  if (auto hot = readRecordList("hotnumber1.json", s.documents())) s.myapp.hotnumber1 = hot;
  if (auto cold = readRecordList("coldnumber1.json", s.documents())) s.myapp.coldnumber1 = cold;

  registerScenes(s);
  s.composer->gotoScene("scene_play");
}

}  // namespace pollora
