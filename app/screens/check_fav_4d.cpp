// The favourite 4D check overlay: a saved 4D number against every stored 4D draw.
#include "app/ui/check_overlay.h"

namespace pollora {

namespace {
class CheckFav4d : public CheckOverlay {
 public:
  explicit CheckFav4d(AppContext& ctx) : CheckOverlay(ctx, Game::FourD) {}

 private:
  void willShow() override { checkNumber(args().number); }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx) {
  return std::make_unique<CheckFav4d>(ctx);
}

}  // namespace pollora
