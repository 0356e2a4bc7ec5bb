#include "app/stand_in_screens.h"

#include "app/app_state.h"
#include "app/scene_play.h"

namespace pollora {

namespace {
class StandInScreen : public engine::Scene {
 public:
  StandInScreen(AppState& s, const TabSpec& tab) : s_(s), tab_(tab) {}
  void create(const engine::SceneParams&) override {
    auto& title = view().add<engine::Text>(
        s_.fonts, s_.text(tab_.labelKey),
        engine::TextStyle{s_.myapp.fontBold, 18, engine::Color::rgb(0, 0, 0)});
    title.name = "title";
    title.setPosition(s_.metrics.W / 2, s_.metrics.diffHeight);
  }
  void show(engine::Phase phase, const engine::SceneParams&) override {
    if (phase == engine::Phase::Will) s_.composer->removeHidden();
  }

 private:
  AppState& s_;
  const TabSpec& tab_;
};
}  // namespace

void registerStandInScreens(AppState& s) {
  for (const TabSpec& tab : kTabs) {
    if (s.composer->hasScene(tab.scene)) continue;
    s.composer->registerScene(tab.scene,
                              [&s, &tab] { return std::make_unique<StandInScreen>(s, tab); });
  }
}

}  // namespace pollora
