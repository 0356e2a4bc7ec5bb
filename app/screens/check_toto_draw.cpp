// The TOTO check overlay: the checking screen's TOTO picks against every stored TOTO draw, with
// the TOTO pad hidden once the overlay is in.
#include "app/ui/check_overlay.h"

namespace pollora {

namespace {
class CheckTotoDraw : public CheckOverlay {
 public:
  explicit CheckTotoDraw(AppContext& ctx) : CheckOverlay(ctx, Game::Toto) {}

 private:
  // The picks as they were when the check was pressed: every row shows the same pick, whatever
  // a shake does to the pad meanwhile.
  void willShow() override { checkPicks(args().picks); }
  void didShow() override { hidePad(kTotoPadLayer); }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx) {
  return std::make_unique<CheckTotoDraw>(ctx);
}

}  // namespace pollora
