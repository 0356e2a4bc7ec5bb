#pragma once
#include <random>

#include "app/app.h"

namespace pollora {

// Everything the app holds for the whole run.
struct AppState {
  AppState(engine::platform::Services services, engine::FontService& fonts, uint32_t seed);

  engine::platform::Services services;
  engine::FontService& fonts;
  ScreenMetrics metrics;
  engine::Runtime runtime;
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Composer> composer;
  std::string lang = "en";
  std::mt19937 rng;
  engine::Lifetime life;
};

}  // namespace pollora
