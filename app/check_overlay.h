#pragma once
#include <cstddef>
#include <optional>

#include "app/screen.h"
#include "engine/widgets/table_view.h"

namespace pollora {

// What the check overlays share: a background over the screen beneath, the strip with the back
// button centred at the title band's height, and the draw list `tb_drawlist` below it. The back
// button closes the overlay at once; the list stays empty until the overlay fills it.
class CheckOverlay : public Screen {
 public:
  CheckOverlay(AppContext& ctx, float rowHeight) : Screen(ctx), rowHeight_(rowHeight) {}
  void create(const engine::SceneParams&) override;

 protected:
  // Inserts `count` rows of the overlay's height; each is drawn by drawRow when it comes into
  // view.
  void fill(size_t count);
  virtual void drawRow(engine::TableRow& row) = 0;
  engine::TableView& list() { return *list_; }

 private:
  float rowHeight_;
  engine::TableView* list_ = nullptr;
};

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

}  // namespace pollora
