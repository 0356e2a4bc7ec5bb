#pragma once
#include "pollora/engine/display.h"
#include "pollora/engine/runtime.h"

namespace pollora::engine {

// The platform's busy spinner, centred on its position. While it shows it takes every touch on
// the screen, so the screen beneath ignores touches. Built hidden; show() brings it to the front
// of its group.
class ActivityIndicator : public DisplayObject {
 public:
  static constexpr float kSize = 64;  // the dark square behind the spokes
  static constexpr int kSpokes = 12;
  static constexpr double kStepMs = 1000.0 / kSpokes;  // one turn a second

  explicit ActivityIndicator(Runtime& runtime);
  NodeKind kind() const override { return NodeKind::Indicator; }

  void show();
  void hide();
  bool showing() const { return isVisible; }
  // The brightest spoke, 0 at the top, counting clockwise.
  int leadingSpoke() const { return step_; }

  bool hitTest(Vec2) const override { return true; }
  bool touchEvent(const TouchEvent&) override { return true; }

 protected:
  bool handlesTouchItself() const override { return true; }
  void drawSelf(Renderer& r, const Affine& m, float a) const override;

 private:
  Runtime& runtime_;
  double shownAt_ = 0;
  int step_ = 0;
};

}  // namespace pollora::engine
