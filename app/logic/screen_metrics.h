#pragma once
#include <string_view>

namespace pollora {

struct ContentArea {
  float width, height;  // points
  bool operator==(const ContentArea&) const = default;
};

// The content area for a device, from its model name and screen; the first matching row wins.
ContentArea contentAreaFor(std::string_view model, int pixelWidth, int pixelHeight);

// The content area fitted to the screen, as the renderer fits it: scaled uniformly and centred.
struct ScreenFit {
  float scale = 1;                            // pixels per point
  float ox = 0, oy = 0;                       // the bands left of and above the content, points
  float visibleWidth = 0, visibleHeight = 0;  // the whole screen, points
};

// The advertising banner at the top edge of the screen, in points (the standard phone banner).
inline constexpr float kAdBannerHeight = 50;
// The title band that every screen centres at its title height, and what stands on it.
inline constexpr float kTitleBandHeight = 40;

// The screen metrics shared by every screen, set once at start-up.
struct ScreenMetrics {
  float W = 320, H = 480;  // content area, points
  float ox = 0, oy = 0;    // bands left of and above the content area, points
  float visibleWidth = 320, visibleHeight = 480;  // the whole screen, points
  bool isTablet = false;
  float GUIScale = 1;
  float diffHeight = 60;
  // Where screens centre their title bands: at diffHeight, or lower where the banner would
  // cover a band there, so that nothing on a band lies under the banner.
  float titleY = 60;
};

// The screen metrics of a content area fitted to a screen.
ScreenMetrics screenMetrics(ContentArea area, const ScreenFit& fit);

}  // namespace pollora
