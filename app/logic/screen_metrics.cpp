/*
 * Chooses a content area in points from the model name or screen shape, then derives the shared
 * layout metrics from its fit.
 */
#include "app/logic/screen_metrics.h"

#include <algorithm>
#include <cmath>

namespace pollora {

ContentArea contentAreaFor(std::string_view model, int pixelWidth, int pixelHeight) {
  // Must come before the "iP" test, which an iPad's name would also pass.
  if (model.starts_with("iPad")) return {360, 480};
  if (model.starts_with("iP"))
    return pixelHeight > 960 ? ContentArea{320, 568} : ContentArea{320, 480};
  if (pixelWidth > 0 && static_cast<double>(pixelHeight) / pixelWidth > 1.72) return {320, 570};
  return {320, 512};
}

ScreenMetrics screenMetrics(ContentArea area, const ScreenFit& fit) {
  ScreenMetrics m;
  m.W = area.width;
  m.H = area.height;
  m.ox = fit.ox;
  m.oy = fit.oy;
  m.visibleWidth = fit.visibleWidth;
  m.visibleHeight = fit.visibleHeight;
  const long pxW = std::lround(fit.visibleWidth * fit.scale);
  const long pxH = std::lround(fit.visibleHeight * fit.scale);
  m.isTablet = pxW >= 1024 || pxH >= 1024;
  m.GUIScale = m.isTablet ? 0.7f : 1.0f;
  m.diffHeight = fit.visibleHeight > 580 ? 80 : 60;
  // Content coordinates start oy below the screen's top: with oy 0, 50 + 20 = 70 beats 60, so the
  // band's top edge meets the banner's bottom.
  m.titleY = std::max(m.diffHeight, kAdBannerHeight - fit.oy + kTitleBandHeight / 2);
  return m;
}

}  // namespace pollora
