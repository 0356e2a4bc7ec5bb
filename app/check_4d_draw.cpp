#include "app/check_overlay.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// The 4D check: every stored 4D draw, the first of its numbers that equals the pick lit.
class Check4dDraw : public FourDCheckOverlay {
 public:
  using FourDCheckOverlay::FourDCheckOverlay;

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      checkAgainst(params, "fav_number");
      hidePad(ctx.d3group);
      return;
    }
    // Once the cross-fade is over.
    listDraws();
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx) {
  return std::make_unique<Check4dDraw>(ctx);
}

}  // namespace pollora
