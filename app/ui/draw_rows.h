#pragma once
#include <array>
#include <string_view>

#include "app/logic/draw_records.h"
#include "app/logic/records.h"
#include "app/ui/screen.h"

// The draw rows of every list that shows past draws: the result history and the check overlays.
// A builder fills a table row from one draw record; a record that lacks a field (or a position
// the list no longer holds, given as an empty object) shows that field as empty text.
namespace pollora {

// How a row's winning numbers start: as they are (the result history) or dimmed until the
// check lights the matched ones.
enum class Numbers { Shown, Dimmed };

inline constexpr float kDimmedAlpha = 0.3f;
inline constexpr float kLitAlpha = 1.0f;

// A number of a row and the ball it stands on (none for the 4D starters and consolations).
struct RowNumber {
  engine::Image* ball = nullptr;
  engine::Text* text = nullptr;
};
// Dims or lights a number together with its ball.
void setLit(RowNumber& number, bool lit);

// A hairline along the bottom edge of a row `width` by `height`, so that rows of a long list
// keep apart; every row builder here draws one, and lists of other rows use it too.
void addDivider(engine::Group& row, float width, float height);

// Where a TOTO row's blue additional ball stands: in line after the sixth red ball, or in the
// row's lower half below the sixth, the six red balls then in the upper half.
enum class AdditionalBall { InLine, BelowSixth };

// A TOTO row, 50 high by default: the draw number and date at the left, then the six red balls and
// the blue additional ball, the last ball at the row's right edge (less `rightInset`). Texts are
// named "draw_label", "draw_no", "draw_date" and "no1" to "no7".
inline constexpr float kTotoRowHeight = 50;
struct TotoRowSpec {
  float width = 320;  // the row's width
  float height = kTotoRowHeight;
  float labelSize = 10;   // "Draw Number:" and the date line, bold
  float drawNoSize = 12;  // the draw number, regular
  float ballSize = 30;
  float spacing = 32;  // between ball centres
  float numberSize = 16;
  Numbers numbers = Numbers::Dimmed;
  AdditionalBall additional = AdditionalBall::InLine;
  float additionalNumberSize = 0;  // the additional number's size; 0: numberSize
  float rightInset = 0;            // kept free at the right edge for the caller's own columns
  float columnGap = 4;             // between the left column's texts and the first ball's edge
};
struct TotoRow {
  std::array<RowNumber, 7> numbers;  // no1 to no6, then no7
  std::string matched;               // what a screen reader adds to a lit number
};
TotoRow addTotoRow(const AppContext& ctx, engine::Group& row, const TotoDraw& draw,
                   const TotoRowSpec& layout);
// Lights the numbers marked in `lit` (no1 to no7), dims the others.
void lightToto(TotoRow& row, const std::array<bool, 7>& lit);

// A 4D row, 120 high: the draw number and date in four lines at the left, the three prize
// balls with their labels to their right, then the starter and the consolation numbers in two
// lines of five each. The 23 numbers are in the order of k4dPrizeFields and named by their field
// ("prize1" ... "cons10"); the other texts "draw_label", "draw_no", "date_label", "draw_date",
// "prize_label1" to "prize_label3", "starter_label", "cons_label".
struct FourDRowSpec {
  float width = 320;
  Numbers numbers = Numbers::Dimmed;
  engine::Color drawColor = engine::Color::rgb(0, 0, 255);  // the draw number and date
  engine::Color starterColor = engine::Color::rgb(0, 0, 204);
  engine::Color consColor = engine::Color::rgb(255, 69, 0);
};
struct FourDRow {
  std::array<RowNumber, 23> numbers;
  std::string matched;  // what a screen reader adds to a lit number
};
inline constexpr float k4dRowHeight = 120;
FourDRow add4dRow(const AppContext& ctx, engine::Group& row, const FourDDraw& draw,
                  const FourDRowSpec& layout);
// Lights the number of prize field `field` ("prize2", "starter3" ...) and dims the others.
void light4d(FourDRow& row, std::string_view field);

// A Sweep row, 60 high: the draw number and date in four lines at the left, then the three prize
// tags (yellow, purple, orange for the 1st, 2nd and 3rd prize), each with its label above and
// its amount below, written "$" and the held amount (empty when the record holds none). Texts
// are named "draw_label", "draw_no", "date_label", "draw_date", "prize_label1" to
// "prize_label3", "prize1" to "prize3" and "prize_amt1" to "prize_amt3".
inline constexpr float kSweepRowHeight = 60;
void addSweepRow(const AppContext& ctx, engine::Group& row, const SweepDraw& draw, float width);

}  // namespace pollora
