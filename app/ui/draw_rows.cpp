/*
 * Builds the rows of the TOTO, 4D and Sweep draw lists: a divider, the draw number and date at the
 * left, and the winning numbers laid out from the right edge inwards, with the left column held to
 * what remains. TOTO and 4D rows return a handle with pointers to their numbers, which start all
 * shown or all dimmed; lightToto and light4d then light the matching ones and dim the rest. The
 * handle points to widgets that belong to the row, so it is of use only while they exist. Sweep
 * rows return no handle and are not lit.
 */
#include "app/ui/draw_rows.h"

#include <algorithm>

#include "app/logic/match_4d.h"
#include "app/logic/match_toto.h"
#include "app/logic/translations.h"
#include "app/ui/screen_builders.h"

namespace pollora {

using engine::FontWeight;
using engine::Group;
using engine::Image;
using engine::Text;

namespace {
constexpr float kMargin = 4;
const engine::Color kDivider = engine::Color::rgb(210, 200, 170);

// The image is added before the text, so the number is drawn over its ball.
RowNumber addBall(const AppContext& ctx, Group& row, const char* image, float size, float x,
                  float y, const TextSpec& number, Numbers state) {
  RowNumber n;
  n.ball = &row.add<Image>(image, size, size);
  n.ball->setPosition(x, y);
  n.text = &addText(ctx, row, number);
  // Overrides the position in the spec; the callers leave .at out and give the shared centre as x
  // and y.
  n.text->setPosition(x, y);
  // A value far longer than a ball (a planted text) keeps to its ball.
  fitWidth(*n.text, size + 8);
  // Any state but Shown starts dimmed, ready for a check to light its matches.
  setLit(n, state == Numbers::Shown);
  return n;
}

// The left column of the 4D and Sweep rows, four lines at `lines`: "Draw Number:", the draw
// number, "Draw Date:", the date, each held to `width`.
struct FourLineColumn {
  float lines[4];
  float dateSize;       // the date's label and the date
  engine::Color value;  // the draw number and the date
};
void addFourLineColumn(const AppContext& ctx, Group& row, const DrawView& draw,
                       const FourLineColumn& c, float width) {
  // Gathered in an array so that one loop can hold all four to the column's width.
  Text* column[4] = {
      &addText(ctx, row,
               {.name = "draw_label",
                .at = {kMargin, c.lines[0]},
                .text = ctx.text(TextKey::DrawNumber)}),
      &addText(ctx, row,
               {.name = "draw_no",
                .size = 14,
                .color = c.value,
                .at = {kMargin, c.lines[1]},
                .weight = FontWeight::Regular,
                .text = draw.drawNo()}),
      &addText(ctx, row,
               {.name = "date_label",
                .size = c.dateSize,
                .at = {kMargin, c.lines[2]},
                .text = ctx.text(TextKey::DrawDate)}),
      &addText(ctx, row,
               {.name = "draw_date",
                .size = c.dateSize,
                .color = c.value,
                .at = {kMargin, c.lines[3]},
                .text = draw.drawDate()}),
  };
  for (Text* t : column) fitWidth(*t, width);
}
}  // namespace

// Anchored at its bottom left, so the line stays inside the row: in a row 60 high it covers 59 to
// 60, with 4 points free at either end.
void addDivider(Group& row, float width, float height) {
  auto& line = row.add<engine::Rect>(width - 2 * kMargin, 1);
  line.name = "divider";
  line.fill = kDivider;
  line.setAnchor(0, 1);
  line.setPosition(kMargin, height);
}

// Changes the look and the accessibility state together, so a screen reader and the eye get the
// same answer. Either pointer may be null: the 4D starters and consolations have no ball.
void setLit(RowNumber& number, bool lit) {
  const float a = lit ? kLitAlpha : kDimmedAlpha;
  if (number.ball) number.ball->alpha = a;
  if (number.text) {
    number.text->alpha = a;
    number.text->setAccessState(lit ? engine::AccessState::None : engine::AccessState::Dimmed);
  }
}

// A lit number of a check says that it matched.
static void sayMatched(RowNumber& number, const std::string& matched) {
  // Starts from the drawn text each time, so a second call does not say the word twice; the drawn
  // text itself stays unchanged.
  if (number.text)
    number.text->setSemantics(engine::Role::Text, number.text->text() + " " + matched);
}

TotoRow addTotoRow(const AppContext& ctx, Group& row, const TotoDraw& draw,
                   const TotoRowSpec& layout) {
  TotoRow out;
  addDivider(row, layout.width, layout.height);
  const bool below = layout.additional == AdditionalBall::BelowSixth;
  const float lastX = layout.width - layout.rightInset - kMargin - layout.ballSize / 2;
  // Steps back once for each ball that follows the first on its line: six, or five when the
  // additional ball stands below the sixth. With a width of 320, no inset, balls of 26 and a
  // spacing of 30, lastX is 320 - 4 - 13 = 303 and firstX 303 - 180 = 123, or 153 with the ball
  // below.
  const float firstX = lastX - (below ? 5 : 6) * layout.spacing;
  // What remains between the left margin and the first ball's left edge, less the gap: 123 - 13 -
  // 4 = 106 minus columnGap in that example. Larger balls or spacing therefore squeeze the label
  // and the draw number.
  const float columnWidth = firstX - layout.ballSize / 2 - kMargin - layout.columnGap;
  // The balls a little above the middle, so the date line clears them.
  const float y = layout.height / 2 - 4;
  // The date line stands below the balls' bottom edge, so it may run on beneath them; with the
  // additional ball below the sixth, up to that ball.
  const float dateWidth = below ? lastX - layout.ballSize / 2 - 3 * kMargin
                                : layout.width - layout.rightInset - 2 * kMargin;
  // The three lines of the left column; with the balls in two halves, the first and the last
  // line level with them.
  const float lines[3] = {below ? layout.height / 4 : y - 13, below ? layout.height / 2 : y,
                          below ? layout.height * 3 / 4 : y + 19};

  // In a row 60 high the lines stand at 13, 26 and 45 beside a single line of balls, or at 15, 30
  // and 45 when the balls are split between 15 and 45.
  Text* column[3] = {
      &addText(ctx, row,
               {.name = "draw_label",
                .size = layout.labelSize,
                .at = {kMargin, lines[0]},
                .text = ctx.text(TextKey::DrawNumber)}),
      &addText(ctx, row,
               {.name = "draw_no",
                .size = layout.drawNoSize,
                .at = {kMargin, lines[1]},
                .weight = FontWeight::Regular,
                .text = draw.drawNo()}),
      // The label and the date in one text, with nothing between them.
      &addText(ctx, row,
               {.name = "draw_date",
                .size = layout.labelSize,
                .at = {kMargin, lines[2]},
                .text = ctx.text(TextKey::DrawDate) + draw.drawDate()}),
  };
  fitWidth(*column[0], columnWidth);
  fitWidth(*column[1], columnWidth);
  // Has its own limit because it passes beneath the balls. With the additional ball below, the
  // text starts at 4 and ends at least 8 points short of that ball.
  fitWidth(*column[2], dateWidth);

  for (int i = 0; i < 7; ++i) {
    // The keys count from 1 and draw.number from 0; index 6 is the additional number.
    const std::string key = totoKey(i + 1);
    const std::string number = draw.number(static_cast<size_t>(i)).text;
    const bool additional = i == 6;
    float x = firstX + layout.spacing * static_cast<float>(i), ballY = y;
    if (below) {
      // The sixth ball already falls on lastX, five steps from firstX, so the seventh placed there
      // stands straight beneath it.
      x = additional ? lastX : x;
      ballY = layout.height * (additional ? 0.75f : 0.25f);
    }
    // An additionalNumberSize of 0 means the same size as the other numbers.
    const float size = additional && layout.additionalNumberSize > 0 ? layout.additionalNumberSize
                                                                     : layout.numberSize;
    out.numbers[i] = addBall(
        ctx, row, additional ? "images/blue_circle.png" : "images/red_circle.png", layout.ballSize,
        x, ballY, {.name = key, .size = size, .anchorX = 0.5f, .text = number}, layout.numbers);
  }
  // lightToto is given no context, so the word it needs travels with the row.
  out.matched = ctx.text(SpokenKey::Matched);
  return out;
}

// The flags follow the order of the balls, the additional number last. Every ball is set, not just
// the matches, so the result does not depend on whether the row was built shown or dimmed.
void lightToto(TotoRow& row, const std::array<bool, 7>& lit) {
  for (size_t i = 0; i < row.numbers.size(); ++i) {
    setLit(row.numbers[i], lit[i]);
    if (lit[i]) sayMatched(row.numbers[i], row.matched);
  }
}

// Fills out.numbers in the order of k4dPrizeFields: 0 to 2 the three prizes, 3 to 12 the starters,
// 13 to 22 the consolations. light4d pairs the two by index, so the order has to stay the same in
// both.
FourDRow add4dRow(const AppContext& ctx, Group& row, const FourDDraw& draw,
                  const FourDRowSpec& layout) {
  static const char* const kBalls[3] = {"images/red_circle.png", "images/yellow_circle.png",
                                        "images/green_circle.png"};
  constexpr float kBall = 38;
  constexpr float kBallSpacing = 64;
  constexpr float kLabelColumn = 76;  // "Starter" and "Consolation" before their numbers

  FourDRow out;
  addDivider(row, layout.width, k4dRowHeight);
  // Each prize has a column of 64 points. In a row 320 wide their centres are 156, 220 and 284,
  // which leaves the left column 156 - 32 - 8 = 116.
  const float thirdX = layout.width - kMargin - kBallSpacing / 2;
  const float firstX = thirdX - 2 * kBallSpacing;
  const float columnWidth = firstX - kBallSpacing / 2 - 2 * kMargin;

  addFourLineColumn(ctx, row, draw,
                    {.lines = {10, 25, 40, 54}, .dateSize = 12, .value = layout.drawColor},
                    columnWidth);

  // The three prize balls, each under its label.
  for (int i = 0; i < 3; ++i) {
    const float x = firstX + kBallSpacing * static_cast<float>(i);
    Text& label = addText(ctx, row,
                          {.name = "prize_label" + std::to_string(i + 1),
                           .at = {x, 10},
                           .anchorX = 0.5f,
                           .text = ctx.text(kPrizeLabels[i])});
    fitWidth(label, kBallSpacing - 2);
    const std::string field(k4dPrizeFields[i]);
    out.numbers[i] = addBall(ctx, row, kBalls[i], kBall, x, 37,
                             {.name = field,
                              .size = 14,
                              .color = colors::kWhite,
                              .anchorX = 0.5f,
                              .text = draw.prize(static_cast<size_t>(i))},
                             layout.numbers);
  }

  // Starters, then consolations: a label and two lines of five at equal spacing.
  const float numbersLeft = kMargin + kLabelColumn;
  // In a row 320 wide the numbers start at 80 and have (320 - 80 - 4) / 5 = 47.2 points each.
  const float column5 = (layout.width - numbersLeft - kMargin) / 5;
  struct Group10 {
    TextKey label;
    const char* labelName;
    engine::Color color;
    float y;
    size_t first;  // its first field in k4dPrizeFields
  } groups[2] = {{TextKey::StarterPrizes, "starter_label", layout.starterColor, 67, 3},
                 {TextKey::ConsolationPrizes, "cons_label", layout.consColor, 97, 13}};
  for (const Group10& g : groups) {
    Text& label = addText(
        ctx, row,
        {.name = g.labelName, .color = g.color, .at = {kMargin, g.y}, .text = ctx.text(g.label)});
    fitWidth(label, kLabelColumn - kMargin);
    for (size_t k = 0; k < 10; ++k) {
      const std::string field(k4dPrizeFields[g.first + k]);
      // k % 5 is the column and 0.5 moves to its middle. For k = 7 in a row 320 wide that is
      // column 2, at 80 + 47.2 * 2.5 = 198, on the second line, 14 points lower.
      const float x = numbersLeft + column5 * (static_cast<float>(k % 5) + 0.5f);
      const float y = g.y + (k < 5 ? 0.0f : 14.0f);
      RowNumber n;
      n.text = &addText(ctx, row,
                        {.name = field,
                         .color = g.color,
                         .at = {x, y},
                         .anchorX = 0.5f,
                         .text = draw.prize(g.first + k)});
      fitWidth(*n.text, column5 - 2);
      // No ball was set for this number, so only its text is shown or dimmed.
      setLit(n, layout.numbers == Numbers::Shown);
      out.numbers[g.first + k] = n;
    }
  }
  out.matched = ctx.text(SpokenKey::Matched);
  return out;
}

// Compares field names, not digits: if the same number stands in two fields, only the named one
// lights. A name that is no prize field dims the whole row.
void light4d(FourDRow& row, std::string_view field) {
  for (size_t i = 0; i < row.numbers.size(); ++i) {
    setLit(row.numbers[i], k4dPrizeFields[i] == field);
    if (k4dPrizeFields[i] == field) sayMatched(row.numbers[i], row.matched);
  }
}

void addSweepRow(const AppContext& ctx, Group& row, const SweepDraw& draw, float width) {
  struct Tag {
    const char* image;
    engine::Color number, amount;
  };
  // In prize order. The amount has a colour of its own because it stands on the row below the tag,
  // not on the tag.
  static constexpr Tag kTags[3] = {
      {"button/yellow_bg.png", colors::kBlack, engine::Color::rgb(255, 215, 0)},
      {"button/purple_bg.png", colors::kWhite, colors::kBlack},
      {"button/orange_bg.png", colors::kWhite, colors::kBlack},
  };
  constexpr float kTagWidth = 60, kTagHeight = 25, kTagSpacing = 66;

  addDivider(row, width, kSweepRowHeight);
  // In a row 320 wide the tags are centred at 151, 217 and 283, which leaves the left column 151 -
  // 33 - 8 = 110.
  const float thirdX = width - kMargin - kTagSpacing / 2;
  const float firstX = thirdX - 2 * kTagSpacing;
  const float columnWidth = firstX - kTagSpacing / 2 - 2 * kMargin;

  addFourLineColumn(ctx, row, draw,
                    {.lines = {9, 23, 37, 50}, .dateSize = 10, .value = colors::kBlack},
                    columnWidth);

  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float x = firstX + kTagSpacing * static_cast<float>(i);
    Text& label = addText(ctx, row,
                          {.name = "prize_label" + n,
                           .at = {x, 8},
                           .anchorX = 0.5f,
                           .text = ctx.text(kPrizeLabels[i])});
    fitWidth(label, kTagSpacing - 2);
    // Added before the number, which shares its centre and has to be drawn over it.
    row.add<Image>(kTags[i].image, kTagWidth, kTagHeight).setPosition(x, 29);
    Text& number = addText(ctx, row,
                           {.name = "prize" + n,
                            .color = kTags[i].number,
                            .at = {x, 29},
                            .anchorX = 0.5f,
                            .text = draw.prize(static_cast<size_t>(i))});
    // The number keeps inside its tag, 60 - 4 = 56 points, while the label and the amount may use
    // the tag's column, 66 - 2 = 64.
    fitWidth(number, kTagWidth - 4);
    Text& amt = addText(ctx, row,
                        {.name = "prize_amt" + n,
                         .color = kTags[i].amount,
                         .at = {x, 51},
                         .anchorX = 0.5f,
                         .text = draw.amount(static_cast<size_t>(i))});
    fitWidth(amt, kTagSpacing - 2);
  }
}

}  // namespace pollora
