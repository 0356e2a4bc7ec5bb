#include <algorithm>
#include <cmath>

#include "app/logic/draw_records.h"
#include "app/ui/screen_builders.h"

namespace pollora {

namespace {
constexpr int kBalls = 10;
constexpr float kBallSpacing = 31;
constexpr float kBallSize = 30;
constexpr float kBadgeSize = 20;
constexpr float kBadgeInside = 8;     // the radius of the orange within the badge's white ring
constexpr float kPillPadding = 1.5f;  // between a long count and its pill's ends
const engine::Color kBadgeOrange = engine::Color::rgb(0xF2, 0x76, 0x1A);
constexpr float kPanelHeight = 60;
constexpr float kTitleHeight = 25;
constexpr float kGap = 3;
// Inside a panel: the balls sit low so that each badge, at its ball's upper left, overlaps the
// ball's picture while its centre stays outside the ball's touch box. A press on a badge then
// reaches no ball.
constexpr float kBallY = 36;
constexpr engine::Vec2 kBadgeOffset{-8, -17};
const engine::Color kPressedLabel = engine::Color::rgb(0, 0, 0, 128);

// The hot and cold numbers: the first ten entries of each list on balls, with their counts on
// badges. It keeps the background of the screen shown before it.
class ScrFreqNumbers : public Screen {
 public:
  using Screen::Screen;

  void create(const engine::SceneParams&) override {
    const float centreX = width() / 2;
    float y = ctx.metrics.titleY;
    auto& logo = view().add<engine::Image>("logo/toto_logo_white.png", 65, 45);
    logo.name = "toto_logo";
    logo.setSemantics(engine::Role::Heading, ctx.text(SpokenKey::Toto));
    logo.setPosition(centreX, y + 45 / 2.0f);
    y += 45 + kGap;
    y = addPanel("cold", "images/txt_cold_num_", "images/blue.png", ctx.lists.coldnumber1, y);
    addPanel("hot", "images/txt_hot_num_", "images/red_circle.png", ctx.lists.hotnumber1, y + kGap);
  }

 private:
  // The title image, then the panel under it with a ball and a badge for each of the first ten
  // entries; places past the end of a short list stay empty. Returns the panel's bottom edge.
  float addPanel(const std::string& which, const std::string& titlePrefix,
                 const std::string& ballImage, const RecordListPtr& listPtr, float top) {
    auto& title =
        view().add<engine::Image>(titlePrefix + languageCode(ctx.lang) + ".png", 100, kTitleHeight);
    title.name = which + "_title";
    title.setSemantics(engine::Role::Heading,
                       ctx.text(which == "hot" ? SpokenKey::HotNumbers : SpokenKey::ColdNumbers));
    title.setPosition(width() / 2, top + kTitleHeight / 2);
    const float panelTop = top + kTitleHeight + 2;
    engine::Group& panel = pollora::addPanel(view(), {.name = which + "_panel",
                                                      .topLeft = {2, panelTop},
                                                      .width = width() - 4,
                                                      .height = kPanelHeight,
                                                      .cornerRadius = 8});
    const RecordList& list = listPtr ? *listPtr : *RecordList::empty();
    // The row, badges included, stands in the middle of the panel.
    const float rowLeft = kBadgeOffset.x - kBadgeSize / 2, rowRight = kBallSize / 2;
    const float firstX = (width() - 4) / 2 - (rowLeft + kBallSpacing * (kBalls - 1) + rowRight) / 2;
    for (int k = 0; k < kBalls && static_cast<size_t>(k) < list.size(); ++k) {
      const HotColdEntry entry(list.at(static_cast<size_t>(k)));
      const std::string n = std::to_string(k + 1);
      const float x = firstX + kBallSpacing * static_cast<float>(k);
      // A ball has no action: its label only darkens while a finger holds it.
      auto& ball =
          panel.add<engine::ImageButton>(ctx.fonts, ballImage, ballImage, kBallSize, kBallSize);
      ball.name = which + "_ball" + n;
      ball.setPosition(x, kBallY);
      ball.setLabel(entry.number().text, engine::TextStyle{ctx.fontBold, 12, colors::kWhite});
      ball.overLabelColor = kPressedLabel;
      ball.setSemantics(engine::Role::Text);
      ball.labelMaxWidth = kBallSize - 4;  // a planted long value keeps to its ball
      const engine::TextStyle countStyle{ctx.fontBold, 10, colors::kWhite};
      const std::string count = entry.total().text;
      engine::Vec2 at{x + kBadgeOffset.x, kBallY + kBadgeOffset.y};
      const float countW = ctx.fonts.measure(count, countStyle).x;
      engine::ImageButton* badge = nullptr;
      if (std::hypot(countW, countStyle.size) <= 2 * kBadgeInside) {
        badge = &panel.add<engine::ImageButton>(ctx.fonts, "images/orange.png", "", kBadgeSize,
                                                kBadgeSize);
        badge->labelMaxWidth = countW;
      } else {
        // A count too long for the disc at its size goes on a pill of the disc's colours, as
        // wide as the count needs up to the balls' spacing, so that pills never meet; past
        // that the count shrinks, to 9 points for five digits. The pill starts where the disc
        // would and grows to the right, over its own ball's corner, so the row keeps to its
        // panel.
        const float pillW = std::min(countW + 2 * kPillPadding, kBallSpacing - 0.5f);
        at.x += (pillW - kBadgeSize) / 2;
        auto& pill = panel.add<engine::Rect>(pillW, kBadgeSize, kBadgeSize / 2);
        pill.name = which + "_pill" + n;
        pill.fill = kBadgeOrange;
        pill.stroke = colors::kWhite;
        pill.strokeWidth = 1.2f;
        pill.setPosition(at.x, at.y);
        badge = &panel.add<engine::ImageButton>(ctx.fonts, "", "", pillW, kBadgeSize);
        badge->labelMaxWidth = pillW - 2 * kPillPadding;
      }
      badge->name = which + "_count" + n;
      badge->setPosition(at.x, at.y);
      badge->setLabel(count, countStyle);
      badge->setSemantics(engine::Role::Text);
      badge->enabled = false;
    }
    return panelTop + kPanelHeight;
  }
};
}  // namespace

std::unique_ptr<engine::Scene> makeScrFreqNumbers(AppContext& ctx) {
  return std::make_unique<ScrFreqNumbers>(ctx);
}

}  // namespace pollora
