#include "backends/desktop/simulated_share.h"

namespace backends::desktop {

using engine::platform::ShareReport;

void SimulatedShare::show(const std::string& service,
                          const std::vector<engine::platform::ShareItem>& items, engine::Box anchor,
                          std::function<void(const ShareReport&)> listener) {
  RecordingShare::show(service, items, anchor, listener);
  if (!isAvailable(service) || !listener || !runtime_) return;
  ShareReport report;
  report.name = service == "activity" ? "activityPopup" : "popup";
  report.type = service;
  report.action = "sent";
  if (service == "activity") report.activity = "desktop";
  runtime_->after(
      0, [listener = std::move(listener), report] { listener(report); }, life_.watch());
}

}  // namespace backends::desktop
