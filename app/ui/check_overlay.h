#pragma once
#include <cstddef>
#include <string>

#include "app/logic/match_toto.h"
#include "app/logic/pad_picks.h"
#include "app/ui/screen.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora {

// Hides a pad group while an overlay is open, and gives it back the visibility it had.
class PadHidden {
 public:
  void hide(engine::Group* group);
  void restore();

 private:
  engine::Group* group_ = nullptr;
  engine::Watch watch_;
  bool wasVisible_ = false;
};

// What a check overlay is opened with; what its game and source do not use is left as it is.
struct CheckArgs {
  TotoPicks picks = {};     // the pad's TOTO picks
  std::string number = "";  // the 4D number; one that is no text of digits matches nothing
  int favourite = 0;        // the TOTO favourite's position in the list, 0 for none
};

// What the four check overlays share: a check of numbers against every stored draw of a game,
// a background over the screen beneath, the strip with the back button centred at the title
// band's height, and the draw list `tb_drawlist` below it, filled once the cross-fade is over.
// The back button closes the overlay at once. A TOTO row lights the winning numbers among the
// picks, the additional number never; a 4D row lights the first number that equals the pick.
// Each overlay says where its numbers come from and which pad it hides.
class CheckOverlay : public Screen {
 public:
  CheckOverlay(AppContext& ctx, Game game);
  // What the overlay is opened with, handed over before it is built (openCheck); an overlay
  // opened without checks the numbers of CheckArgs{}.
  void takeArgs(const CheckArgs& args) { args_ = args; }
  void create(const engine::SceneParams&) override;
  void show(engine::Phase phase, const engine::SceneParams&) override;
  // Once closed, a pad hidden while it was open is given back.
  void hide(engine::Phase phase) override;

 protected:
  const CheckArgs& args() const { return args_; }
  // The overlay's own steps: as it is about to show, and once the cross-fade is over, before
  // the list is filled.
  virtual void willShow() {}
  virtual void didShow() {}
  // The numbers the rows light: the TOTO picks, or the 4D number (one held as anything but a
  // text matches nothing).
  void checkPicks(const TotoPicks& picks) { picks_ = picks; }
  void checkNumber(const std::string& number) { pick_ = number; }
  // Hides a pad layer of the stage while the overlay is open.
  void hidePad(std::string_view layer);

 private:
  // One row per draw: for TOTO, of the TOTO file as the last download or the seed left it (a
  // missing, unreadable or odd one lists nothing); for 4D, of the history as it is now.
  void listDraws();
  void drawRow(engine::TableRow& row);

  Game game_;
  CheckArgs args_;
  void announce();
  engine::TableView* list_ = nullptr;
  PadHidden padHidden_;
  TotoPicks picks_;
  std::string pick_;
  RecordListPtr draws_ = RecordList::empty();
};

// Opens check overlay `name` over the screen, handing it `args` before it is built; the screens
// open it with the 250 ms cross-fade. A name that is no check overlay opens with no args.
void openCheck(AppContext& ctx, const std::string& name, const CheckArgs& args,
               engine::Effect effect = engine::Effect::CrossFade, double ms = 250);

}  // namespace pollora
