/*
 * Draws a ring of fading spokes on a dark rounded square, turning once a second while visible. The
 * update callback works out the leading spoke from the time since show() and returns true only
 * when it changes; drawSelf() shades the spokes by their distance behind step_.
 */
#include "pollora/engine/widgets/activity_indicator.h"

#include <cmath>

namespace pollora::engine {

ActivityIndicator::ActivityIndicator(Runtime& runtime) : runtime_(runtime) {
  setSize(kSize, kSize);
  isVisible = false;
  runtime_.onUpdate(
      [this](double now, double) {
        if (!isVisible) return false;
        // A little slack so that frames falling on a step boundary count as past it.
        const double steps = (now - shownAt_) * kSpokes / 1000.0 + 1e-6;
        const int step = static_cast<int>(std::floor(steps)) % kSpokes;
        if (step == step_) return false;
        step_ = step;
        return true;
      },
      watch());
}

void ActivityIndicator::show() {
  // A repeated show() keeps the running clock, so the ring does not jump back to its first spoke.
  if (!isVisible) {
    shownAt_ = runtime_.now();
    step_ = 0;
  }
  isVisible = true;
  if (parent()) parent()->toFront(this);
  runtime_.markActivity();
}

void ActivityIndicator::hide() {
  isVisible = false;
  runtime_.markActivity();
}

void ActivityIndicator::drawSelf(Renderer& r, const Affine& m, float a) const {
  r.rect(m, {width, height}, 10, Color::rgb(0, 0, 0, 150), Color::rgb(0, 0, 0, 0), 0, a);
  const Affine centre = m * Affine::translate(width / 2, height / 2);
  constexpr float kLength = 9, kThickness = 3, kInner = 7;
  for (int i = 0; i < kSpokes; ++i) {
    // The leading spoke is brightest; those behind it fade.
    const int behind = (step_ - i + kSpokes) % kSpokes;
    // The leading spoke gets 1 and the last, kSpokes - 1 behind it, gets 0.25.
    const float fade = 1.0f - 0.75f * static_cast<float>(behind) / (kSpokes - 1);
    // The shift puts the spoke 7 to 16 units above the centre before it is turned about it.
    const Affine spoke = centre * Affine::rotate(360.0f * static_cast<float>(i) / kSpokes) *
                         Affine::translate(-kThickness / 2, -kInner - kLength);
    r.rect(spoke, {kThickness, kLength}, kThickness / 2, Color::rgb(255, 255, 255),
           Color::rgb(0, 0, 0, 0), 0, a * fade);
  }
}

}  // namespace pollora::engine
