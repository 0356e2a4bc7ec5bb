#include "app/check_overlay.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// The TOTO check: every stored TOTO draw, its winning numbers that the pad's picks hold lit.
class CheckTotoDraw : public TotoCheckOverlay {
 public:
  using TotoCheckOverlay::TotoCheckOverlay;

  void show(engine::Phase phase, const engine::SceneParams&) override {
    if (phase == engine::Phase::Will) {
      // The picks as they were when the check was pressed: every row shows the same pick,
      // whatever a shake does to the pad meanwhile.
      checkAgainst(totoPicks(ctx.lucky_no));
      return;
    }
    // Once the cross-fade is over.
    hidePad(ctx.red_group);
    listDraws();
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx) {
  return std::make_unique<CheckTotoDraw>(ctx);
}

}  // namespace pollora
