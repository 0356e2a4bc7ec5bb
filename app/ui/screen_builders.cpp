/*
 * Builds the pieces that several screens share by adding nodes to a group the caller passes in,
 * and hands back pointers or references to the ones filled in later. Ball and plate numbers start
 * without text, while the draw line starts with its labels and is filled by a second call. Filling
 * sets the text first and fits it afterwards, because the scale is derived from the width of the
 * current text.
 */
#include "app/ui/screen_builders.h"

#include <algorithm>
#include <vector>

#include "app/logic/translations.h"

namespace pollora {

using engine::Group;
using engine::Text;

namespace {
// Indexed together with kPrizeLabels, so the order here must stay that of the prizes.
const char* const kPlates[3] = {"images/orange_bg.png", "images/yellow_bg.png",
                                "images/purple_bg.png"};
}  // namespace

Group& addPanel(Group& parent, const PanelSpec& layout) {
  auto& panel = parent.add<Group>();
  panel.name = layout.name;
  panel.setPosition(layout.topLeft.x, layout.topLeft.y);
  auto& frame = panel.add<engine::Rect>(layout.width, layout.height, layout.cornerRadius);
  // Anchored at its top-left corner, the frame starts at the panel's origin, from which the
  // children are placed.
  frame.setAnchor(0, 0);
  frame.fill = colors::kWhite;
  frame.stroke = layout.border;
  frame.strokeWidth = 2;
  return panel;
}

engine::Image& addLogo(Group& panel, const std::string& image, float centreY) {
  auto& logo = panel.add<engine::Image>(image, 70, 50);
  // Images are placed by their centre: a margin of 4 plus half the width of 70, so the logo spans
  // 4 to 74.
  logo.setPosition(4 + 35, centreY);
  return logo;
}

std::vector<Ball> addBallRow(const AppContext& ctx, Group& parent, const BallRowSpec& layout) {
  std::vector<Ball> balls;
  const int count = layout.red + (layout.additional ? 1 : 0);
  for (int i = 0; i < count; ++i) {
    // The additional ball simply takes the next index: with 6 red balls 33 apart it stands 198
    // right of firstX.
    const float x = layout.firstX + layout.spacing * static_cast<float>(i);
    auto& ball = parent.add<engine::Image>(
        i < layout.red ? "images/red_circle.png" : "images/blue_circle.png", layout.ballSize,
        layout.ballSize);
    ball.setPosition(x, layout.y);
    Text& number = addText(ctx, parent,
                           {.name = layout.namePrefix + std::to_string(i + 1),
                            .size = layout.numberSize,
                            .at = {x, layout.y},
                            .anchorX = 0.5f});
    balls.push_back({&ball, &number});
  }
  return balls;
}

std::array<PrizePlate, 3> addPrizePlates(const AppContext& ctx, Group& parent,
                                         const PrizePlatesSpec& layout) {
  std::array<PrizePlate, 3> plates;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // Counted back from the last plate: lastX 280 and spacing 77 give 126, 203 and 280.
    const float x = layout.lastX - layout.spacing * static_cast<float>(2 - i);
    PrizePlate& p = plates[i];
    p.x = x;
    p.label = &addText(ctx, parent,
                       {.name = layout.namePrefix + "_label" + n,
                        .size = layout.labelSize,
                        .at = {x, layout.labelY},
                        .anchorX = 0.5f,
                        .text = ctx.text(kPrizeLabels[i])});
    parent.add<engine::Image>(kPlates[i], 62, 29).setPosition(x, layout.plateY);
    p.number = &addText(ctx, parent,
                        {.name = layout.namePrefix + "_prize" + n,
                         .size = layout.numberSize,
                         .color = colors::kWhite,
                         .at = {x, layout.plateY},
                         .anchorX = 0.5f});
  }
  return plates;
}

DrawLine addDrawLine(const AppContext& ctx, Group& panel, const std::string& namePrefix,
                     float panelWidth, float y) {
  DrawLine line;
  line.drawNo = &addText(
      ctx, panel,
      {.name = namePrefix + "_draw_no", .at = {6, y}, .text = ctx.text(TextKey::DrawNumber)});
  line.drawDate = &addText(ctx, panel,
                           {.name = namePrefix + "_draw_date",
                            .color = colors::kRed,
                            .at = {panelWidth / 2, y},
                            .text = ctx.text(TextKey::DrawDate)});
  return line;
}

void fillDrawLine(const AppContext& ctx, DrawLine& line, const DrawView& draw, float panelWidth) {
  const float half = panelWidth / 2;
  // Label and value are set as a whole, so a line can be filled again for another draw without the
  // old value staying.
  line.drawNo->setText(ctx.text(TextKey::DrawNumber) + draw.drawNo());
  line.drawDate->setText(ctx.text(TextKey::DrawDate) + draw.drawDate());
  // The number starts at x 6, so in a panel 316 wide it gets 158 - 6 - 4 = 148, and the date gets
  // 154.
  fitWidth(*line.drawNo, half - line.drawNo->x - 4);
  fitWidth(*line.drawDate, half - 4);
}

void fitWidth(Text& t, float maxWidth) {
  // The width is the unscaled one, so a shorter text fitted later returns to scale 1. A width of
  // 200 in a space of 150 gives 0.75.
  const float scale = t.width > maxWidth && t.width > 0 ? maxWidth / t.width : 1.0f;
  t.xScale = t.yScale = scale;
}

void fitWidthOrCut(Text& t, float maxWidth, float minSize) {
  fitWidth(t, maxWidth);
  const float size = t.style().size;
  if (size <= 0 || size * t.yScale >= minSize) return;
  // Size 16 with a minimum of 10 gives 0.625; the cap at 1 keeps a text whose own size is below
  // the minimum from being enlarged.
  const float scale = std::min(1.0f, minSize / size);
  t.xScale = t.yScale = scale;
  if (t.width * scale <= maxWidth) return;
  // The longest start of the text, whole characters, that fits with the mark of the cut.
  const std::string full = t.text();
  // Byte offsets where UTF-8 characters begin; continuation bytes (10xxxxxx) are skipped so that a
  // cut cannot split a character.
  std::vector<size_t> starts;
  for (size_t i = 0; i < full.size(); ++i)
    if ((static_cast<unsigned char>(full[i]) & 0xC0) != 0x80) starts.push_back(i);
  const auto cutAt = [&](size_t chars) {
    return full.substr(0, chars < starts.size() ? starts[chars] : full.size()) + "\u2026";
  };
  // Zero characters is never measured, so in a space too narrow even for the mark the result is
  // the mark alone.
  size_t lo = 0, hi = starts.size();  // lo characters always fit; hi never do
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    t.setText(cutAt(mid));
    (t.width * scale <= maxWidth ? lo : hi) = mid;
  }
  // The last length tried may have been too long, so the best one found is set again.
  t.setText(cutAt(lo));
}

}  // namespace pollora
