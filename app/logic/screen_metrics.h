#pragma once

namespace pollora {

// The screen metrics shared by every screen, set once at start-up.
struct ScreenMetrics {
  float W = 320, H = 480;  // content area, points
  float ox = 0, oy = 0;    // bands left of and above the content area, points
  float visibleWidth = 320, visibleHeight = 480;  // the whole screen, points
  bool isTablet = false;
  float GUIScale = 1;
  float diffHeight = 60;
};

}  // namespace pollora
