#include "app/logic/data_files.h"
#include "app/logic/favourite_list.h"
#include "app/logic/stored_files.h"
#include "app/ui/check_overlay.h"
#include "app/ui/draw_rows.h"
#include "app/ui/favourites_writer.h"
#include "app/ui/screen_builders.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora {

using engine::ImageButton;
using engine::TableRow;

namespace {
constexpr float kRowHeight = 50;
constexpr float kBallSpacing = 30;
constexpr engine::Color kDarkBlue = engine::Color::rgb(0, 0, 139);

// Where the parts of a row stand, from its left edge; the check button keeps to the right edge.
constexpr float kDeleteX = 20;
constexpr float kLogoX = 60;
constexpr float kCheckInset = 25;
// The numbers stand centred in the space between the logo and the check button.
constexpr float kNumbersLeft = kLogoX + 20;
constexpr float kNumbersRightInset = kCheckInset + 20;

// The position of the row that holds the button, at the moment of asking: a deletion above
// the row has moved it up.
int rowPosition(const ImageButton& button) {
  const auto* row = dynamic_cast<const TableRow*>(button.parent());
  return row ? row->index() : 0;
}

class ScrFavourite : public Screen {
 public:
  using Screen::Screen;

  void create(const engine::SceneParams&) override {
    addTitleBand({.banner = "button/banner_gold.png",
                  .title = ctx.text(TextKey::MyFavouriteNumber),
                  .size = 18,
                  .color = colors::kBlack});
    const ContentBox box = content();
    list_ = &view().add<engine::TableView>(ctx.runtime, box.width, box.height());
    list_->name = "list_fav";
    list_->setAnchor(0, 0);
    list_->setPosition(box.left, box.top);
    list_->onRowRender = [this](TableRow& row) { renderRow(row); };
  }

  // The list shown is rebuilt whenever the favourites are replaced by what the file holds (a
  // deletion kept, or another tab's save or deletion), so that each row and its buttons stand
  // for the record at its position.
  void show(engine::Phase phase, const engine::SceneParams&) override {
    if (phase == engine::Phase::Will)
      ctx.favouritesShown = {[this] { insertRows(); }, life_.watch()};
    if (phase == engine::Phase::Did) insertRows();
  }

 private:
  float numbersCentre() const { return (kNumbersLeft + width() - kNumbersRightInset) / 2; }

  void insertRows() {
    list_->deleteAllRows();
    list_->insertRows(ctx.lists.favourite_draw.size(), {.height = kRowHeight});
  }

  // Drawn from the record at the row's position when the row comes into view; a record that
  // is gone or lacks fields shows empty texts.
  void renderRow(TableRow& row) {
    static const Favourite kNone;
    const Favourite* at = ctx.lists.favourite_draw.at(row.index());
    const Favourite& fav = at ? *at : kNone;
    const float mid = kRowHeight / 2;

    auto& remove = row.add<ImageButton>(ctx.fonts, "button/btn_delete_icon.png",
                                        "button/btn_delete_icon.png", 30, 30);
    remove.name = "btn_delete";
    remove.setSemantics(engine::Role::Button, ctx.text(SpokenKey::Delete));
    remove.setPosition(kDeleteX, mid);
    remove.onRelease = [this](ImageButton& b) { fn_delete_my_favorite(b); };

    if (fav.game() == Game::Toto) {
      auto& logo = row.add<engine::Image>("logo/toto_logo_white.png", 40, 35);
      logo.setPosition(kLogoX, mid);
      logo.setSemantics(engine::Role::Image, ctx.text(SpokenKey::Toto));
      const auto balls = addBallRow(ctx, row,
                                    {.namePrefix = "fav_no",
                                     .firstX = numbersCentre() - kBallSpacing * 2.5f,
                                     .y = mid,
                                     .spacing = kBallSpacing,
                                     .additional = false,
                                     .numberSize = 16});
      for (size_t i = 0; i < balls.size(); ++i) {
        balls[i].number->setText(fav.number(i));
        // A value far longer than a number (a planted text) keeps to its ball.
        fitWidth(*balls[i].number, kBallSpacing - 2);
      }
    } else {
      auto& logo = row.add<engine::Image>("logo/4d_logo_white.png", 40, 35);
      logo.setPosition(kLogoX, mid);
      logo.setSemantics(engine::Role::Image, ctx.text(SpokenKey::FourD));
      auto& number = addText(row, {.name = "fav_no1",
                                   .size = 18,
                                   .color = kDarkBlue,
                                   .at = {numbersCentre(), mid},
                                   .anchorX = 0.5f,
                                   .text = fav.number(0)});
      fitWidth(number, width() - kNumbersRightInset - kNumbersLeft - 8);
    }

    auto& check = row.add<ImageButton>(ctx.fonts, "button/btn_check_icon.png",
                                       "button/btn_check_icon.png", 40, 30);
    check.name = "btn_check";
    check.setSemantics(engine::Role::Button, ctx.text(SpokenKey::Check));
    check.setPosition(width() - kCheckInset, mid);
    check.onRelease = [this](ImageButton& b) { fn_check(b); };
    addDivider(row, width(), kRowHeight);
  }

  // Opens the check of the row's favourite against every past draw of its game.
  void fn_check(const ImageButton& button) {
    const int position = rowPosition(button);
    const Favourite* fav = ctx.lists.favourite_draw.at(position);
    if (!fav) return;
    if (fav->game() == Game::Toto) {
      openCheck(ctx, "check_fav_toto", CheckArgs{.favourite = position});
    } else {
      // A 4D favourite saved as anything but a text checks nothing.
      openCheck(ctx, "check_fav_4d", CheckArgs{.number = fav->fourDNumber().value_or("")});
    }
  }

  // Deletes the row's favourite at once, from the list and its row; the file is changed through
  // the Storage service. Should that fail, the favourite comes back, as the file still holds it.
  void fn_delete_my_favorite(const ImageButton& button) {
    const int position = rowPosition(button);
    auto after = ctx.lists.favourite_draw.without(position);
    if (!after) return;
    FavouriteDeletion deletion{position,
                               std::string(ctx.lists.favourite_draw.at(position)->text())};
    Favourites before = std::move(ctx.lists.favourite_draw);
    // The list first: the rows below re-render from the records that moved up.
    ctx.lists.favourite_draw = std::move(*after);
    list_->deleteRow(position);
    const uint64_t edit = ++ctx.lists.favourites_edits;
    AppContext* app = &ctx;
    writeFavourites(ctx, std::move(deletion),
                    [this, app, edit, before = std::move(before),
                     w = life_.watch()](FavouritesWritten written) mutable {
                      if (written.stored()) return;
                      // A later edit decides what the list shows; else it goes back to what
                      // the file holds.
                      if (!written.later && app->lists.favourites_edits == edit) {
                        app->lists.favourite_draw = std::move(before);
                        if (!w.expired()) insertRows();
                      }
                      app->ShowAlert(app->text(FaultKey::FavouriteNotDeleted));
                    });
  }

  engine::TableView* list_ = nullptr;
  engine::Lifetime life_;
};
}  // namespace

std::unique_ptr<engine::Scene> makeScrFavourite(AppContext& ctx) {
  return std::make_unique<ScrFavourite>(ctx);
}

}  // namespace pollora
