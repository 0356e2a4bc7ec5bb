#pragma once
#include <cstddef>
#include <string>

#include "app/match_toto.h"
#include "app/screen.h"
#include "engine/widgets/table_view.h"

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

// What the check overlays share: a background over the screen beneath, the strip with the back
// button centred at the title band's height, and the draw list `tb_drawlist` below it. The back
// button closes the overlay at once; the list stays empty until the overlay fills it.
class CheckOverlay : public Screen {
 public:
  CheckOverlay(AppContext& ctx, float rowHeight) : Screen(ctx), rowHeight_(rowHeight) {}
  void create(const engine::SceneParams&) override;
  // Once closed, a pad hidden by hidePad is given back.
  void hide(engine::Phase phase) override;

 protected:
  // Inserts `count` rows of the overlay's height; each is drawn by drawRow when it comes into
  // view.
  void fill(size_t count);
  virtual void drawRow(engine::TableRow& row) = 0;
  void hidePad(engine::Group* pad) { padHidden_.hide(pad); }

 private:
  float rowHeight_;
  engine::TableView* list_ = nullptr;
  PadHidden padHidden_;
};

// A check of TOTO numbers against every stored TOTO draw: in each row the winning numbers
// among the picks are lit, the additional number never.
class TotoCheckOverlay : public CheckOverlay {
 public:
  explicit TotoCheckOverlay(AppContext& ctx);

 protected:
  void checkAgainst(const TotoPicks& picks) { picks_ = picks; }
  // One row per draw of the TOTO file as the last download or the seed left it; a missing,
  // unreadable or odd one lists nothing.
  void listDraws();

 private:
  void drawRow(engine::TableRow& row) override;

  TotoPicks picks_;
  RecordListPtr draws_ = RecordList::empty();
};

// A check of a 4D number against every draw of the 4D history: in each row the first number
// that equals it is lit.
class FourDCheckOverlay : public CheckOverlay {
 public:
  explicit FourDCheckOverlay(AppContext& ctx);

 protected:
  // The number held by parameter `key`; one held as anything but a text matches nothing.
  void checkAgainst(const engine::SceneParams& params, const char* key);
  // One row per draw the history holds now.
  void listDraws();

 private:
  void drawRow(engine::TableRow& row) override;

  std::string pick_;
};

}  // namespace pollora
