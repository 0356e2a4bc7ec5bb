/*
 * Acts as a share sheet that succeeds at once: with sharing available and a listener given, show()
 * builds a report of a sent share and hands it over through a zero-delay runtime task tied to this
 * object's lifetime.
 */
#include "backends/desktop/simulated_share.h"

namespace backends::desktop {

using pollora::services::ShareReport;
using pollora::services::ShareService;

void SimulatedShare::show(ShareService service, const std::vector<pollora::services::ShareItem>&,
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
