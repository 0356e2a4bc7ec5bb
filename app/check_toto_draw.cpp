#include "app/check_overlay.h"
#include "app/draw_rows.h"
#include "app/match_toto.h"
#include "app/screen_registry.h"
#include "app/utility.h"

namespace pollora {

namespace {
constexpr float kRowHeight = 50;
constexpr const char* kTotoFile = "draw_history_type2.json";

// The TOTO check: every stored TOTO draw, its winning numbers that the pad's picks hold lit.
class CheckTotoDraw : public CheckOverlay {
 public:
  explicit CheckTotoDraw(AppContext& ctx) : CheckOverlay(ctx, kRowHeight) {}

  void show(engine::Phase phase, const engine::SceneParams&) override {
    if (phase == engine::Phase::Will) {
      // The picks as they were when the check was pressed: every row shows the same pick,
      // whatever a shake does to the pad meanwhile.
      picks_ = totoPicks(ctx.lucky_no);
      return;
    }
    // Once the cross-fade is over.
    padHidden_.hide(ctx.red_group);
    // The file as the last download or the seed left it; a missing, unreadable or odd one
    // lists nothing.
    draws_ = readRecordList(kTotoFile, ctx.documents());
    if (!draws_) draws_ = RecordList::empty();
    fill(draws_->size());
  }

  void hide(engine::Phase phase) override {
    if (phase == engine::Phase::Did) padHidden_.restore();
  }

 private:
  void drawRow(engine::TableRow& row) override {
    const auto draw = draws_->at(static_cast<size_t>(row.index() - 1));
    TotoRow toto = addTotoRow(ctx, row, draw, {.width = width(), .height = kRowHeight});
    lightToto(toto, totoLit(draw, picks_));
  }

  TotoPicks picks_;
  RecordListPtr draws_ = RecordList::empty();
  PadHidden padHidden_;
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx) {
  return std::make_unique<CheckTotoDraw>(ctx);
}

}  // namespace pollora
