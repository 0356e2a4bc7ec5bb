/*
 * Plays an advert service on the runtime's timers: calls set flags, and the answers go out later
 * through one listener. A load() schedules a Loaded event, emit() records it and passes it on, and
 * from then on show() can put the advert up. Drawing, touch handling and takeChange() share the
 * shown flags, so a host redraws after a change and offers touches here first.
 */
#include "backends/desktop/simulated_ads.h"

namespace backends::desktop {

using pollora::engine::Color;
using pollora::services::AdEvent;
using pollora::services::AdKind;
using pollora::services::AdPhase;

void SimulatedAds::later(double ms, std::function<void()> fn) {
  // Events always arrive after the call that caused them, as a phone's service sends them.
  runtime_.after(ms, std::move(fn), life_.watch());
}

void SimulatedAds::emit(const AdEvent& e) {
  // The flag is set before the listener runs, so a listener that calls show() on its Loaded event
  // finds the advert ready.
  if (e.phase == AdPhase::Loaded) loaded_[e.kind] = true;
  if (listener_) listener_(e);
}

bool SimulatedAds::isLoaded(AdKind kind) const {
  // A lookup with find() adds no entry, and a kind with no entry counts as not loaded.
  auto it = loaded_.find(kind);
  return it != loaded_.end() && it->second;
}

// Test mode or not, the desktop shows its labelled test adverts.
void SimulatedAds::init(const std::string&, bool, std::function<void(const AdEvent&)> listener) {
  listener_ = std::move(listener);
  later(kInitMs, [this] { emit(AdEvent{AdPhase::Init, AdKind::Banner, false}); });
}

void SimulatedAds::load(AdKind kind, const std::string&) {
  later(kLoadMs, [this, kind] { emit(AdEvent{AdPhase::Loaded, kind, false}); });
}

void SimulatedAds::show(AdKind kind) {
  if (!isLoaded(kind)) return;
  // A banner keeps its loaded flag, so it can be shown again without another load; showing one
  // that is already up asks for no redraw.
  if (kind == AdKind::Banner) {
    changed_ |= !bannerShown_;
    bannerShown_ = true;
    return;
  }
  // A full-screen advert is seen once; the next one has to be loaded again.
  loaded_[AdKind::Interstitial] = false;
  interstitialShown_ = true;
  changed_ = true;
  later(0, [this] { emit(AdEvent{AdPhase::Displayed, AdKind::Interstitial, false}); });
}

bool SimulatedAds::takeChange() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

bool SimulatedAds::interceptTouch(pollora::engine::TouchPhase phase) {
  if (phase == pollora::engine::TouchPhase::Began) {
    // Who owns a touch is settled when it begins and kept until it ends, even if an advert appears
    // midway.
    touchOnAdvert_ = interstitialShown_;
    return touchOnAdvert_;
  }
  if (!touchOnAdvert_) return false;
  if (phase == pollora::engine::TouchPhase::Ended ||
      phase == pollora::engine::TouchPhase::Cancelled) {
    touchOnAdvert_ = false;
    // A cancelled touch is still kept from the app, but it leaves the advert up.
    if (phase == pollora::engine::TouchPhase::Ended && interstitialShown_) {
      interstitialShown_ = false;
      changed_ = true;
      later(0, [this] { emit(AdEvent{AdPhase::Closed, AdKind::Interstitial, false}); });
    }
  }
  return true;
}

pollora::engine::Box SimulatedAds::bannerBox() const {
  // On a screen 480 points wide at x 0, the banner stands at x (480 - 320) / 2 = 80.
  return {screen_.x + (screen_.w - kBannerWidth) / 2, screen_.y, kBannerWidth, kBannerHeight};
}

void SimulatedAds::label(pollora::engine::Renderer& r, const std::string& text, float size,
                         pollora::engine::FontWeight weight, pollora::engine::Box box,
                         Color color) const {
  pollora::engine::TextStyle style{"Droid Sans", size,  color, pollora::engine::TextAlign::Center,
                                   box.w,        weight};
  // The measured height centres the text vertically: 20 points of text in a box 50 high start 15
  // below its top.
  const float h = fonts_.measure(text, style).y;
  r.text(text, style, pollora::engine::Affine::translate(box.x, box.y + (box.h - h) / 2),
         {box.w, h}, 1);
}

void SimulatedAds::draw(pollora::engine::Renderer& r) const {
  using pollora::engine::Affine;
  if (bannerShown_) {
    const pollora::engine::Box b = bannerBox();
    r.rect(Affine::translate(b.x, b.y), {b.w, b.h}, 0, Color::rgb(250, 250, 250),
           Color::rgb(66, 133, 244), 2, 1);
    label(r, "Test Ad", 16, pollora::engine::FontWeight::Bold, b, Color::rgb(32, 33, 36));
  }
  if (interstitialShown_) {
    const pollora::engine::Box s = screen_;
    r.rect(Affine::translate(s.x, s.y), {s.w, s.h}, 0, Color::rgb(32, 33, 36), Color{}, 0, 1);
    label(r, "Test Ad", 32, pollora::engine::FontWeight::Bold, {s.x, s.y + s.h / 2 - 40, s.w, 50},
          Color::rgb(255, 255, 255));
    label(r, "Full-screen advert: tap to close", 14, pollora::engine::FontWeight::Regular,
          {s.x, s.y + s.h / 2 + 10, s.w, 30}, Color::rgb(200, 200, 200));
  }
}

}  // namespace backends::desktop
