#include "app/app.h"

#include "app/app_state.h"
#include "app/config.h"
#include "app/main.h"
#include "app/translations.h"
#include "build_settings.h"

namespace pollora {

AppState::AppState(engine::platform::Services services, engine::FontService& fonts, uint32_t seed,
                   std::string base)
    : services(services),
      fonts(fonts),
      resultBase(base.empty() ? settings::kResultBase : std::move(base)),
      rng(seed) {
  // The content area is fixed before anything else of the app runs.
  const ContentArea area = contentAreaFor(services.device);
  metrics = screenMetrics(area, services.device.pixelWidth, services.device.pixelHeight);
  stage = std::make_unique<engine::Stage>(runtime, fonts, engine::Vec2{metrics.W, metrics.H});
  composer = std::make_unique<engine::Composer>(runtime, stage->sceneLayer());
}

const std::string& AppState::text(std::string_view key) const {
  return translate(key, lang);
}

App::App(engine::platform::Services services, engine::FontService& fonts, uint32_t seed,
         std::string resultBase)
    : state_(std::make_unique<AppState>(services, fonts, seed, std::move(resultBase))) {}

App::~App() = default;

void App::start() {
  startup(*state_);
}

engine::Runtime& App::runtime() {
  return state_->runtime;
}
engine::Stage& App::stage() {
  return *state_->stage;
}
engine::Composer& App::composer() {
  return *state_->composer;
}
const ScreenMetrics& App::metrics() const {
  return state_->metrics;
}
const std::string& App::lang() const {
  return state_->lang;
}
AppState& App::state() {
  return *state_;
}

}  // namespace pollora
