#pragma once
#include "pollora/engine/display.h"

namespace pollora::engine {

// Takes every touch, wherever it lands (the letterbox bands too), so nothing beneath it can be
// touched while it shows. Drawn only when its fill is not fully transparent.
class TouchBlocker : public Rect {
 public:
  TouchBlocker(float w, float h) : Rect(w, h) { fill = Color::rgb(0, 0, 0, 0); }
  bool hitTest(Vec2) const override { return true; }
  bool touchEvent(const TouchEvent&) override { return true; }

 protected:
  bool handlesTouchItself() const override { return true; }
  void drawSelf(Renderer& r, const Affine& m, float a) const override {
    if (fill.a > 0) Rect::drawSelf(r, m, a);
  }
};

}  // namespace pollora::engine
