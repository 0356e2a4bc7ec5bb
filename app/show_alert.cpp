#include "app/show_alert.h"

#include "app/app_state.h"
#include "engine/widgets/dialog_window.h"

namespace pollora {

void ShowAlert(AppState& s, const std::string& message) {
  const auto& m = s.metrics;
  const engine::Box screen{-m.ox, -m.oy, m.visibleWidth, m.visibleHeight};
  engine::DialogContent content{"Drawvane", 14, message, "Okay", 15};
  // Added last to the stage: above every screen, the tab bar and the pads.
  auto& window = s.stage->root().add<engine::DialogWindow>(
      s.fonts, s.alertTheme, content, 0.65f * m.visibleWidth, screen, m.GUIScale);
  window.name = "alert_window";
  window.onButtonRelease = [](engine::DialogWindow& w) { w.close(); };
}

}  // namespace pollora
