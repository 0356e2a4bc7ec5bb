#include "app/check_overlay.h"
#include "app/draw_rows.h"
#include "app/match_4d.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// A saved 4D favourite against every stored 4D draw: in each row the first number that equals
// the favourite is lit.
class CheckFav4d : public CheckOverlay {
 public:
  explicit CheckFav4d(AppContext& ctx) : CheckOverlay(ctx, k4dRowHeight) {}

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      // A favourite held as anything but a text matches nothing.
      const auto it = params.find("lucky_no");
      luckyNo_ = it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
      return;
    }
    // Once the cross-fade is over: one row per draw the history holds now.
    fill(ctx.lists.draw_history_type1->size());
  }

 private:
  void drawRow(engine::TableRow& row) override {
    const auto draw = ctx.lists.draw_history_type1->at(static_cast<size_t>(row.index() - 1));
    FourDRow fourD = add4dRow(ctx, row, draw, {.width = width()});
    if (auto field = first4dMatch(draw, luckyNo_)) light4d(fourD, *field);
  }

  std::string luckyNo_;
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx) {
  return std::make_unique<CheckFav4d>(ctx);
}

}  // namespace pollora
