#pragma once
#include <algorithm>

namespace pollora::engine {

// The content area scaled uniformly to the largest size that fits the screen and centred.
struct Letterbox {
  float scale = 1;                            // pixels per point
  float offsetX = 0, offsetY = 0;             // pixels from the screen's corner to the content's
  float ox = 0, oy = 0;                       // the bands left of and above the content, in points
  float visibleWidth = 0, visibleHeight = 0;  // the whole screen, in points

  static Letterbox fit(float contentW, float contentH, float pixelW, float pixelH) {
    Letterbox l;
    l.scale = std::min(pixelW / contentW, pixelH / contentH);
    l.offsetX = (pixelW - contentW * l.scale) / 2;
    l.offsetY = (pixelH - contentH * l.scale) / 2;
    l.ox = l.offsetX / l.scale;
    l.oy = l.offsetY / l.scale;
    l.visibleWidth = contentW + 2 * l.ox;
    l.visibleHeight = contentH + 2 * l.oy;
    return l;
  }
  // The image variant suffix for this scale: "@4x" from 3, "@2x" from 1.5, else none.
  const char* imageSuffix() const { return scale >= 3 ? "@4x" : scale >= 1.5f ? "@2x" : ""; }
};

}  // namespace pollora::engine
