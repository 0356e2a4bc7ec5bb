#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/ui/app_context.h"
#include "app/ui/check_overlay.h"
#include "backends/headless/recording_services.h"
#include "pollora/engine/display.h"
#include "pollora/engine/recording_renderer.h"
#include "sample_files.h"
#include "temp_folder.h"

namespace pollora::testing {

namespace fs = std::filesystem;

struct HarnessOptions {
  pollora::engine::platform::DeviceInfo device{"iPhone", pollora::engine::platform::Platform::Ios,
                                               640, 1136, false};
  std::string locale = "en-US";
  std::map<std::string, std::string> seeds = defaultSeeds();
  uint32_t seed = 1;
  // A real HTTP client to answer the requests, posting to `runtime`; without one the test
  // answers them itself.
  pollora::engine::platform::Http* http = nullptr;
  // The runtime the app and `http` share; the harness makes its own when none is given.
  pollora::engine::Runtime* runtime = nullptr;
  std::string resultBase = "http://results.test";
  // The storage the app is given instead of the documents folder's own, made on the harness's
  // runtime and folders (documents kept elsewhere, as a browser keeps them).
  std::function<std::unique_ptr<pollora::engine::platform::Storage>(
      pollora::engine::Runtime&, const fs::path& documents, const fs::path& resources)>
      storage = nullptr;
};

// The app on a virtual clock with recording services, a temporary documents folder and a
// resource folder holding the given seeds.
class AppHarness {
 public:
  explicit AppHarness(HarnessOptions o = {})
      : rt_(o.runtime ? *o.runtime : ownRuntime_),
        platform(rt_, o.device, o.locale, dir.path() / "documents", dir.path() / "resources",
                 o.http) {
    fs::create_directories(dir.path() / "documents");
    for (const auto& [name, text] : o.seeds) writeText(dir.path() / "resources" / name, text);
    if (o.storage) storage = o.storage(rt_, documents(), resources());
    app = std::make_unique<App>(rt_, services(platform.services()), fonts, o.seed, o.resultBase);
  }

  AppContext& context() { return app->context(); }
  pollora::engine::Runtime& runtime() { return rt_; }
  fs::path documents() const { return dir.path() / "documents"; }
  fs::path resources() const { return dir.path() / "resources"; }

  void start() { app->start(); }
  // Start-up, then the loading scene's time and a few frames for the first screen.
  void startAndLoad() {
    start();
    runtime().advance(app->loadingMs() + 100);
  }
  void wait(double ms) { runtime().advance(ms); }

  // Opens a screen directly, as its tab would without the advert chance; the current scene is
  // left and discarded.
  void open(const std::string& scene) {
    app->composer().gotoScene(scene);
    runtime().pump();
  }
  // Opens a check overlay over the current screen with what it checks, at once (no cross-fade).
  void openOverlay(const std::string& overlay, const pollora::CheckArgs& args = {}) {
    pollora::openCheck(context(), overlay, args, pollora::engine::Effect::None, 0);
    runtime().pump();
  }
  pollora::engine::Scene* current() { return app->composer().current(); }

  void tap(pollora::engine::Vec2 p) {
    app->stage().touch(pollora::engine::TouchPhase::Began, p);
    app->stage().touch(pollora::engine::TouchPhase::Ended, p);
    runtime().pump();
  }
  void tap(const pollora::engine::DisplayObject& o) {
    const auto b = o.worldBounds();
    tap({b.x + b.w / 2, b.y + b.h / 2});
  }

  pollora::engine::DisplayObject* find(const std::string& name) {
    return find(app->stage().root(), name);
  }
  pollora::engine::Text* text(const std::string& name) {
    return dynamic_cast<pollora::engine::Text*>(find(name));
  }
  // Every visible text shown on the stage, in draw order.
  std::vector<std::string> visibleTexts() {
    std::vector<std::string> out;
    collectTexts(app->stage().root(), out);
    return out;
  }

  TempDir dir;

 private:
  pollora::engine::Runtime ownRuntime_;
  pollora::engine::Runtime& rt_;

 public:
  backends::headless::RecordingPlatform platform;
  std::unique_ptr<pollora::engine::platform::Storage> storage;
  pollora::engine::MonospaceFonts fonts;
  std::unique_ptr<App> app;

 private:
  pollora::services::AppServices services(const pollora::services::AppServices& s) {
    if (!storage) return s;
    return {{s.device, s.locale, *storage, s.http, s.alerts, s.haptics, s.system, s.console},
            s.ads,
            s.share};
  }
  static pollora::engine::DisplayObject* find(pollora::engine::DisplayObject& node,
                                              const std::string& name) {
    if (node.name == name && node.visibleInTree()) return &node;
    if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
      for (auto* c : g->children())
        if (auto* hit = find(*c, name)) return hit;
    return nullptr;
  }
  static void collectTexts(pollora::engine::DisplayObject& node, std::vector<std::string>& out) {
    if (!node.isVisible) return;
    if (auto* t = dynamic_cast<pollora::engine::Text*>(&node)) out.push_back(t->text());
    if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
      for (auto* c : g->children()) collectTexts(*c, out);
  }
};

}  // namespace pollora::testing
