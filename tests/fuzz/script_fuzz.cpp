// Driver scripts from any bytes: every line is read; the commands that neither move time nor
// write files run against a small stage.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "backends/headless/driver.h"
#include "pollora/engine/recording_renderer.h"

namespace {

using backends::headless::Command;

// Aborts instead of asserting, so a broken promise stops the fuzzer as a crash even when NDEBUG is
// defined.
void check(bool ok) {
  if (!ok) std::abort();
}

// Members are built in the order they are declared and destroyed in reverse, so the runtime, fonts
// and stage must stay above what is built on them, with the driver last. The constructor body runs
// after all of them exist.
struct Stage {
  Stage() {
    auto& ok = stage.root().add<pollora::engine::ImageButton>(fonts, "button/ok.png",
                                                              "button/ok_ovr.png", 100, 40);
    ok.name = "ok";
    ok.setLabel("OK", pollora::engine::TextStyle{"Droid Sans", 14});
    ok.setPosition(160, 100);
    // The handler keeps this object's address, so a Stage must stay where it was built.
    ok.onRelease = [this](pollora::engine::ImageButton&) {
      platform.alerts.show("Exit", "Really?", {"OK", "Cancel"}, [](int) {});
    };
    stage.root()
        .add<pollora::engine::Text>(fonts, "Hello", pollora::engine::TextStyle{"Droid Sans", 14})
        .name = "hello";
  }
  pollora::engine::Runtime runtime;
  pollora::engine::MonospaceFonts fonts;
  pollora::engine::Stage stage{runtime, fonts, {320, 480}};
  pollora::engine::Composer composer{runtime, stage.sceneLayer()};
  backends::headless::RecordingPlatform platform{
      runtime, {}, "en-US", "/nonexistent", "/nonexistent"};
  std::ostringstream out, err;
  backends::headless::Driver driver{
      {runtime, stage, composer, [] { return std::string("en"); }, {}},
      {platform.http, platform.alerts, platform.ads, platform.share, platform.haptics,
       platform.system, platform.console},
      out,
      err};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A stage of its own for each input, so one input never depends on the one before.
  Stage s;
  // The explicit size keeps zero bytes in the script instead of ending it at the first.
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    std::string error;
    const auto c = backends::headless::parseCommand(line, error);
    // A line gives either a command or an error text, never both and never neither.
    check(c.has_value() == error.empty());
    if (!c) continue;
    check(c->ms >= 0 && c->ms <= backends::headless::Driver::kMaxMs);
    for (const auto& t : c->readings) check(t.nth >= 1);
    switch (c->kind) {
      case Command::Kind::Tap:
      case Command::Kind::Press:
      case Command::Kind::Release:
      case Command::Kind::Key:
      case Command::Kind::Shake:
      case Command::Kind::Answer:
        // The driver is handed the raw line, not the parsed command.
        s.driver.run(line);
        break;
      case Command::Kind::Dump:
        // A dump with a text other than "-" is only parsed, which keeps files from being written.
        if (c->text == "-") s.driver.run(line);
        break;
      default:
        break;
    }
  }
  return 0;
}
