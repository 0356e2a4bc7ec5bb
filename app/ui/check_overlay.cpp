#include "app/ui/check_overlay.h"

#include "app/logic/data_files.h"
#include "app/logic/match_4d.h"
#include "app/logic/stored_files.h"
#include "app/ui/draw_rows.h"

namespace pollora {

CheckOverlay::CheckOverlay(AppContext& ctx, Game game) : Screen(ctx), game_(game) {}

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
  back.setSemantics(engine::Role::Button, ctx.text(SpokenKey::Back));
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

void CheckOverlay::show(engine::Phase phase, const engine::SceneParams&) {
  if (phase == engine::Phase::Will) {
    willShow();
    return;
  }
  // Once the cross-fade is over.
  didShow();
  listDraws();
}

void CheckOverlay::hide(engine::Phase phase) {
  if (phase == engine::Phase::Did) padHidden_.restore();
}

void CheckOverlay::hidePad(std::string_view layer) {
  padHidden_.hide(ctx.stage->layer(layer));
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
                      ctx.text(TextKey::DrawNumber) + DrawView(draw).drawNo() + " " +
                          (matched.empty() ? ctx.text(SpokenKey::NoMatch)
                                           : ctx.text(SpokenKey::Matched) + ": " + matched));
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

void openCheck(AppContext& ctx, const std::string& name, const CheckArgs& args,
               engine::Effect effect, double ms) {
  ctx.composer->showOverlay(name, {effect, ms, {}}, [&args](engine::Scene& scene) {
    if (auto* check = dynamic_cast<CheckOverlay*>(&scene)) check->takeArgs(args);
  });
}

}  // namespace pollora
