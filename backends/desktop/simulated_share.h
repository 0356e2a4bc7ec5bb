#pragma once
#include "engine/lifetime.h"
#include "engine/platform/services.h"
#include "engine/runtime.h"

namespace backends::desktop {

// The share sheet of a desktop: absent unless made available (--share available), and then it
// reports back as a sheet that the user completed.
class SimulatedShare : public engine::platform::Share {
 public:
  SimulatedShare(engine::Runtime& runtime, bool available)
      : runtime_(runtime), available_(available) {}
  bool isAvailable(engine::platform::ShareService) const override { return available_; }
  void show(engine::platform::ShareService service,
            const std::vector<engine::platform::ShareItem>& items, engine::Box anchor,
            std::function<void(const engine::platform::ShareReport&)> listener) override;

 private:
  engine::Runtime& runtime_;
  bool available_;
  engine::Lifetime life_;
};

}  // namespace backends::desktop
