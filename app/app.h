#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/logic/screen_metrics.h"
#include "app/logic/translations.h"
#include "pollora/engine/composer.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"
#include "pollora/services/app_services.h"

namespace pollora {

struct AppContext;

// Pollora: owns the stage, the scene manager and the shared state on the given runtime; the
// backends feed it input and time and draw its stage.
class App {
 public:
  // `runtime` comes first: the services post their events to it. `resultBase`: the result
  // service's base address; empty for the build setting.
  App(engine::Runtime& runtime, services::AppServices services, engine::FontService& fonts,
      uint32_t seed, std::string resultBase = "");
  ~App();

  // Runs the start-up steps and opens the loading scene.
  void start();

  engine::Runtime& runtime();
  engine::Stage& stage();
  engine::Composer& composer();
  const ScreenMetrics& metrics() const;
  Language lang() const;
  // How long the loading scene shows before the first screen opens.
  double loadingMs() const;
  AppContext& context();

 private:
  std::unique_ptr<AppContext> context_;
};

}  // namespace pollora
