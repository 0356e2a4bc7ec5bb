/*
 * Checks the order of scene callbacks, and the lifetime of what scenes own, as screens and
 * overlays change. The fixture's factories build scenes that write their lifecycle calls into one
 * shared log, count the builds of each name and remember the newest scene of that name. Tests that
 * compare the log clear it first, so the comparison covers one step alone. A scene that is left is
 * destroyed at the change unless a test turns recycling off. Fades, timers and frame listeners
 * move on when a test advances the runtime.
 */
#include "pollora/engine/composer.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace pollora::engine {
namespace {

using Log = std::vector<std::string>;

class LoggingScene : public Scene {
 public:
  LoggingScene(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void create(const SceneParams& p) override {
    log_.push_back(tag_ + ".create");
    params = p;
  }
  void show(Phase ph, const SceneParams&) override {
    log_.push_back(tag_ + (ph == Phase::Will ? ".show.will" : ".show.did"));
  }
  void hide(Phase ph) override {
    log_.push_back(tag_ + (ph == Phase::Will ? ".hide.will" : ".hide.did"));
  }
  void destroy() override { log_.push_back(tag_ + ".destroy"); }
  SceneParams params;

 private:
  Log& log_;
  std::string tag_;
};

class ComposerTest : public testing::EngineTest {
 protected:
  ComposerTest() {
    for (const char* name : {"a", "b", "overlay"}) {
      // The factory runs later, after the loop has ended, so name is captured by value; the
      // literal it points to lives as long as the program.
      composer.registerScene(name, [this, name] {
        ++built[name];
        auto s = std::make_unique<LoggingScene>(log, name);
        last[name] = s.get();
        return s;
      });
    }
    composer.recycleOnSceneChange = true;
  }

  Composer composer{runtime, stage.sceneLayer()};
  Log log;
  std::map<std::string, int> built;
  // These pointers do not own. An entry dangles once the composer destroys its scene, until the
  // next build of that name replaces it, so read it only while the composer still holds the scene.
  std::map<std::string, LoggingScene*> last;
};

TEST_F(ComposerTest, SceneChangeCallsInOrder) {
  composer.gotoScene("a");
  log.clear();
  composer.gotoScene("b");
  // The new scene is created and told it will show before the old one hears of hiding, and the old
  // one is destroyed only after the new one has reported shown.
  EXPECT_EQ(log, (Log{"b.create", "b.show.will", "a.hide.will", "a.hide.did", "b.show.did",
                      "a.destroy"}));
  EXPECT_EQ(composer.currentName(), "b");
  EXPECT_EQ(stage.sceneLayer().numChildren(), 1u);
}

TEST_F(ComposerTest, LeftSceneIsDestroyedAndBuiltAnew) {
  composer.gotoScene("a");
  composer.gotoScene("b");
  composer.gotoScene("a");
  EXPECT_EQ(built["a"], 2);
  EXPECT_EQ(composer.hiddenCount(), 0u);
  // The same scene asked for again is left and built anew too.
  composer.gotoScene("a");
  EXPECT_EQ(built["a"], 3);
}

TEST_F(ComposerTest, WithoutRecyclingALeftSceneIsKeptAndShownAgain) {
  composer.recycleOnSceneChange = false;
  composer.gotoScene("a");
  composer.gotoScene("b");
  EXPECT_EQ(composer.hiddenCount(), 1u);
  log.clear();
  composer.gotoScene("a");
  EXPECT_EQ(built["a"], 1);
  // No create and no destroy here: the kept scene only gets its show calls again, and b is hidden
  // but stays alive until removeHidden.
  EXPECT_EQ(log, (Log{"a.show.will", "b.hide.will", "b.hide.did", "a.show.did"}));
  composer.removeHidden();
  EXPECT_EQ(composer.hiddenCount(), 0u);
  EXPECT_EQ(log.back(), "b.destroy");
}

TEST_F(ComposerTest, OverlayCrossFadesInAndHidesAtOnce) {
  composer.gotoScene("a");
  log.clear();
  SceneOptions opts{Effect::CrossFade, 250, 3};
  composer.showOverlay("overlay", opts);
  Scene* ov = composer.overlay();
  ASSERT_NE(ov, nullptr);
  EXPECT_FLOAT_EQ(ov->view().alpha, 0);
  // The pointer form of any_cast gives null on a type mismatch, so a wrong type fails this check
  // before the value form below could throw.
  ASSERT_NE(std::any_cast<int>(&last["overlay"]->params), nullptr);
  EXPECT_EQ(std::any_cast<int>(last["overlay"]->params), 3);
  EXPECT_EQ(log, (Log{"overlay.create", "overlay.show.will"}));

  // Half of the 250 ms fade. The wide bounds around 0.5 do not tie the test to one easing curve.
  // The next steps reach 249 ms, where the overlay must not yet have reported shown, and then
  // exactly 250 ms.
  runtime.advance(125);
  EXPECT_GT(ov->view().alpha, 0.3f);
  EXPECT_LT(ov->view().alpha, 0.7f);
  runtime.advance(124);
  EXPECT_EQ(log.back(), "overlay.show.will");
  runtime.advance(1);
  EXPECT_EQ(log.back(), "overlay.show.did");
  EXPECT_FLOAT_EQ(ov->view().alpha, 1);

  log.clear();
  composer.hideOverlay();
  // All three calls are logged without advancing the clock, so hiding has no fade of its own.
  // Scene a is not called at all: it stayed current under the overlay.
  EXPECT_EQ(log, (Log{"overlay.hide.will", "overlay.hide.did", "overlay.destroy"}));
  EXPECT_EQ(composer.overlay(), nullptr);
  EXPECT_EQ(composer.currentName(), "a");
  EXPECT_EQ(stage.sceneLayer().numChildren(), 1u);
}

// The scene made for the overlay, handed over before it is created; a name not registered makes
// nothing to hand over.
TEST_F(ComposerTest, OverlayIsPreparedBeforeItIsCreated) {
  composer.gotoScene("a");
  log.clear();
  Scene* prepared = nullptr;
  composer.showOverlay("overlay", {Effect::None, 0, {}}, [&](Scene& s) {
    prepared = &s;
    log.push_back("prepare");
  });
  EXPECT_EQ(prepared, composer.overlay());
  EXPECT_EQ(prepared, last["overlay"]);
  // With no effect, show.did comes within the same showOverlay call, with no need to advance the
  // runtime.
  EXPECT_EQ(log, (Log{"prepare", "overlay.create", "overlay.show.will", "overlay.show.did"}));

  log.clear();
  // An overlay is already open here. The empty log shows that a failed request neither hides nor
  // destroys it.
  composer.showOverlay("nothing", {}, [&](Scene&) { log.push_back("prepare"); });
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(composer.overlay(), prepared);
}

TEST_F(ComposerTest, OverlayHiddenDuringItsFadeNeverReportsShown) {
  composer.gotoScene("a");
  composer.showOverlay("overlay");
  runtime.advance(100);
  composer.hideOverlay();
  log.clear();
  // Long enough for a fade that was still running to end; a completion left behind by hideOverlay
  // would show up as a late entry in the cleared log.
  runtime.advance(1000);
  EXPECT_EQ(log, Log{});
}

TEST_F(ComposerTest, OverlayIsBuiltAnewAtEveryOpening) {
  composer.gotoScene("a");
  composer.showOverlay("overlay");
  composer.hideOverlay();
  composer.showOverlay("overlay");
  EXPECT_EQ(built["overlay"], 2);
}

TEST_F(ComposerTest, TimersOfALeftSceneNeverRun) {
  composer.gotoScene("a");
  int runs = 0;
  Scene* a = composer.current();
  runtime.after(
      100, [&] { ++runs; }, a->watch());
  // The second timer is tied to an object inside the scene's view, not to the scene, so both kinds
  // of owner must end with the scene.
  auto& button = a->view().add<Rect>(10, 10);
  runtime.after(
      100, [&] { ++runs; }, button.watch());
  composer.gotoScene("b");
  runtime.advance(500);
  EXPECT_EQ(runs, 0);
}

// The app's own listener leaves the screen; the screen's listener, next in line in the same
// frame or event, must not run against the screen that is gone.
TEST_F(ComposerTest, ListenersOfASceneLeftEarlierInTheSameFrameDoNotRun) {
  // Belongs to the test, not to a scene, so the listener tied to it outlives the change from a to
  // b. It is registered before the scene's listeners so that it runs first.
  Lifetime app;
  composer.gotoScene("a");
  runtime.onFrame(
      [&](double, double) {
        // Without this condition every later frame would ask for b again, which leaves and
        // rebuilds it.
        if (composer.currentName() == "a") composer.gotoScene("b");
      },
      app.watch());
  Scene* a = composer.current();
  int sceneFrames = 0, viewFrames = 0;
  runtime.onFrame([&](double, double) { ++sceneFrames; }, a->watch());
  runtime.onFrame([&](double, double) { ++viewFrames; }, a->view().watch());
  runtime.advance(100);
  EXPECT_EQ(sceneFrames, 0);
  EXPECT_EQ(viewFrames, 0);
}

TEST_F(ComposerTest, KeyListenerOfASceneLeftByTheBackKeyDoesNotRun) {
  Lifetime app;
  composer.gotoScene("a");
  runtime.onKey([&](const KeyEvent&) { composer.gotoScene("b"); }, app.watch());
  int sceneKeys = 0;
  runtime.onKey([&](const KeyEvent&) { ++sceneKeys; }, composer.current()->watch());
  runtime.dispatchKey({"back", KeyPhase::Down});
  EXPECT_EQ(sceneKeys, 0);
  EXPECT_EQ(composer.currentName(), "b");
}

// A button on the screen leaves the screen from its own release handler.
TEST_F(ComposerTest, SceneLeftFromItsOwnButtonIsFreedSafely) {
  composer.gotoScene("a");
  auto& b = testing::addButton(composer.current()->view(), fonts, 10, 10);
  bool afterwards = false;
  b.onRelease = [&](ImageButton&) {
    // The scene's view holds b, and b holds the handler now running. Were they freed inside this
    // call, the next line would use a capture of a destroyed closure.
    composer.gotoScene("b");
    afterwards = true;
  };
  tap({20, 20});
  EXPECT_TRUE(afterwards);
  runtime.advance(20);
  EXPECT_EQ(composer.currentName(), "b");
  EXPECT_EQ(built["a"], 1);
}

// What a scene puts into a layer of the stage goes with the scene, callbacks and all, and only
// that: what the next scene put there meanwhile, and what was there before, stay.
TEST_F(ComposerTest, WhatASceneLendsToALayerGoesWithIt) {
  Group& layer = stage.addLayer("pads");
  EXPECT_EQ(stage.layer("pads"), &layer);
  EXPECT_EQ(stage.layer("none"), nullptr);
  layer.add<Rect>(5, 5).name = "kept";
  composer.gotoScene("a");
  int presses = 0;
  auto& button = last["a"]->addTo<Rect>(layer, 10, 10);
  button.onTouch = [&presses](const TouchEvent&) { return ++presses > 0; };
  // Inserted at index 0, ahead of the object that was there before, so clean-up cannot rely on the
  // scene's objects being last in the layer.
  last["a"]->insertInto(layer, 0, std::make_unique<Rect>(1, 1)).name = "first";
  ASSERT_EQ(layer.numChildren(), 3u);

  composer.gotoScene("b");
  last["b"]->addTo<Rect>(layer, 10, 10).name = "b's";
  composer.gotoScene("a");
  // The layer held three: the kept one and two from the first a. Leaving a takes its two, b adds
  // one, and leaving b takes that, so one remains.
  ASSERT_EQ(layer.numChildren(), 1u);
  EXPECT_EQ(layer.children()[0]->name, "kept");
  EXPECT_EQ(presses, 0);

  // A scene freed without being retired takes its objects back too.
  last["a"]->addTo<Rect>(layer, 10, 10);
  {
    // Scene c is still current when this block ends, so its object must go through the composer's
    // destruction and not through a scene change. The layer goes from two children to three and
    // back to two.
    Composer other{runtime, stage.sceneLayer()};
    other.registerScene("c", [] { return std::make_unique<Scene>(); });
    other.gotoScene("c");
    other.current()->addTo<Rect>(layer, 3, 3);
    EXPECT_EQ(layer.numChildren(), 3u);
  }
  EXPECT_EQ(layer.numChildren(), 2u);
}

}  // namespace
}  // namespace pollora::engine
