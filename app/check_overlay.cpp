#include "app/check_overlay.h"

namespace pollora {

void CheckOverlay::create(const engine::SceneParams&) {
  const ScreenMetrics& m = ctx.metrics;
  // The screen beneath neither shows through the list nor gets the touches that miss it.
  auto& background = view().add<engine::Rect>(m.visibleWidth, m.visibleHeight);
  background.name = "overlay_background";
  background.setAnchor(0, 0);
  background.setPosition(-m.ox, -m.oy);
  background.fill = colors::kCream;
  background.onTouch = [](const engine::TouchEvent&) { return true; };

  auto& strip = view().add<engine::Image>("images/panel.png", m.W, kTitleBandHeight);
  strip.name = "strip";
  strip.setPosition(m.W / 2, m.diffHeight);

  auto& back = view().add<engine::ImageButton>(ctx.fonts, "button/btn_back_icon.png",
                                               "button/btn_back_icon.png", 40, 35);
  back.name = "btn_back";
  back.setPosition(4 + 20, m.diffHeight);
  // Closing removes this overlay: the composer frees it once the touch has been handled.
  back.onRelease = [this](engine::ImageButton&) { ctx.composer->hideOverlay(); };

  const ContentBox box = content();
  list_ = &view().add<engine::TableView>(ctx.runtime, m.W, box.height());
  list_->name = "tb_drawlist";
  list_->setAnchor(0, 0);
  list_->setPosition(0, box.top);
  list_->onRowRender = [this](engine::TableRow& row) { drawRow(row); };
}

void CheckOverlay::fill(size_t count) {
  for (size_t i = 0; i < count; ++i) list_->insertRow({.height = rowHeight_});
}

void PadHidden::hide(engine::Group* group) {
  if (!group || group_) return;
  group_ = group;
  watch_ = group->watch();
  wasVisible_ = group->isVisible;
  group->isVisible = false;
}

void PadHidden::restore() {
  if (group_ && !watch_.expired()) group_->isVisible = wasVisible_;
  group_ = nullptr;
}

}  // namespace pollora
