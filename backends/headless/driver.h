#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backends/headless/recording_services.h"
#include "backends/headless/tree_query.h"
#include "pollora/engine/composer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace backends::headless {

// The screen metrics as the dump reports them.
struct ScreenFacts {
  float width = 320, height = 480, ox = 0, oy = 0;
  bool isTablet = false;
  float diffHeight = 60;
};

// The app as the driver works it.
struct DriverApp {
  pollora::engine::Runtime& runtime;
  pollora::engine::Stage& stage;
  pollora::engine::Composer& composer;
  std::function<std::string()> lang;
  ScreenFacts screen;
  // How long the app shows its loading scene before its first screen.
  double loadingMs = 0;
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
  // Lets finished transfers' answers through to the app (true) or holds them (false), where the
  // network answers between frames whatever the driver does (a browser's): held but in
  // `downloads`.
  std::function<void(bool through)> answers = {};
  // Whatever covers the stage (a full-screen advert) may take a touch; true when it did.
  std::function<bool(pollora::engine::TouchPhase)> interceptTouch = {};
  // True while something covers the whole stage (a full-screen advert).
  std::function<bool()> covered = {};
  // Writes a PNG of the whole screen at device pixels; false with `error` set on failure.
  std::function<bool(const std::filesystem::path&, std::string& error)> screenshot = {};
};

// One script line, read but not yet run.
struct Command {
  enum class Kind {
    Nothing,  // a blank line or a comment
    Wait,
    Downloads,
    Tap,
    Press,
    Release,
    Drag,
    Key,
    Shake,
    Answer,
    Dump,
    Screenshot
  };
  Kind kind = Kind::Nothing;
  double ms = 0;                   // wait, drag
  pollora::engine::Vec2 from, to;  // drag
  std::vector<Target> readings;    // tap, press, release: the readings of the target, tried in turn
  std::string text;                // key: its name; dump, screenshot: the file
  bool down = true, up = true;     // key
  int button = 0;                  // answer
};

// Reads one script line; nothing, with `error` set, when it is not a command the driver runs.
// Times go from 0 to Driver::kMaxMs and coordinates within +/- Driver::kMaxPoints, so every
// command ends in bounded time.
std::optional<Command> parseCommand(std::string_view line, std::string& error);

// Works the app as a person works the phone, one script command at a time; time moves only by
// `wait`, network answers arrive only in `downloads`.
class Driver {
 public:
  static constexpr int kDownloadsLimitMs = 10000;
  static constexpr double kDragMs = 300;
  // After the loading scene, a few frames for the first screen to come on.
  static constexpr double kAfterLoadingMs = 100;
  static constexpr double kSettleMs = 500;
  // Ten minutes of the virtual clock at most in one command.
  static constexpr double kMaxMs = 600000;
  static constexpr double kMaxPoints = 100000;

  Driver(DriverApp app, DriverPlatform platform, std::ostream& out, std::ostream& err,
         NodeReaders readers = defaultReaders());

  // Runs one line of a script; the error text, or empty when it went well.
  std::string run(const std::string& line);
  // Runs one command as read by parseCommand; the error text, or empty.
  std::string run(const Command& c);
  // Runs every line of `in` (ScriptRunner). The first failing line prints "script error: ..."
  // and gives 1; so does a line longer than kMaxScriptLine bytes, before any more of it is read.
  static constexpr size_t kMaxScriptLine = 1 << 20;
  int runScript(std::istream& in);
  // `downloads` in steps, for a caller that cannot wait in place: begun, then looked at until
  // it is over (every transfer done and handled, or kDownloadsLimitMs of real time gone, said
  // on `err`). downloads() is the two with waitForNetwork() between looks.
  void beginDownloads();
  bool downloadsOver();
  // Gives the network a little time to move (kNetworkWaitMs at most).
  void waitForNetwork();
  static constexpr int kNetworkWaitMs = 50;
  // Lets the app's loading scene run out and its first screen come on.
  void waitForLoading();
  // Start-up and loading, then tab1.png, tab2.png ... in `dir`, one for each tab of the tab bar
  // (the screen once when there is none); the error text or empty.
  std::string screenshots(const std::filesystem::path& dir);

  nlohmann::ordered_json dump() const;

 private:
  std::string execute(const Command& c);
  std::string touch(const Command& c, bool began, bool ended);
  std::string locate(const std::vector<Target>& readings, pollora::engine::Vec2& at);
  void send(pollora::engine::TouchPhase phase, pollora::engine::Vec2 at);
  void downloads();
  // The tabs of the tab bar on the stage, left to right; none without a bar.
  std::vector<const pollora::engine::DisplayObject*> tabs() const;

  DriverApp app_;
  DriverPlatform platform_;
  std::ostream& out_;
  std::ostream& err_;
  NodeReaders readers_;
  std::optional<std::chrono::steady_clock::time_point> downloadsSince_;
};

}  // namespace backends::headless
