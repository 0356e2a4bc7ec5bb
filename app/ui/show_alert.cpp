#include "app/ui/app_context.h"
#include "pollora/engine/widgets/dialog_window.h"

namespace pollora {

void AppContext::ShowAlert(const std::string& message) {
  const auto& m = metrics;
  const engine::Box screen{-m.ox, -m.oy, m.visibleWidth, m.visibleHeight};
  engine::DialogContent content{"Drawvane", 14, message, "Okay", 15};
  // Added last to the stage: above every screen, the tab bar and the pads.
  auto& window = stage->root().add<engine::DialogWindow>(
      fonts, alertTheme, content, 0.65f * m.visibleWidth, screen, m.GUIScale);
  window.name = "alert_window";
  window.onButtonRelease = [](engine::DialogWindow& w) { w.close(); };
}

}  // namespace pollora
