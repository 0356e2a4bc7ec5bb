#pragma once
#include <functional>
#include <map>
#include <string>

#include "pollora/engine/lifetime.h"
#include "pollora/engine/renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/services/ads.h"

namespace backends::desktop {

// Adverts as a phone's test mode shows them, on the runtime's clock (virtual when headless):
// "init" shortly after init(), "loaded" a second after each load(); a shown banner is a labelled
// "Test Ad" box at the top edge of the screen; a shown full-screen advert covers the screen until
// it is tapped.
class SimulatedAds : public pollora::services::Ads {
 public:
  static constexpr double kInitMs = 100;
  static constexpr double kLoadMs = 1000;
  static constexpr float kBannerWidth = 320, kBannerHeight = 50;  // points

  // `screen` is the whole screen in content points, bands included.
  SimulatedAds(pollora::engine::Runtime& runtime, const pollora::engine::FontService& fonts,
               pollora::engine::Box screen)
      : runtime_(runtime), fonts_(fonts), screen_(screen) {}

  void init(const std::string& appId, bool testMode,
            std::function<void(const pollora::services::AdEvent&)> listener) override;
  void load(pollora::services::AdKind kind, const std::string& unitId) override;
  bool isLoaded(pollora::services::AdKind kind) const override;
  void show(pollora::services::AdKind kind) override;

  bool bannerShown() const { return bannerShown_; }
  bool interstitialShown() const { return interstitialShown_; }
  // True once after the adverts on screen changed: the screen needs drawing.
  bool takeChange();

  // Draws what is shown, above the stage. Call between the stage's frame and the present.
  void draw(pollora::engine::Renderer& r) const;
  // A touch that begins on a full-screen advert is the advert's, and closes it when it ends;
  // true when the advert took it. A touch that began before the advert showed stays the app's.
  bool interceptTouch(pollora::engine::TouchPhase phase);

  // Where the banner stands, in content points.
  pollora::engine::Box bannerBox() const;

 private:
  void later(double ms, std::function<void()> fn);
  void label(pollora::engine::Renderer& r, const std::string& text, float size,
             pollora::engine::FontWeight weight, pollora::engine::Box box,
             pollora::engine::Color color) const;

  void emit(const pollora::services::AdEvent& e);

  pollora::engine::Runtime& runtime_;
  const pollora::engine::FontService& fonts_;
  pollora::engine::Box screen_;
  std::function<void(const pollora::services::AdEvent&)> listener_;
  std::map<pollora::services::AdKind, bool> loaded_;
  bool bannerShown_ = false;
  bool interstitialShown_ = false;
  bool changed_ = false;
  bool touchOnAdvert_ = false;
  pollora::engine::Lifetime life_;
};

}  // namespace backends::desktop
