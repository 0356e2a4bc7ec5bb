/*
 * Gives the tabs in kTabs whose scenes are still unregistered a plain screen with just a title
 * band. Scenes registered before the call are kept.
 */
#include "app/stand_in_screens.h"

#include "app/scene_play.h"
#include "app/screen.h"

namespace pollora {

namespace {
class StandInScreen : public Screen {
 public:
  StandInScreen(AppContext& ctx, const TabSpec& tab) : Screen(ctx), tab_(tab) {}
  void create(const engine::SceneParams&) override {
    addTitleBand({.title = ctx.text(tab_.labelKey), .size = 18, .color = colors::kBlack});
  }

 private:
  const TabSpec& tab_;
};
}  // namespace

void registerStandInScreens(AppContext& ctx) {
  for (const TabSpec& tab : kTabs) {
    if (ctx.composer->hasScene(tab.scene)) continue;
    // tab refers to the element of kTabs itself, so the factory can use it after the loop.
    ctx.composer->registerScene(tab.scene,
                                [&ctx, &tab] { return std::make_unique<StandInScreen>(ctx, tab); });
  }
}

}  // namespace pollora
