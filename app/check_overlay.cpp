/*
 * Lays out the check overlays and draws their rows on demand. create builds the cover, the back
 * button and an empty table. A subclass sets its pick, listDraws then inserts one row per draw,
 * and the table calls back into drawRow, which finds the draw by row position and lights what
 * matches. TOTO rows use the list that listDraws read from the file, while 4D rows look into the
 * shared history whenever they are drawn.
 */
#include "app/check_overlay.h"

#include "app/draw_rows.h"
#include "app/match_4d.h"
#include "app/utility.h"

namespace pollora {

namespace {
constexpr const char* kTotoFile = "draw_history_type2.json";
}  // namespace

void CheckOverlay::create(const engine::SceneParams&) {
  const ScreenMetrics& m = ctx.metrics;
  // The screen beneath neither shows through the list nor gets the touches that miss it.
  auto& background = view().add<engine::Rect>(m.visibleWidth, m.visibleHeight);
  background.name = "overlay_background";
  background.setAnchor(0, 0);
  // The size is the visible screen's, not the content area's, so the corner starts outside the
  // content by the same margins.
  background.setPosition(-m.ox, -m.oy);
  background.fill = colors::kCream;
  background.onTouch = [](const engine::TouchEvent&) { return true; };

  auto& strip = view().add<engine::Image>("images/panel.png", m.W, kTitleBandHeight);
  strip.name = "strip";
  strip.setPosition(m.W / 2, m.diffHeight);

  auto& back = view().add<engine::ImageButton>(ctx.fonts, "button/btn_back_icon.png",
                                               "button/btn_back_icon.png", 40, 35);
  back.name = "btn_back";
  back.setPosition(4 + 20, m.diffHeight);
  // Closing removes this overlay: the composer frees it once the touch has been handled.
  back.onRelease = [this](engine::ImageButton&) { ctx.composer->hideOverlay(); };

  const ContentBox box = content();
  list_ = &view().add<engine::TableView>(ctx.runtime, m.W, box.height());
  list_->name = "tb_drawlist";
  list_->setAnchor(0, 0);
  list_->setPosition(0, box.top);
  list_->onRowRender = [this](engine::TableRow& row) { drawRow(row); };
}

void CheckOverlay::hide(engine::Phase phase) {
  if (phase == engine::Phase::Did) padHidden_.restore();
}

void CheckOverlay::fill(size_t count) {
  for (size_t i = 0; i < count; ++i) list_->insertRow({.height = rowHeight_});
}

TotoCheckOverlay::TotoCheckOverlay(AppContext& ctx) : CheckOverlay(ctx, kTotoRowHeight) {}

void TotoCheckOverlay::listDraws() {
  draws_ = ctx.listFiles.read(ctx.documents() / kTotoFile);
  // read can give null; the empty list stands in, so size and drawRow need no check of their own.
  if (!draws_) draws_ = RecordList::empty();
  fill(draws_->size());
}

void TotoCheckOverlay::drawRow(engine::TableRow& row) {
  // Table rows count from 1, the list from 0.
  const auto draw = draws_->at(static_cast<size_t>(row.index() - 1));
  TotoRow toto = addTotoRow(ctx, row, draw, {.width = width(), .height = kTotoRowHeight});
  lightToto(toto, totoLit(draw, picks_));
}

FourDCheckOverlay::FourDCheckOverlay(AppContext& ctx) : CheckOverlay(ctx, k4dRowHeight) {}

void FourDCheckOverlay::checkAgainst(const engine::SceneParams& params, const char* key) {
  const auto it = params.find(key);
  pick_ = it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void FourDCheckOverlay::listDraws() {
  fill(ctx.lists.draw_history_type1->size());
}

void FourDCheckOverlay::drawRow(engine::TableRow& row) {
  // The draw at the row's position in the history as it is now; a shorter history that
  // replaced it meanwhile gives an empty row.
  const auto draw = ctx.lists.draw_history_type1->at(static_cast<size_t>(row.index() - 1));
  FourDRow fourD = add4dRow(ctx, row, draw, {.width = width()});
  if (auto field = first4dMatch(draw, pick_)) light4d(fourD, *field);
}

void PadHidden::hide(engine::Group* group) {
  // A second call while a pad is held does nothing. Otherwise the saved visibility would become
  // the false set below, and restore would leave the pad hidden.
  if (!group || group_) return;
  group_ = group;
  watch_ = group->watch();
  wasVisible_ = group->isVisible;
  group->isVisible = false;
}

void PadHidden::restore() {
  // The watch tells whether the group still exists, so a pad freed meanwhile is not touched.
  // Clearing the pointer makes a second restore harmless and lets hide take a pad again.
  if (group_ && !watch_.expired()) group_->isVisible = wasVisible_;
  group_ = nullptr;
}

}  // namespace pollora
