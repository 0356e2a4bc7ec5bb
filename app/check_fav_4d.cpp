#include "app/check_overlay.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// A saved 4D favourite against every stored 4D draw: in each row the first number that equals
// the favourite is lit.
class CheckFav4d : public FourDCheckOverlay {
 public:
  using FourDCheckOverlay::FourDCheckOverlay;

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      checkAgainst(params, "lucky_no");
      return;
    }
    // Once the cross-fade is over.
    listDraws();
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx) {
  return std::make_unique<CheckFav4d>(ctx);
}

}  // namespace pollora
