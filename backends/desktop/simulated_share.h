#pragma once
#include "backends/headless/recording_services.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"

namespace backends::desktop {

// The share sheet of a desktop: absent unless made available, and then it records what it is
// given and reports back, as a sheet that the user completed.
class SimulatedShare : public headless::RecordingShare {
 public:
  void attach(engine::Runtime& runtime) { runtime_ = &runtime; }
  void makeAvailable() {
    available[engine::platform::ShareService::Social] = true;
    available[engine::platform::ShareService::Activity] = true;
  }
  void show(engine::platform::ShareService service,
            const std::vector<engine::platform::ShareItem>& items, engine::Box anchor,
            std::function<void(const engine::platform::ShareReport&)> listener) override;

 private:
  engine::Runtime* runtime_ = nullptr;
  engine::Lifetime life_;
};

// Vibration that a desktop cannot do: counted, and told to `log` when there is one.
class LoggedHaptics : public headless::RecordingHaptics {
 public:
  void vibrate() override {
    RecordingHaptics::vibrate();
    if (log) log("vibrate");
  }
  std::function<void(const std::string&)> log;
};

}  // namespace backends::desktop
