// The 4D check overlay: the checking screen's 4D number against every stored 4D draw, with the
// 4D pad hidden while it is open.
#include "app/ui/check_overlay.h"

namespace pollora {

namespace {
class Check4dDraw : public CheckOverlay {
 public:
  explicit Check4dDraw(AppContext& ctx) : CheckOverlay(ctx, Game::FourD) {}

 private:
  void willShow() override {
    checkNumber(args().number);
    hidePad(kFourDPadLayer);
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx) {
  return std::make_unique<Check4dDraw>(ctx);
}

}  // namespace pollora
