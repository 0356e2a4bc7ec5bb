#include "app/check_overlay.h"
#include "app/draw_rows.h"
#include "app/match_4d.h"
#include "app/screen_registry.h"

namespace pollora {

namespace {
// The 4D check: every stored 4D draw, the first of its numbers that equals the pick lit.
class Check4dDraw : public CheckOverlay {
 public:
  explicit Check4dDraw(AppContext& ctx) : CheckOverlay(ctx, k4dRowHeight) {}

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      // A pick that is not a text matches nothing.
      auto it = params.find("fav_number");
      pick_ = it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
      padHidden_.hide(ctx.d3group);
      return;
    }
    // Once the cross-fade is over: one row per draw the history holds now.
    fill(ctx.lists.draw_history_type1->size());
  }

  void hide(engine::Phase phase) override {
    if (phase == engine::Phase::Did) padHidden_.restore();
  }

 private:
  void drawRow(engine::TableRow& row) override {
    // The draw at the row's position in the history as it is now; a shorter history that
    // replaced it meanwhile gives an empty row.
    const auto draw = ctx.lists.draw_history_type1->at(static_cast<size_t>(row.index() - 1));
    FourDRow fourD = add4dRow(ctx, row, draw, {.width = width()});
    if (auto field = first4dMatch(draw, pick_)) light4d(fourD, *field);
  }

  std::string pick_;
  PadHidden padHidden_;
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx) {
  return std::make_unique<Check4dDraw>(ctx);
}

}  // namespace pollora
