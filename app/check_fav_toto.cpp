#include <cstdint>

#include "app/check_overlay.h"
#include "app/draw_rows.h"
#include "app/favourite_list.h"
#include "app/match_toto.h"
#include "app/screen_registry.h"
#include "app/utility.h"

namespace pollora {

namespace {
constexpr float kRowHeight = 50;
constexpr const char* kTotoFile = "draw_history_type2.json";

// A saved TOTO favourite against every stored TOTO draw: in each row the winning numbers that
// are among the favourite's six are lit, the additional number never.
class CheckFavToto : public CheckOverlay {
 public:
  explicit CheckFavToto(AppContext& ctx) : CheckOverlay(ctx, kRowHeight) {}

  void show(engine::Phase phase, const engine::SceneParams& params) override {
    if (phase == engine::Phase::Will) {
      const auto it = params.find("draw_id");
      // A position that is no whole number, or none the list holds, checks no numbers.
      const long long id = it != params.end() && it->is_number_integer() ? it->get<long long>() : 0;
      drawId_ = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
      return;
    }
    // Once the cross-fade is over. The file as the last download or the seed left it; a
    // missing, unreadable or odd one lists nothing.
    draws_ = readRecordList(kTotoFile, ctx.documents());
    if (!draws_) draws_ = RecordList::empty();
    favourite_ = favouriteNumberSet(favouriteAt(ctx.lists.favourite_draw, drawId_));
    fill(draws_->size());
  }

 private:
  void drawRow(engine::TableRow& row) override {
    const auto draw = draws_->at(static_cast<size_t>(row.index() - 1));
    TotoRow toto = addTotoRow(ctx, row, draw, {.width = width(), .height = kRowHeight});
    lightToto(toto, totoLit(draw, favourite_));
  }

  int drawId_ = 0;
  TotoPicks favourite_;
  RecordListPtr draws_ = RecordList::empty();
};
}  // namespace

std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx) {
  return std::make_unique<CheckFavToto>(ctx);
}

}  // namespace pollora
