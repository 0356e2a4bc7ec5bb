#pragma once
#include <nlohmann/json.hpp>
#include <random>

#include "app/app.h"
#include "app/myapp.h"
#include "app/records.h"
#include "engine/widgets/dialog_window.h"

namespace pollora {

// The tables every screen reads; the downloads replace the lists whole, only the favourites
// are edited in place.
struct SharedTables {
  RecordListPtr draw_history_type1 = RecordList::empty();  // 4D draws
  RecordListPtr draw_history_type2 = RecordList::empty();  // TOTO draws
  RecordListPtr draw_history_type3 = RecordList::empty();  // Sweep draws
  RecordListPtr hitnumbers = RecordList::empty();
  RecordListPtr toto_hit_retailer = RecordList::empty();
  nlohmann::json favourite_draw = nlohmann::json::array();
};

// Everything the app holds for the whole run.
struct AppState {
  AppState(engine::platform::Services services, engine::FontService& fonts, uint32_t seed,
           std::string resultBase);

  engine::platform::Services services;
  engine::FontService& fonts;
  std::string resultBase;
  ScreenMetrics metrics;
  engine::Runtime runtime;
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Composer> composer;
  MyApp myapp;
  SharedTables tables;
  std::string lang = "en";
  engine::DialogTheme alertTheme;
  // The app's one random generator, seeded once.
  std::mt19937 rng;
  engine::Lifetime life;

  const std::string& text(std::string_view key) const;
  std::filesystem::path documents() const { return services.storage.documentsDir(); }
};

}  // namespace pollora
