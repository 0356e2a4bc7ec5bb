// The result history: one list per game, TOTO, 4D and Sweep, chosen by the buttons on the header.
#include <algorithm>
#include <array>

#include "app/logic/game.h"
#include "app/ui/draw_rows.h"
#include "app/ui/screen_builders.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora {

namespace {

using engine::Group;
using engine::ImageButton;
using engine::TableRow;
using engine::TableView;

constexpr float kButtonWidth = 100, kButtonHeight = 35, kButtonGap = 5;
constexpr float kTimingBannerHeight = 25;
constexpr float kIdleOpacity = 0.5f;

// The games in the order of their buttons, left to right; the arrays are numbered otherwise
// (type1 is 4D, type2 TOTO, type3 Sweep).
struct GameSpec {
  Game game;
  const char* button;  // the button's node name
  const char* image;   // the button's image
  const char* table;   // the list's node name
  TextKey timingKey;   // the banner text while the game is chosen
  RecordListPtr Lists::*records;
  float rowHeight;
};
constexpr std::array<GameSpec, 3> kGames{{
    {Game::Toto, "btn_toto", "button/btn_toto.png", "tb_toto", TextKey::TotoDrawTiming,
     &Lists::draw_history_type2, kTotoRowHeight},
    {Game::FourD, "btn_4d", "button/btn_4d.png", "tb_4d", TextKey::FourDDrawTiming,
     &Lists::draw_history_type1, k4dRowHeight},
    {Game::Sweep, "btn_sgp", "button/btn_sgp.png", "tb_sweep", TextKey::SgpDrawTiming,
     &Lists::draw_history_type3, kSweepRowHeight},
}};

class ScrDrawhistory : public Screen {
 public:
  using Screen::Screen;

  void create(const engine::SceneParams&) override {
    ctx.stage->background = colors::kCream;
    buildHeader();
    buildTimingBanner();
    buildTables();
    applySelection(Game::Toto);
  }

 private:
  struct GameView {
    ImageButton* button = nullptr;
    TableView* table = nullptr;
  };

  static size_t slot(Game g) { return static_cast<size_t>(g); }

  void buildHeader() {
    const float centreX = width() / 2, centreY = ctx.metrics.titleY;
    view()
        .add<engine::Image>("images/panel.png", width(), kTitleBandHeight)
        .setPosition(centreX, centreY);
    for (const GameSpec& g : kGames) {
      auto& b = view().add<ImageButton>(ctx.fonts, g.image, g.image, kButtonWidth, kButtonHeight);
      b.name = g.button;
      b.setSemantics(engine::Role::Tab, ctx.text(g.game == Game::Toto    ? SpokenKey::Toto
                                                 : g.game == Game::FourD ? SpokenKey::FourD
                                                                         : SpokenKey::Sweep));
      const float offset = (kButtonWidth + kButtonGap) * (static_cast<float>(slot(g.game)) - 1);
      b.setPosition(centreX + offset, centreY);
      b.onRelease = [this, game = g.game](ImageButton&) { select(game); };
      views_[slot(g.game)].button = &b;
    }
  }

  void buildTimingBanner() {
    const float top = ctx.metrics.titleY + kTitleBandHeight / 2;
    const float centreY = top + kTimingBannerHeight / 2;
    view()
        .add<engine::Image>("button/banner_black.png", width(), kTimingBannerHeight)
        .setPosition(width() / 2, centreY);
    timing_ = &addText(view(), {.name = "timing_text",
                                .size = 12,
                                .color = colors::kWhite,
                                .at = {width() / 2, centreY},
                                .anchorX = 0.5f});
  }

  // Every table gets all its rows now; only their contents wait until they come into view.
  void buildTables() {
    const float top = ctx.metrics.titleY + kTitleBandHeight / 2 + kTimingBannerHeight;
    const float height = std::max(0.0f, content().bottom - top);
    for (const GameSpec& g : kGames) {
      auto& table = view().add<TableView>(ctx.runtime, width(), height);
      table.name = g.table;
      table.setPosition(0, top);
      table.insertRows((ctx.lists.*g.records)->size(), {.height = g.rowHeight});
      table.onRowRender = [this, &g](TableRow& row) { renderRow(g, row); };
      views_[slot(g.game)].table = &table;
    }
  }

  // The row reads its game's array as it is now: a download may have replaced it since the
  // table was built, and a position past its end reads as a record without fields.
  void renderRow(const GameSpec& g, TableRow& row) {
    const RecordList& records = *(ctx.lists.*g.records);
    const auto record = records.at(static_cast<size_t>(row.index() - 1));
    switch (g.game) {
      case Game::Toto:
        addTotoRow(
            ctx, row, TotoDraw(record),
            {.width = width(), .height = g.rowHeight, .drawNoSize = 14, .numbers = Numbers::Shown});
        break;
      case Game::FourD:
        add4dRow(ctx, row, FourDDraw(record), {.width = width(), .numbers = Numbers::Shown});
        break;
      case Game::Sweep:
        addSweepRow(ctx, row, SweepDraw(record), width());
        break;
    }
  }

  // Choosing the game already chosen changes nothing: no list is re-read or scrolled.
  void select(Game game) {
    if (game != selected_) applySelection(game);
  }

  void applySelection(Game game) {
    selected_ = game;
    for (const GameSpec& g : kGames) {
      const bool chosen = g.game == game;
      GameView& v = views_[slot(g.game)];
      v.button->alpha = chosen ? 1.0f : kIdleOpacity;
      v.table->isVisible = chosen;
      if (chosen) {
        timing_->setText(ctx.text(g.timingKey));
        fitWidth(*timing_, width() - 8);
      }
    }
  }

  std::array<GameView, 3> views_{};
  engine::Text* timing_ = nullptr;
  Game selected_ = Game::Toto;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScrDrawhistory(AppContext& ctx) {
  return std::make_unique<ScrDrawhistory>(ctx);
}

}  // namespace pollora
