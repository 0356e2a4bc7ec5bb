#include "app/ui/check_overlay.h"

#include <any>

#include "app/logic/data_files.h"
#include "app/logic/favourite_list.h"
#include "app/logic/match_4d.h"
#include "app/logic/stored_files.h"
#include "app/ui/draw_rows.h"
#include "app/ui/scene_makers.h"

namespace pollora {

CheckOverlay::CheckOverlay(AppContext& ctx, Game game, CheckSource source)
    : Screen(ctx), game_(game), source_(source) {}

void CheckOverlay::create(const engine::SceneParams&) {
  const ScreenMetrics& m = ctx.metrics;
  // The screen beneath neither shows through the list nor gets the touches that miss it.
  auto& background = view().add<engine::Rect>(m.visibleWidth, m.visibleHeight);
  background.name = "overlay_background";
  background.setAnchor(0, 0);
  background.setPosition(-m.ox, -m.oy);
  background.fill = colors::kCream;
  background.onTouch = [](const engine::TouchEvent&) { return true; };

  auto& strip = view().add<engine::Image>("images/panel.png", m.W, kTitleBandHeight);
  strip.name = "strip";
  strip.setPosition(m.W / 2, m.titleY);

  auto& back = view().add<engine::ImageButton>(ctx.fonts, "button/btn_back_icon.png",
                                               "button/btn_back_icon.png", 40, 35);
  back.name = "btn_back";
  back.setSemantics(engine::Role::Button, ctx.text("spoken Back"));
  back.setPosition(4 + 20, m.titleY);
  // Closing removes this overlay: the composer frees it once the touch has been handled.
  back.onRelease = [this](engine::ImageButton&) { ctx.composer->hideOverlay(); };

  const ContentBox box = content();
  list_ = &view().add<engine::TableView>(ctx.runtime, m.W, box.height());
  list_->name = "tb_drawlist";
  list_->setAnchor(0, 0);
  list_->setPosition(0, box.top);
  list_->onRowRender = [this](engine::TableRow& row) { drawRow(row); };
}

void CheckOverlay::show(engine::Phase phase, const engine::SceneParams& params) {
  if (phase == engine::Phase::Will) {
    const CheckArgs* given = std::any_cast<CheckArgs>(&params);
    const CheckArgs args = given ? *given : CheckArgs{};
    if (game_ == Game::FourD) {
      pick_ = args.number;
      if (source_ == CheckSource::Pad) padHidden_.hide(ctx.stage->layer(kFourDPadLayer));
    } else if (source_ == CheckSource::Pad) {
      // The picks as they were when the check was pressed: every row shows the same pick,
      // whatever a shake does to the pad meanwhile.
      picks_ = args.picks;
    } else {
      // A position the list does not hold checks no numbers.
      favourite_ = args.favourite;
    }
    return;
  }
  // Once the cross-fade is over.
  if (game_ == Game::Toto && source_ == CheckSource::Pad)
    padHidden_.hide(ctx.stage->layer(kTotoPadLayer));
  if (game_ == Game::Toto && source_ == CheckSource::Favourite) {
    const Favourite* fav = ctx.lists.favourite_draw.at(favourite_);
    picks_ = fav ? fav->numberSet() : TotoPicks();
  }
  listDraws();
}

void CheckOverlay::hide(engine::Phase phase) {
  if (phase == engine::Phase::Did) padHidden_.restore();
}

void CheckOverlay::listDraws() {
  size_t count = 0;
  if (game_ == Game::Toto) {
    draws_ = ctx.listFiles.read(ctx.documents() / fileOf(&Lists::draw_history_type2));
    if (!draws_) draws_ = RecordList::empty();
    count = draws_->size();
  } else {
    count = ctx.lists.draw_history_type1->size();
  }
  const float height = game_ == Game::Toto ? kTotoRowHeight : k4dRowHeight;
  // One run of rows alike: nothing is made per draw until its row comes into view.
  list_->insertRows(count, {.height = height});
  announce();
}

// The latest draw's outcome, for a screen reader to say when the list comes up; nothing drawn.
void CheckOverlay::announce() {
  const bool toto = game_ == Game::Toto;
  const RecordListPtr& list = toto ? draws_ : ctx.lists.draw_history_type1;
  if (!list || list->size() == 0) return;
  const auto draw = list->at(0);
  std::string matched;
  if (toto) {
    const auto lit = totoLit(draw, picks_);
    for (int i = 0; i < 7; ++i)
      if (lit[static_cast<size_t>(i)])
        matched +=
            (matched.empty() ? "" : ", ") + TotoDraw(draw).number(static_cast<size_t>(i)).text;
  } else if (const auto field = first4dMatch(draw, pick_)) {
    matched = displayText(draw, *field);
  }
  auto& status = view().add<engine::Group>();
  status.name = "check_status";
  status.setSemantics(engine::Role::Status,
                      ctx.text("Draw Number:") + DrawView(draw).drawNo() + " " +
                          (matched.empty() ? ctx.text("spoken no match")
                                           : ctx.text("spoken matched") + ": " + matched));
}

void CheckOverlay::drawRow(engine::TableRow& row) {
  const auto at = static_cast<size_t>(row.index() - 1);
  if (game_ == Game::Toto) {
    const auto draw = draws_->at(at);
    TotoRow toto =
        addTotoRow(ctx, row, TotoDraw(draw), {.width = width(), .height = kTotoRowHeight});
    lightToto(toto, totoLit(draw, picks_));
    return;
  }
  // The draw at the row's position in the history as it is now; a shorter history that
  // replaced it meanwhile gives an empty row.
  const auto draw = ctx.lists.draw_history_type1->at(at);
  FourDRow fourD = add4dRow(ctx, row, FourDDraw(draw), {.width = width()});
  if (auto field = first4dMatch(draw, pick_)) light4d(fourD, *field);
}

void PadHidden::hide(engine::Group* group) {
  if (!group || group_) return;
  group_ = group;
  watch_ = group->watch();
  wasVisible_ = group->isVisible;
  group->isVisible = false;
}

void PadHidden::restore() {
  if (group_ && !watch_.expired()) group_->isVisible = wasVisible_;
  group_ = nullptr;
}

// The four check overlays: a game's draws against the pad's picks or a saved favourite.
std::unique_ptr<engine::Scene> makeCheck4dDraw(AppContext& ctx) {
  return std::make_unique<CheckOverlay>(ctx, Game::FourD, CheckSource::Pad);
}
std::unique_ptr<engine::Scene> makeCheckTotoDraw(AppContext& ctx) {
  return std::make_unique<CheckOverlay>(ctx, Game::Toto, CheckSource::Pad);
}
std::unique_ptr<engine::Scene> makeCheckFav4d(AppContext& ctx) {
  return std::make_unique<CheckOverlay>(ctx, Game::FourD, CheckSource::Favourite);
}
std::unique_ptr<engine::Scene> makeCheckFavToto(AppContext& ctx) {
  return std::make_unique<CheckOverlay>(ctx, Game::Toto, CheckSource::Favourite);
}

}  // namespace pollora
