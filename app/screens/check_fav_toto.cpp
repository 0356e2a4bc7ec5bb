// The favourite TOTO check overlay: a saved TOTO favourite's numbers against every stored TOTO
// draw.
#include "app/logic/favourite_list.h"
#include "app/ui/check_overlay.h"

namespace pollora {

namespace {
class CheckFavToto : public CheckOverlay {
 public:
  explicit CheckFavToto(AppContext& ctx) : CheckOverlay(ctx, Game::Toto) {}

 private:
  // The favourite as the list holds it once the overlay is in; a position the list does not
  // hold checks no numbers.
  void didShow() override {
    const Favourite* fav = ctx.lists.favourite_draw.at(args().favourite);
    checkPicks(fav ? fav->numberSet() : TotoPicks());
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx) {
  return std::make_unique<CheckFavToto>(ctx);
}

}  // namespace pollora
