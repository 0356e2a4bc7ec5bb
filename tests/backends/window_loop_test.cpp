/*
 * Follows input from raw SDL events to the stage and runtime. The translator turns an event into a
 * touch, key or shake in content points, dispatchInput hands it on and says what the loop should
 * do next, and loopWaitMs decides how long the loop may sleep. These stages are tested separately
 * first, then together by running the real window loop on SDL's dummy video driver with events
 * queued beforehand. Each loop test must arrange its own way out, by a quit event or a quit hook,
 * or runLoop would not return.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"
#include "pollora/engine/display.h"
#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"
#include "sdl_test_support.h"

namespace {

using backends::sdl::InputEvent;
using backends::sdl::InputTranslator;
using backends::sdl::ScreenMapping;
using pollora::engine::TouchPhase;

// The event is zeroed first, so fields not set here have fixed values. The window id can stay 0
// when the event goes straight to the translator, without passing through SDL's queue.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 windowId = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Zeroing leaves the repeat count at 0, which makes this a fresh press; the test for held keys
// sets it afterwards.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  return e;
}

TEST(InputTranslator, TheMouseIsAFingerInContentPoints) {
  // 1080 x 2400 pixels showing 320 x 570 points: 3.375 pixels a point, bands above and below.
  const auto mapping = ScreenMapping::fit({320, 570}, 1080, 2400);
  // The translator remembers whether the button is down, so the order of the calls below matters:
  // the same motion event gives nothing before the press and a Moved touch after it.
  InputTranslator in(mapping);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 540;
  motion.motion.y = 100;
  EXPECT_EQ(in.translate(motion).kind, InputEvent::Kind::None);  // no button held

  const auto began = in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 0));
  EXPECT_EQ(began.kind, InputEvent::Kind::Touch);
  EXPECT_EQ(began.phase, TouchPhase::Began);
  // 540 / 3.375 = 160 points across. Pixel row 0 is 70.6 points above the content, so y is
  // negative there.
  EXPECT_NEAR(began.point.x, 160, 1e-3);
  EXPECT_NEAR(began.point.y, -mapping.box.oy, 1e-3);  // the top of the screen, in the band
  const auto moved = in.translate(motion);
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  const auto ended = in.translate(mouseButton(SDL_MOUSEBUTTONUP, 0, 2400));
  EXPECT_EQ(ended.phase, TouchPhase::Ended);
  EXPECT_NEAR(ended.point.x, 0, 1e-3);
  // 2400 / 3.375 = 711.1 points from the top of the screen, less the upper band of 70.6, gives
  // 640.6, which is 570 plus the lower band.
  EXPECT_NEAR(ended.point.y, 570 + mapping.box.oy, 1e-3);
}

TEST(InputTranslator, KeysAreBackAndShake) {
  InputTranslator in(ScreenMapping::fit({320, 480}, 640, 960));
  const struct {
    SDL_Event event;
    InputEvent::Kind kind;
    const char* name;
    pollora::engine::KeyPhase phase;
  } cases[] = {
      {key(SDL_KEYDOWN, SDLK_ESCAPE), InputEvent::Kind::Key, "back",
       pollora::engine::KeyPhase::Down},
      {key(SDL_KEYUP, SDLK_ESCAPE), InputEvent::Kind::Key, "back", pollora::engine::KeyPhase::Up},
      {key(SDL_KEYDOWN, SDLK_AC_BACK), InputEvent::Kind::Key, "back",
       pollora::engine::KeyPhase::Down},
      {key(SDL_KEYDOWN, SDLK_s), InputEvent::Kind::Shake, "", pollora::engine::KeyPhase::Down},
      {key(SDL_KEYUP, SDLK_s), InputEvent::Kind::None, "", pollora::engine::KeyPhase::Down},
      {key(SDL_KEYDOWN, SDLK_q), InputEvent::Kind::None, "", pollora::engine::KeyPhase::Down},
  };
  for (const auto& c : cases) {
    const auto out = in.translate(c.event);
    EXPECT_EQ(out.kind, c.kind) << c.name;
    // Name and phase are compared for key events alone; in the other rows those columns are only
    // fillers.
    if (c.kind == InputEvent::Kind::Key) {
      EXPECT_EQ(out.key.keyName, c.name);
      EXPECT_EQ(out.key.phase, c.phase);
    }
  }
  // A key held down sends repeated presses, which must not count as going back again and again.
  SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
  repeat.key.repeat = 1;
  EXPECT_EQ(in.translate(repeat).kind, InputEvent::Kind::None);
}

// Both builds hand an event to the app through dispatchInput: what reaches the stage and the
// runtime, and what the loop is asked to do after.
TEST(InputDispatch, TouchesGoToTheStageUnlessTakenKeysAndShakesToTheRuntime) {
  using backends::sdl::InputEffect;
  using Kind = InputEvent::Kind;
  pollora::engine::MonospaceFonts fonts;
  pollora::engine::Runtime runtime;
  pollora::engine::Stage stage{runtime, fonts, {320, 480}};
  pollora::engine::Lifetime life;
  std::vector<TouchPhase> touches;
  // As large as the stage and placed at its middle, the rectangle lies under the test point (100,
  // 100), so a touch that gets past the cover is recorded.
  auto& surface = stage.root().add<pollora::engine::Rect>(320, 480);
  surface.setPosition(160, 240);
  surface.onTouch = [&](const pollora::engine::TouchEvent& e) {
    touches.push_back(e.phase);
    return true;
  };
  std::vector<pollora::engine::KeyEvent> keys;
  int shakes = 0;
  runtime.onKey([&](const pollora::engine::KeyEvent& e) { keys.push_back(e); }, life.watch());
  runtime.onAccelerometer(
      [&](const pollora::engine::AccelerometerEvent& e) { shakes += e.isShake; }, life.watch());
  // What covers the stage takes only the touches that end.
  std::vector<TouchPhase> taken;
  // Returning false lets the touch go on to the stage; returning true keeps it from getting there.
  const backends::sdl::TouchIntercept cover = [&](TouchPhase phase, pollora::engine::Vec2) {
    if (phase != TouchPhase::Ended) return false;
    taken.push_back(phase);
    return true;
  };
  // Touch and key fields are filled in whatever the kind, so the totals below also show that
  // dispatch goes by kind alone: a touch carrying the name "back" must not count as a key.
  auto event = [](Kind kind, TouchPhase phase = TouchPhase::Began) {
    InputEvent e;
    e.kind = kind;
    e.phase = phase;
    e.point = {100, 100};
    e.key = {"back", pollora::engine::KeyPhase::Down};
    return e;
  };
  // The counts are running totals over the rows, not the effect of one row, so reordering or
  // inserting a row changes those after it. In the second row the cover takes the Ended touch:
  // `touches` stays at 1 while `taken` rises to 1, and a redraw is still asked for.
  const struct {
    InputEvent in;
    InputEffect effect;
    size_t touches, taken, keys;
    int shakes;
  } cases[] = {
      {event(Kind::Touch, TouchPhase::Began), InputEffect::Redraw, 1, 0, 0, 0},
      {event(Kind::Touch, TouchPhase::Ended), InputEffect::Redraw, 1, 1, 0, 0},
      {event(Kind::Key), InputEffect::None, 1, 1, 1, 0},
      {event(Kind::Shake), InputEffect::None, 1, 1, 1, 1},
      {event(Kind::Wheel), InputEffect::None, 1, 1, 1, 1},
      {event(Kind::Redraw), InputEffect::Redraw, 1, 1, 1, 1},
      {event(Kind::Quit), InputEffect::Quit, 1, 1, 1, 1},
      {event(Kind::None), InputEffect::None, 1, 1, 1, 1},
  };
  int row = 0;
  for (const auto& c : cases) {
    ++row;
    EXPECT_EQ(backends::sdl::dispatchInput(c.in, runtime, stage, cover), c.effect) << row;
    EXPECT_EQ(touches.size(), c.touches) << row;
    EXPECT_EQ(taken.size(), c.taken) << row;
    EXPECT_EQ(keys.size(), c.keys) << row;
    EXPECT_EQ(shakes, c.shakes) << row;
  }
  // With nothing over the stage, every touch reaches it.
  backends::sdl::dispatchInput(event(Kind::Touch, TouchPhase::Ended), runtime, stage);
  // Began came from the first row and Ended from the call without a cover; the Ended touch that
  // the cover took is absent.
  EXPECT_EQ(touches, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

// The loop paces frames while something moves and otherwise sleeps until the runtime's next work
// (its clock started at tick 100) or, with none, until an event comes.
TEST(LoopWait, SleepsUntilTheNextFrameTimerOrEvent) {
  // A frame is due 16 ms after the last pass: 1000 + 16 - 1005 = 11. A deadline is first moved to
  // tick time by adding the start tick: 2500 + 100 - 1000 = 1600. With both, the earlier one wins,
  // as in 905 + 100 - 1001 = 4 against 15 for the frame. Fractions round up, times already past
  // give 0, and -1 means waiting without limit.
  const struct {
    uint64_t now, lastPass;
    bool animating;
    std::optional<double> deadline;
    int wait;
  } cases[] = {
      {5000, 4990, false, std::nullopt, -1},  // still: no polling
      {1005, 1000, true, std::nullopt, 11},   // drawing: the next frame
      {1030, 1000, true, std::nullopt, 0},    // a frame late
      {1000, 990, false, 2500.0, 1600},       // a timer at 2.5 s on the runtime's clock
      {1000, 990, false, 2500.2, 1601},       // never before it is due
      {1001, 1000, true, 905.0, 4},           // a timer before the next frame
      {1000, 990, true, 2500.0, 6},           // a frame before the timer
      {3000, 2990, false, 2500.0, 0},         // overdue
  };
  for (const auto& c : cases)
    EXPECT_EQ(backends::sdl::loopWaitMs(c.now, c.lastPass, 100, c.animating, c.deadline), c.wait)
        << "now " << c.now << " animating " << c.animating;
}

// The window loop on SDL's dummy video driver: no display needed.
class WindowLoop : public ::testing::Test {
 protected:
  // The driver must be chosen before SDL starts its video part, which reads the variable then. If
  // an ASSERT fails here, the test body is skipped but TearDown still runs.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    std::string error;
    window = backends::sdl::SdlWindow::open("test", 640, 960, error);
    ASSERT_NE(window, nullptr) << error;
    // 640 x 960 pixels for 320 x 480 points make exactly 2 pixels a point, with no bands.
    renderer = std::make_unique<backends::sdl::SdlRenderer>(
        window->renderer(), fonts, resources.path(), ScreenMapping::fit({320, 480}, 640, 960));
    auto& b = stage.root().add<pollora::engine::ImageButton>(fonts, "", "", 100, 50);
    // The 100 x 50 button is centred here, covering x from 110 to 210 and y from 215 to 265.
    b.setPosition(160, 240);
    b.onRelease = [this](pollora::engine::ImageButton&) { ++released; };
    runtime.onKey([this](const pollora::engine::KeyEvent& e) { keys.push_back(e); }, life.watch());
    runtime.onAccelerometer(
        [this](const pollora::engine::AccelerometerEvent& e) { shakes += e.isShake; },
        life.watch());
  }
  void TearDown() override {
    // The order matters: the renderer draws through the window's SDL renderer, so it goes before
    // the window, and both go before SDL shuts down.
    renderer.reset();
    window.reset();
    SDL_Quit();
  }
  // A mouse event at a point of the content area, in the window's coordinates.
  void pushMouse(Uint32 type, pollora::engine::Vec2 content) {
    const auto px = renderer->mapping().toPixels(content);
    int wx = 0, wy = 0;
    // Content points become renderer pixels first and window coordinates second, because real
    // mouse events arrive in window coordinates. The window id lets SDL match the event to this
    // window.
    SDL_RenderLogicalToWindow(window->renderer(), px.x, px.y, &wx, &wy);
    SDL_Event e = mouseButton(type, wx, wy, SDL_GetWindowID(window->window()));
    SDL_PushEvent(&e);
  }
  void push(SDL_Event e) { SDL_PushEvent(&e); }

  // Declaration order is construction order: the fonts are looked up with the folder's path, and
  // the stage takes the runtime and the fonts.
  testsupport::TempFolder resources;
  backends::sdl::SdlFonts fonts{backends::sdl::findFonts(resources.path())};
  pollora::engine::Runtime runtime;
  pollora::engine::Stage stage{runtime, fonts, {320, 480}};
  pollora::engine::Lifetime life;
  std::unique_ptr<backends::sdl::SdlWindow> window;
  std::unique_ptr<backends::sdl::SdlRenderer> renderer;
  int released = 0, shakes = 0, draws = 0;
  std::vector<pollora::engine::KeyEvent> keys;
};

TEST_F(WindowLoop, TurnsEventsIntoTouchesKeysAndShakesUntilQuit) {
  // Everything is queued before the loop starts, with the quit event last, so the earlier events
  // are handled in order and the loop then ends by itself.
  pushMouse(SDL_MOUSEBUTTONDOWN, {160, 240});
  pushMouse(SDL_MOUSEBUTTONUP, {160, 240});
  pushMouse(SDL_MOUSEBUTTONDOWN, {10, 10});  // beside the button
  pushMouse(SDL_MOUSEBUTTONUP, {10, 10});
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  push(key(SDL_KEYUP, SDLK_ESCAPE));
  push(key(SDL_KEYDOWN, SDLK_s));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  backends::sdl::LoopHooks hooks;
  hooks.drawOverlay = [this](pollora::engine::Renderer&) { ++draws; };
  backends::sdl::runLoop(*window, *renderer, runtime, stage, hooks);
  // Only the first press and release fall on the button; the pair at (10, 10) must release
  // nothing.
  EXPECT_EQ(released, 1);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].keyName, "back");
  EXPECT_EQ(keys[0].phase, pollora::engine::KeyPhase::Down);
  EXPECT_EQ(keys[1].phase, pollora::engine::KeyPhase::Up);
  EXPECT_EQ(shakes, 1);
  // The number of frames drawn before quitting depends on timing, so only a lower bound is
  // checked.
  EXPECT_GE(draws, 1);
}

TEST_F(WindowLoop, ATouchTheOverlayTakesNeverReachesTheStage) {
  pushMouse(SDL_MOUSEBUTTONDOWN, {160, 240});
  pushMouse(SDL_MOUSEBUTTONUP, {160, 240});
  int taken = 0;
  bool exitAsked = false;
  backends::sdl::LoopHooks hooks;
  // Both touches fall on the button and would release it once if they reached the stage. No quit
  // event is queued, so the Ended touch is also what lets the loop finish.
  hooks.interceptTouch = [&](TouchPhase phase, pollora::engine::Vec2) {
    ++taken;
    if (phase == TouchPhase::Ended) exitAsked = true;  // the app exits once the touch is over
    return true;
  };
  hooks.quit = [&] { return exitAsked; };
  backends::sdl::runLoop(*window, *renderer, runtime, stage, hooks);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(released, 0);
}

// The loop sleeps with nothing scheduled; work that the runtime's worker gives back wakes it.
TEST_F(WindowLoop, WakesForWhatTheWorkerGivesBack) {
  bool back = false;
  // The outer function is the background job; the function it returns is what the worker gives
  // back for the runtime to run. No event is queued and no timer is set, so if this did not wake
  // the loop, the quit hook would not be asked again and the test would hang.
  runtime.background([this, &back]() -> std::function<void()> {
    return [this, &back] {
      back = true;
      // Also checks that the runtime is on its real clock while the window loop drives it.
      EXPECT_EQ(runtime.clock(), pollora::engine::Clock::Real);
    };
  });
  backends::sdl::LoopHooks hooks;
  hooks.quit = [&back] { return back; };
  backends::sdl::runLoop(*window, *renderer, runtime, stage, hooks);
  EXPECT_TRUE(back);
}

}  // namespace
