#include "app/show_alert.h"

#include "app/app_state.h"

namespace pollora {

void ShowAlert(AppState& s, const std::string& message) {
  (void)s;
  (void)message;
}

}  // namespace pollora
