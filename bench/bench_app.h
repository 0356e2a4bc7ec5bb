#pragma once
// The app as the benchmarks drive it: past its loading scene over the built seed files and the
// files a benchmark plants, on recording services that answer no request.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/ui/app_context.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "build_settings.h"
#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/widgets/table_view.h"
#include "tests/support/display_tree.h"

namespace bench {

namespace fs = std::filesystem;

// A documents folder of this process's own, so that benchmarks run at the same time elsewhere
// never empty each other's.
inline fs::path scratchFolder(const std::string& name) {
  return fs::temp_directory_path() / ("pollora-bench-" + name + "-" + std::to_string(::getpid()));
}

// The wall time of one call of `work`, in milliseconds, for benchmarks that take two kinds of
// work in turn and compare them.
template <class Work>
double msOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A TOTO history of `draws` draws, every number a JSON number from 1 to 45.
inline std::string totoHistory(int draws) {
  nlohmann::json list = nlohmann::json::array();
  for (int d = 0; d < draws; ++d) {
    nlohmann::json r = {{"draw_no", std::to_string(100000 + d)}, {"draw_date", "Mon, 21 Dec 2026"}};
    for (int i = 1; i <= 7; ++i) r["no" + std::to_string(i)] = (d * 7 + i * 6) % 45 + 1;
    list.push_back(std::move(r));
  }
  return list.dump();
}

inline pollora::engine::platform::DeviceInfo phone() {
  return {"iPhone", pollora::engine::platform::Platform::Ios, 640, 1136, false};
}

inline pollora::engine::platform::DeviceInfo deviceNamed(const std::string& name) {
  std::string error;
  return *backends::desktop::deviceFor(name, error);
}

// The node named `name` inside a node, hidden or not.
using pollora::testing::findInside;

// The first list among a scene's own nodes.
inline pollora::engine::TableView* firstTable(pollora::engine::Scene& scene) {
  for (auto* child : scene.view().children())
    if (auto* t = dynamic_cast<pollora::engine::TableView*>(child)) return t;
  return nullptr;
}

// A documents folder emptied and given `files` (name to text) before the app sees it, removed
// when done.
struct Documents {
  Documents(fs::path p, const std::map<std::string, std::string>& files) : path(std::move(p)) {
    fs::remove_all(path);
    fs::create_directories(path);
    for (const auto& [name, text] : files) std::ofstream(path / name) << text;
  }
  ~Documents() { fs::remove_all(path); }
  fs::path path;
};

struct LoadedApp {
  // `name` tells the benchmark's documents folder from the others'; `fonts` measures the texts
  // (monospace when none is given).
  // `loadedMs`: how long the clock runs after start-up (past the loading scene by default).
  explicit LoadedApp(const std::string& name, const std::map<std::string, std::string>& files = {},
                     pollora::engine::platform::DeviceInfo device = phone(),
                     pollora::engine::FontService* fonts = nullptr, double loadedMs = 2600)
      : docs(scratchFolder(name), files),
        platform(runtime, device, "en-US", docs.path, pollora::settings::kResourceDir),
        app(runtime, platform.services(), fonts ? *fonts : monospace, 1, "http://127.0.0.1:1") {
    app.start();
    if (loadedMs > 0) app.runtime().advance(loadedMs);
  }

  pollora::engine::Scene& current() { return *app.composer().current(); }
  // A finger down and up at the node's centre.
  void tap(const pollora::engine::DisplayObject& node) {
    const pollora::engine::Box b = node.worldBounds();
    const pollora::engine::Vec2 centre{b.x + b.w / 2, b.y + b.h / 2};
    app.stage().touch(pollora::engine::TouchPhase::Began, centre);
    app.stage().touch(pollora::engine::TouchPhase::Ended, centre);
  }

  Documents docs;
  pollora::engine::Runtime runtime;
  pollora::engine::MonospaceFonts monospace;
  pollora::engine::RecordingRenderer renderer;
  backends::headless::RecordingPlatform platform;
  pollora::App app;
};

}  // namespace bench
