#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/logic/draw_records.h"
#include "app/logic/records.h"
#include "app/ui/screen.h"

// What several screens draw: panels, game logos, ball rows, prize plates, the draw line, and
// texts that shrink to their space.
namespace pollora {

// A white rounded panel with a coloured border; its children are placed from its top-left corner.
struct PanelSpec {
  std::string name = "";
  engine::Vec2 topLeft{2, 0};
  float width = 0, height = 0;
  engine::Color border = colors::kBlack;
  float cornerRadius = 4;
};
engine::Group& addPanel(engine::Group& parent, const PanelSpec& layout);

// A game logo, 70 x 50, at the left edge of a panel, centred at `centreY`.
engine::Image& addLogo(engine::Group& panel, const std::string& image, float centreY);

// A row of balls carrying numbers: `red` red balls `spacing` apart from `firstX`, then the blue
// additional ball in the next place when `additional`. The number texts are named
// `namePrefix` followed by 1, 2, ... in row order.
struct BallRowSpec {
  std::string namePrefix = "";
  float firstX = 0, y = 0;
  float spacing = 33;
  int red = 6;
  bool additional = true;
  float ballSize = 30;
  float numberSize = 18;
};
struct Ball {
  engine::Image* image = nullptr;
  engine::Text* number = nullptr;
};
std::vector<Ball> addBallRow(const AppContext& ctx, engine::Group& parent,
                             const BallRowSpec& layout);

// The three prize plates of a panel (orange, yellow, purple for the 1st, 2nd and 3rd prize),
// `spacing` apart and the last centred at `lastX`, each with its label above it. Texts are named
// `namePrefix` + "_label1", "_prize1", ...
struct PrizePlatesSpec {
  std::string namePrefix = "";
  float lastX = 0;
  float spacing = 77;
  float labelSize = 14, labelY = 0;
  float plateY = 0, numberSize = 18;
};
struct PrizePlate {
  float x = 0;
  engine::Text* label = nullptr;
  engine::Text* number = nullptr;
};
std::array<PrizePlate, 3> addPrizePlates(const AppContext& ctx, engine::Group& parent,
                                         const PrizePlatesSpec& layout);

// A draw's number and date at the top of a panel: the number at the left edge, the date (red)
// from the horizontal centre. Until filled they show their labels alone.
struct DrawLine {
  engine::Text* drawNo = nullptr;
  engine::Text* drawDate = nullptr;
};
DrawLine addDrawLine(const AppContext& ctx, engine::Group& panel, const std::string& namePrefix,
                     float panelWidth, float y = 13);
// The labels followed by the record's `draw_no` and `draw_date`, each shrunk to its half.
void fillDrawLine(const AppContext& ctx, DrawLine& line, const DrawView& draw, float panelWidth);

// Long values (a wordy date format, a big amount) shrink to their space instead of running out
// of their panel.
void fitWidth(engine::Text& t, float maxWidth);
// As fitWidth, but never drawn below `minSize` points: what does not fit at that size is cut at
// the end, the cut shown by "…", so a long value stays readable instead of shrinking to a line.
void fitWidthOrCut(engine::Text& t, float maxWidth, float minSize);

}  // namespace pollora
