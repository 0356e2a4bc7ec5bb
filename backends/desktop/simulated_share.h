#pragma once
#include "pollora/engine/lifetime.h"
#include "pollora/engine/runtime.h"
#include "pollora/services/share.h"

namespace backends::desktop {

// The share sheet of a desktop: absent unless made available (--share available), and then it
// reports back as a sheet that the user completed.
class SimulatedShare : public pollora::services::Share {
 public:
  SimulatedShare(pollora::engine::Runtime& runtime, bool available)
      : runtime_(runtime), available_(available) {}
  bool isAvailable(pollora::services::ShareService) const override { return available_; }
  void show(pollora::services::ShareService service,
            const std::vector<pollora::services::ShareItem>& items, pollora::engine::Box anchor,
            std::function<void(const pollora::services::ShareReport&)> listener) override;

 private:
  pollora::engine::Runtime& runtime_;
  bool available_;
  pollora::engine::Lifetime life_;
};

}  // namespace backends::desktop
