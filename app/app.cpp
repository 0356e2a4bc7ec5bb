#include "app/app.h"

#include "app/app_state.h"

namespace pollora {

AppState::AppState(engine::platform::Services services, engine::FontService& fonts, uint32_t seed)
    : services(services), fonts(fonts), rng(seed) {
  stage = std::make_unique<engine::Stage>(runtime, fonts, engine::Vec2{metrics.W, metrics.H});
  composer = std::make_unique<engine::Composer>(runtime, stage->sceneLayer());
}

App::App(engine::platform::Services services, engine::FontService& fonts, uint32_t seed)
    : state_(std::make_unique<AppState>(services, fonts, seed)) {}

App::~App() = default;

namespace {
// Stands in for the start-up until it is built: a text and a button that counts taps.
class PlaceholderScene : public engine::Scene {
 public:
  explicit PlaceholderScene(AppState& s) : s_(s) {}
  void create(const engine::SceneParams&) override {
    auto& bg = view().add<engine::Rect>(s_.metrics.W, s_.metrics.H);
    bg.setAnchor(0, 0);
    bg.fill = engine::Color::rgb(255, 248, 220);
    auto& title = view().add<engine::Text>(
        s_.fonts, "Pollora", engine::TextStyle{"Droid Sans Bold", 28, engine::Color::rgb(180, 0, 0)});
    title.setPosition(s_.metrics.W / 2, 120);
    title.name = "title";
    auto& counter = view().add<engine::Text>(s_.fonts, "Taps: 0",
                                             engine::TextStyle{"Droid Sans", 18, {0, 0, 0, 255}});
    counter.setPosition(s_.metrics.W / 2, 240);
    counter.name = "counter";
    auto& button = view().add<engine::ImageButton>(s_.fonts, "button/btn_toto.png",
                                                   "button/btn_toto.png", 100, 35);
    button.setPosition(s_.metrics.W / 2, 300);
    button.name = "tap_me";
    button.onRelease = [this, &counter](engine::ImageButton&) {
      counter.setText("Taps: " + std::to_string(++taps_));
    };
  }

 private:
  AppState& s_;
  int taps_ = 0;
};
}  // namespace

void App::start() {
  state_->composer->registerScene(
      "scene_play", [this] { return std::make_unique<PlaceholderScene>(*state_); });
  state_->composer->gotoScene("scene_play");
}

engine::Runtime& App::runtime() { return state_->runtime; }
engine::Stage& App::stage() { return *state_->stage; }
engine::Composer& App::composer() { return *state_->composer; }
const ScreenMetrics& App::metrics() const { return state_->metrics; }
const std::string& App::lang() const { return state_->lang; }
AppState& App::state() { return *state_; }

}  // namespace pollora
