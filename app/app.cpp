/*
 * Builds the shared context and hands out references to its parts. Construction measures the
 * screen, sizes the stage from the result and puts the composer on the stage's scene layer.
 * start() is a separate step, which passes the finished context on to the start-up. The context
 * belongs to the App, so references to what it owns end with it.
 */
#include "app/app.h"

#include "app/config.h"
#include "app/logic/translations.h"
#include "app/main.h"
#include "app/scene_play.h"
#include "app/ui/app_context.h"
#include "build_settings.h"

namespace pollora {

AppContext::AppContext(engine::Runtime& runtime, services::AppServices services,
                       engine::FontService& fonts, uint32_t seed, std::string base)
    : services(services),
      fonts(fonts),
      resultBase(base.empty() ? settings::kResultBase : std::move(base)),
      runtime(runtime),
      rng(seed) {
  // The content area is fixed before anything else of the app runs.
  const ContentArea area = contentAreaFor(services.device);
  metrics = screenMetrics(area, services.device.pixelWidth, services.device.pixelHeight);
  stage = std::make_unique<engine::Stage>(runtime, fonts, engine::Vec2{metrics.W, metrics.H});
  // Comes after the stage, whose scene layer it is given.
  composer = std::make_unique<engine::Composer>(runtime, stage->sceneLayer());
}

App::App(engine::Runtime& runtime, services::AppServices services, engine::FontService& fonts,
         uint32_t seed, std::string resultBase)
    : context_(
          std::make_unique<AppContext>(runtime, services, fonts, seed, std::move(resultBase))) {}

// Defined here because app.h only forward-declares AppContext, and unique_ptr needs the complete
// type to delete it.
App::~App() = default;

void App::start() {
  startup(*context_);
}

engine::Runtime& App::runtime() {
  return context_->runtime;
}
engine::Stage& App::stage() {
  return *context_->stage;
}
engine::Composer& App::composer() {
  return *context_->composer;
}
const ScreenMetrics& App::metrics() const {
  return context_->metrics;
}
double App::loadingMs() const {
  return kLoadingMs;
}
Language App::lang() const {
  return context_->lang;
}
AppContext& App::context() {
  return *context_;
}

}  // namespace pollora
