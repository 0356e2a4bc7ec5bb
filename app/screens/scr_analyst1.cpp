#include <algorithm>
#include <string>

#include "app/logic/draw_records.h"
#include "app/logic/toto_totals.h"
#include "app/ui/draw_rows.h"
#include "app/ui/screen_builders.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora {

namespace {
using engine::TableRow;
using engine::TableView;

enum class AnalysisMode { DrawFigures, Outlets };

constexpr float kHeaderHeight = 40;
constexpr float kBannerHeight = 25;
constexpr float kFigureRowHeight = 70;
constexpr float kOutletRowHeight = 40;
constexpr float kMargin = 4;
// The total and parity columns at the right of a figures row, after the balls.
constexpr float kTotalColumn = 32;
constexpr float kParityColumn = 50;
constexpr float kColumns = kTotalColumn + kParityColumn;
// An outlet's name is shown in 12 points, and never below this.
constexpr float kSmallestOutletSize = 9;

// The TOTO analysis: each stored draw with the total of its seven numbers and its parity, or
// the Group 1 winning outlets. Both lists are built at once; the mode buttons only choose which
// one is visible, so each keeps its scroll position.
class ScrAnalyst1 : public Screen {
 public:
  using Screen::Screen;

  void create(const engine::SceneParams&) override {
    ctx.stage->background = colors::kCream;
    const float w = width();
    const float headerY = ctx.metrics.titleY;
    view().add<engine::Image>("images/panel.png", w, kHeaderHeight).setPosition(w / 2, headerY);
    // The buttons' images carry words, one image for each language.
    addModeButton("btn_statics", "button/btn_toto_statics_", ctx.text(TextKey::ResultAnalysis),
                  kMargin, AnalysisMode::DrawFigures);
    addModeButton("btn_outlets", "button/btn_toto_hotretailer_",
                  ctx.text(TextKey::Group1WinningOutlets), kMargin + 80 + 2, AnalysisMode::Outlets);

    const float bannerY = headerY + kHeaderHeight / 2 + kBannerHeight / 2;
    view()
        .add<engine::Image>("button/banner_black.png", w, kBannerHeight)
        .setPosition(w / 2, bannerY);
    banner_ = &addText(view(), {.name = "banner_text",
                                .size = 14,
                                .color = colors::kWhite,
                                .at = {w / 2, bannerY},
                                .anchorX = 0.5f,
                                .text = ctx.text(TextKey::TotoDrawTiming)});
    fitWidth(*banner_, w - 2 * kMargin);

    const float top = bannerY + kBannerHeight / 2;
    const float height = std::max(0.0f, content().bottom - top);
    figures_ = &addList("tb_figures", top, height);
    figures_->onRowRender = [this](TableRow& row) { renderFigures(row); };
    figures_->insertRows(ctx.lists.draw_history_type2->size(), {.height = kFigureRowHeight});
    outlets_ = &addList("tb_outlets", top, height);
    outlets_->onRowRender = [this](TableRow& row) { renderOutlet(row); };
    outlets_->insertRows(ctx.lists.toto_hit_retailer->size(), {.height = kOutletRowHeight});
    outlets_->isVisible = false;
  }

 private:
  void addModeButton(const std::string& name, const std::string& stem, const std::string& label,
                     float left, AnalysisMode mode) {
    auto& b =
        view().add<engine::ImageButton>(ctx.fonts, stem + languageCode(ctx.lang) + ".png",
                                        stem + "ovr_" + languageCode(ctx.lang) + ".png", 80, 33);
    b.name = name;
    b.setPosition(left + 40, ctx.metrics.titleY);
    b.setSemantics(engine::Role::Tab, label);
    b.onRelease = [this, mode](engine::ImageButton&) { showMode(mode); };
  }

  TableView& addList(const std::string& name, float top, float height) {
    auto& list = view().add<TableView>(ctx.runtime, width(), height);
    list.name = name;
    list.setAnchor(0, 0);
    list.setPosition(0, top);
    return list;
  }

  // Pressing the button of the mode shown changes nothing.
  void showMode(AnalysisMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    const bool figures = mode == AnalysisMode::DrawFigures;
    banner_->setText(ctx.text(figures ? TextKey::TotoDrawTiming : TextKey::Group1WinningOutlets));
    fitWidth(*banner_, width() - 2 * kMargin);
    figures_->isVisible = figures;
    outlets_->isVisible = !figures;
  }

  // A row reads the list as it is now: a download may have replaced it since the rows were
  // inserted. A position the list no longer holds reads as an empty record, so the row shows
  // its labels with empty values, as every list of draws does.
  void renderFigures(TableRow& row) {
    const auto draw = ctx.lists.draw_history_type2->at(static_cast<size_t>(row.index() - 1));
    const float w = width();
    addTotoRow(
        ctx, row, TotoDraw(draw),
        {.width = w,
         .height = kFigureRowHeight,
         .labelSize = 12,
         .drawNoSize = 14,
         .ballSize = 25,
         .spacing = 25.5f,
         .numberSize = 12,
         .numbers = Numbers::Shown,
         .additional = AdditionalBall::BelowSixth,
         .additionalNumberSize = 14,
         .rightInset = kColumns,
         // Room for "Draw Number:" beside the balls: as near them as the balls to each other.
         .columnGap = 1.5f});

    const float upper = kFigureRowHeight / 4, lower = kFigureRowHeight * 3 / 4;
    const float totalX = w - kColumns + kTotalColumn / 2;
    const float parityX = w - kParityColumn / 2 - 2;
    fitWidth(addText(row, {.name = "total_label",
                           .at = {totalX, upper},
                           .anchorX = 0.5f,
                           .text = ctx.text(TextKey::Total)}),
             kTotalColumn - 2);
    fitWidth(addText(row, {.name = "parity_label",
                           .at = {parityX, upper},
                           .anchorX = 0.5f,
                           .text = ctx.text(TextKey::EvenNumber)}),
             kParityColumn - 2);
    // Worked out at every drawing; a draw whose numbers are not all whole numbers shows
    // neither a total nor a parity rather than a wrong one.
    const std::optional<TotoFigures> figures = totoFigures(draw);
    fitWidth(addText(row, {.name = "total",
                           .color = colors::kRed,
                           .at = {totalX, lower},
                           .anchorX = 0.5f,
                           .text = figures ? std::to_string(figures->total) : ""}),
             kTotalColumn - 2);
    if (figures) {
      auto& parity =
          row.add<engine::Image>(std::string(parityImage(figures->parity, ctx.lang)), 20, 20);
      parity.name = "parity";
      parity.setSemantics(
          engine::Role::Image,
          ctx.text(figures->parity == Parity::Odd ? SpokenKey::Odd : SpokenKey::Even));
      parity.setPosition(parityX, lower);
    }
  }

  void renderOutlet(TableRow& row) {
    const Outlet outlet(ctx.lists.toto_hit_retailer->at(static_cast<size_t>(row.index() - 1)));
    addDivider(row, width(), kOutletRowHeight);
    const float right = width() - kMargin;
    const float upper = 12, lower = 28;
    addText(row, {.name = "retailer_label",
                  .color = colors::kRed,
                  .at = {kMargin, upper},
                  .text = ctx.text(TextKey::Retailer)});
    addText(row, {.name = "frequency_label",
                  .color = colors::kRed,
                  .at = {right, upper},
                  .anchorX = 1,
                  .text = ctx.text(TextKey::FrequencyOfWinning)});
    engine::Text& frequency = addText(row, {.name = "frequency",
                                            .at = {right, lower},
                                            .anchorX = 1,
                                            .weight = engine::FontWeight::Regular,
                                            .text = outlet.frequency().text});
    fitWidth(frequency, width() / 4);
    // A long outlet shrinks a little into the room the frequency leaves it on the lower line;
    // past that it is cut rather than shrunk out of reading.
    engine::Text& retailer = addText(row, {.name = "retailer",
                                           .at = {kMargin, lower},
                                           .weight = engine::FontWeight::Regular,
                                           .text = outlet.retailer()});
    fitWidthOrCut(retailer, right - frequency.width * frequency.xScale - 3 * kMargin - kMargin,
                  kSmallestOutletSize);
  }

  AnalysisMode mode_ = AnalysisMode::DrawFigures;
  engine::Text* banner_ = nullptr;
  TableView* figures_ = nullptr;
  TableView* outlets_ = nullptr;
};
}  // namespace

std::unique_ptr<engine::Scene> makeScrAnalyst1(AppContext& ctx) {
  return std::make_unique<ScrAnalyst1>(ctx);
}

}  // namespace pollora
