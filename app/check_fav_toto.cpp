#include <cstdint>

#include "app/check_overlay.h"
#include "app/favourite_list.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// A saved TOTO favourite against every stored TOTO draw: in each row the winning numbers that
// are among the favourite's six are lit, the additional number never.
class CheckFavToto : public TotoCheckOverlay {
 public:
  using TotoCheckOverlay::TotoCheckOverlay;

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      const auto it = params.find("draw_id");
      // A position that is no whole number, or none the list holds, checks no numbers.
      const long long id = it != params.end() && it->is_number_integer() ? it->get<long long>() : 0;
      drawId_ = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
      return;
    }
    // Once the cross-fade is over.
    const Favourite* fav = ctx.lists.favourite_draw.at(drawId_);
    checkAgainst(fav ? fav->numberSet() : TotoPicks());
    listDraws();
  }

 private:
  int drawId_ = 0;
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx) {
  return std::make_unique<CheckFavToto>(ctx);
}

}  // namespace pollora
