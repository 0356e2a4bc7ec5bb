#include "app/data_files.h"
#include "app/draw_rows.h"
#include "app/favourite_list.h"
#include "app/screen_builders.h"
#include "app/screen_registry.h"
#include "app/utility.h"
#include "engine/widgets/table_view.h"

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
                  .title = ctx.text("My Favourite Number"),
                  .size = 18,
                  .color = colors::kBlack});
    const ContentBox box = content();
    list_ = &view().add<engine::TableView>(ctx.runtime, box.width, box.height());
    list_->name = "list_fav";
    list_->setAnchor(0, 0);
    list_->setPosition(box.left, box.top);
    list_->onRowRender = [this](TableRow& row) { renderRow(row); };
  }

  void show(engine::Phase phase, const engine::SceneParams&) override {
    if (phase == engine::Phase::Did) insertRows();
  }

 private:
  float numbersCentre() const { return (kNumbersLeft + width() - kNumbersRightInset) / 2; }

  void insertRows() {
    list_->deleteAllRows();
    for (size_t i = 0; i < ctx.lists.favourite_draw.size(); ++i)
      list_->insertRow({.height = kRowHeight});
  }

  // Drawn from the record at the row's position when the row comes into view; a record that
  // is gone or lacks fields shows empty texts.
  void renderRow(TableRow& row) {
    const nlohmann::json& fav = favouriteAt(ctx.lists.favourite_draw, row.index());
    const float mid = kRowHeight / 2;

    auto& remove = row.add<ImageButton>(ctx.fonts, "button/btn_delete_icon.png",
                                        "button/btn_delete_icon.png", 30, 30);
    remove.name = "btn_delete";
    remove.setPosition(kDeleteX, mid);
    remove.onRelease = [this](ImageButton& b) { fn_delete_my_favorite(b); };

    if (favouriteGame(fav) == FavouriteGame::Toto) {
      row.add<engine::Image>("logo/toto_logo_white.png", 40, 35).setPosition(kLogoX, mid);
      const auto balls = addBallRow(ctx, row,
                                    {.namePrefix = "fav_no",
                                     .firstX = numbersCentre() - kBallSpacing * 2.5f,
                                     .y = mid,
                                     .spacing = kBallSpacing,
                                     .additional = false,
                                     .numberSize = 16});
      for (size_t i = 0; i < balls.size(); ++i) {
        balls[i].number->setText(displayText(fav, "no" + std::to_string(i + 1)));
        // A value far longer than a number (a planted text) keeps to its ball.
        fitWidth(*balls[i].number, kBallSpacing - 2);
      }
    } else {
      row.add<engine::Image>("logo/4d_logo_white.png", 40, 35).setPosition(kLogoX, mid);
      auto& number = addText(row, {.name = "fav_no1",
                                   .size = 18,
                                   .color = kDarkBlue,
                                   .at = {numbersCentre(), mid},
                                   .anchorX = 0.5f,
                                   .text = displayText(fav, "no1")});
      fitWidth(number, width() - kNumbersRightInset - kNumbersLeft - 8);
    }

    auto& check = row.add<ImageButton>(ctx.fonts, "button/btn_check_icon.png",
                                       "button/btn_check_icon.png", 40, 30);
    check.name = "btn_check";
    check.setPosition(width() - kCheckInset, mid);
    check.onRelease = [this](ImageButton& b) { fn_check(b); };
    addDivider(row, width(), kRowHeight);
  }

  // Opens the check of the row's favourite against every past draw of its game.
  void fn_check(const ImageButton& button) {
    const int position = rowPosition(button);
    const nlohmann::json& fav = favouriteAt(ctx.lists.favourite_draw, position);
    if (fav.is_null()) return;
    if (favouriteGame(fav) == FavouriteGame::Toto) {
      ctx.composer->showOverlay(
          "check_fav_toto",
          {engine::Effect::CrossFade, 250, {{"draw_type", 1}, {"draw_id", position}}});
    } else {
      const auto no1 = fav.find("no1");
      ctx.composer->showOverlay("check_fav_4d",
                                {engine::Effect::CrossFade,
                                 250,
                                 {{"draw_type", 2},
                                  {"draw_id", position},
                                  {"lucky_no", no1 != fav.end() ? *no1 : nlohmann::json()}}});
    }
  }

  // Deletes the row's favourite at once, from the list and from the file, and takes the list
  // back as the file holds it.
  void fn_delete_my_favorite(const ImageButton& button) {
    const int position = rowPosition(button);
    auto stored = favouritesAfterDeletion(ctx.lists.favourite_draw, position);
    if (!stored) return;
    nlohmann::json& favourites = ctx.lists.favourite_draw;
    if (!savedata(*stored, std::string(kFavouritesFile), ctx.documents())) {
      // The file still holds the favourite: the list and its row keep it too, and the user
      // learns that the deletion did not take. The list is not read back from the file, which
      // would drop a favourite whose own save failed and that the app keeps until it closes.
      ctx.ShowAlert(ctx.text("Favourite not deleted"));
      return;
    }
    // The list first: the rows below re-render from the records that moved up.
    favourites = std::move(*stored);
    list_->deleteRow(position);
    // Should the file not read back, the list stays what was written.
    if (auto back = readFavourites(std::string(kFavouritesFile), ctx.documents()))
      favourites = std::move(*back);
    if (list_->numRows() != static_cast<int>(favourites.size())) insertRows();
  }

  engine::TableView* list_ = nullptr;
};
}  // namespace

std::unique_ptr<engine::Scene> makeScrFavourite(AppContext& ctx) {
  return std::make_unique<ScrFavourite>(ctx);
}

}  // namespace pollora
