#include "backends/desktop/simulated_share.h"

namespace backends::desktop {

using pollora::engine::platform::ShareReport;
using pollora::engine::platform::ShareService;

void SimulatedShare::show(ShareService service,
                          const std::vector<pollora::engine::platform::ShareItem>&,
                          pollora::engine::Box, std::function<void(const ShareReport&)> listener) {
  if (!available_ || !listener) return;
  ShareReport report;
  report.name = service == ShareService::Activity ? "activityPopup" : "popup";
  report.type = std::string(shareServiceName(service));
  report.action = "sent";
  if (service == ShareService::Activity) report.activity = "desktop";
  runtime_.after(
      0, [listener = std::move(listener), report] { listener(report); }, life_.watch());
}

}  // namespace backends::desktop
