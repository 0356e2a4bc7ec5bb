#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "backends/headless/recording_services.h"
#include "backends/headless/tree_query.h"
#include "engine/composer.h"
#include "engine/runtime.h"
#include "engine/stage.h"

namespace backends::headless {

// The screen metrics as the dump reports them.
struct ScreenFacts {
  float width = 320, height = 480, ox = 0, oy = 0;
  bool isTablet = false;
  float diffHeight = 60;
};

// The app as the driver works it.
struct DriverApp {
  engine::Runtime& runtime;
  engine::Stage& stage;
  engine::Composer& composer;
  std::function<std::string()> lang;
  ScreenFacts screen;
};

// What the platform was asked, and the parts of it that the driver moves.
struct DriverPlatform {
  RecordingHttp& http;
  RecordingAlerts& alerts;
  RecordingAds& ads;
  RecordingShare& share;
  RecordingHaptics& haptics;
  RecordingSystem& system;
  RecordingConsole& console;
  // Moves real transfers on, waiting at most `ms` for the network.
  std::function<void(int ms)> network = {};
  // Whatever covers the stage (a full-screen advert) may take a touch; true when it did.
  std::function<bool(engine::TouchPhase)> interceptTouch = {};
  // True while something covers the whole stage (a full-screen advert).
  std::function<bool()> covered = {};
  // Writes a PNG of the whole screen at device pixels; false with `error` set on failure.
  std::function<bool(const std::filesystem::path&, std::string& error)> screenshot = {};
};

// Works the app as a person works the phone, one script command at a time; time moves only by
// `wait`, network answers arrive only in `downloads`.
class Driver {
 public:
  static constexpr int kDownloadsLimitMs = 10000;
  static constexpr double kDragMs = 300;
  static constexpr double kLoadingMs = 2600;
  static constexpr double kSettleMs = 500;

  Driver(DriverApp app, DriverPlatform platform, std::ostream& out, std::ostream& err,
         NodeReaders readers = defaultReaders());

  // Runs one line of a script; the error text, or empty when it went well.
  std::string run(const std::string& line);
  // Runs every line of `in`. The first failing line prints "script error: ..." and gives 1.
  int runScript(std::istream& in);
  // Start-up and loading, then tab1.png ... tab6.png in `dir`; the error text or empty.
  std::string screenshots(const std::filesystem::path& dir);

  nlohmann::ordered_json dump() const;

 private:
  std::string touch(engine::TouchPhase phase, const std::string& targetText, bool began,
                    bool ended);
  std::string locate(const std::string& targetText, engine::Vec2& at);
  void send(engine::TouchPhase phase, engine::Vec2 at);
  void downloads();
  std::optional<engine::Vec2> tabCentre(int k) const;

  DriverApp app_;
  DriverPlatform platform_;
  std::ostream& out_;
  std::ostream& err_;
  NodeReaders readers_;
};

}  // namespace backends::headless
