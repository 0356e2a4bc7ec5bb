#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pollora/engine/display.h"
#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace pollora::engine::testing {

// A phone-sized stage on the virtual clock.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kW = 320, kH = 480;

  Runtime runtime;
  MonospaceFonts fonts;
  Stage stage{runtime, fonts, {kW, kH}};
  RecordingRenderer renderer;

  Group& layer() { return stage.root(); }

  void tap(Vec2 p) {
    stage.touch(TouchPhase::Began, p);
    stage.touch(TouchPhase::Ended, p);
  }
  // A drag in `steps` moves, `msPerStep` of virtual time apart; the finger rests `holdMs` before
  // it lifts (long enough by default that a list does not go on moving).
  void drag(Vec2 from, Vec2 to, int steps = 10, double msPerStep = 16, double holdMs = 150) {
    stage.touch(TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) {
      runtime.advance(msPerStep);
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      stage.touch(TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    runtime.advance(holdMs);
    stage.touch(TouchPhase::Ended, to);
  }
  // A quick throw: the finger lifts while it moves.
  void flick(Vec2 from, Vec2 to, int steps = 5) { drag(from, to, steps, Runtime::kFrameMs, 0); }
  void draw() { stage.draw(renderer); }
  // The draw calls of the last frame that show `what` (an image path or a text).
  std::vector<RecordingRenderer::Call> drawn(const std::string& what) const {
    std::vector<RecordingRenderer::Call> out;
    for (const auto& c : renderer.calls)
      if (c.what == what) out.push_back(c);
    return out;
  }
};

// A button of size w x h whose top-left corner stands at (x, y), counting its releases.
inline ImageButton& addButton(Group& g, const FontService& fonts, float x, float y, float w = 100,
                              float h = 40, int* releases = nullptr, std::string name = "") {
  auto& b = g.add<ImageButton>(fonts, "button/up.png", "button/down.png", w, h);
  b.setAnchor(0, 0);
  b.setPosition(x, y);
  b.name = std::move(name);
  if (releases) b.onRelease = [releases](ImageButton&) { ++*releases; };
  return b;
}

}  // namespace pollora::engine::testing
