#include <gtest/gtest.h>

#include "app/config.h"

namespace pollora {
namespace {

TEST(ScreenMetrics, TabletFromAThousandAndTwentyFourPixels) {
  const auto phone = screenMetrics({320, 480}, 768, 1023);
  EXPECT_FALSE(phone.isTablet);
  EXPECT_FLOAT_EQ(phone.GUIScale, 1.0f);
  const auto tall = screenMetrics({320, 480}, 768, 1024);
  EXPECT_TRUE(tall.isTablet);
  EXPECT_FLOAT_EQ(tall.GUIScale, 0.7f);
  EXPECT_TRUE(screenMetrics({320, 480}, 1024, 768).isTablet);
}

TEST(ScreenMetrics, DiffHeightAboveFiveHundredEightyPoints) {
  // 640 pixels wide at 2 pixels a point: the height in points is half the pixels.
  const auto exact = screenMetrics({320, 480}, 640, 1160);
  EXPECT_FLOAT_EQ(exact.visibleHeight, 580.0f);
  EXPECT_EQ(exact.diffHeight, 60);
  const auto over = screenMetrics({320, 480}, 640, 1161);
  EXPECT_FLOAT_EQ(over.visibleHeight, 580.5f);
  EXPECT_EQ(over.diffHeight, 80);
}

// The title bands stand at diffHeight unless the banner, 50 points at the top of the screen,
// would cover the top of a band there.
TEST(ScreenMetrics, TitleBandsClearTheBanner) {
  struct Case {
    ContentArea area;
    int pixelWidth, pixelHeight;
    float diffHeight, titleY;
  };
  const Case cases[] = {
      {{320, 480}, 320, 480, 60, 70},     // no bands: the banner's 50 points over a top at 40
      {{360, 480}, 1536, 2048, 60, 70},   // an iPad
      {{320, 512}, 1600, 2560, 60, 70},   // a 16:10 tablet
      {{320, 512}, 480, 800, 60, 60},     // a band of 10.7 points above: clear
      {{320, 480}, 640, 1000, 60, 60},    // a band of 10 points: just clear
      {{320, 480}, 640, 990, 60, 62.5f},  // a band of 7.5 points
      {{320, 568}, 1170, 2532, 80, 80},   // a tall phone
  };
  for (const Case& c : cases) {
    const auto m = screenMetrics(c.area, c.pixelWidth, c.pixelHeight);
    EXPECT_EQ(m.diffHeight, c.diffHeight) << c.pixelWidth << "x" << c.pixelHeight;
    EXPECT_NEAR(m.titleY, c.titleY, 1e-3) << c.pixelWidth << "x" << c.pixelHeight;
    EXPECT_GE(m.oy + m.titleY - kTitleBandHeight / 2, kAdBannerHeight - 1e-3);
  }
}

TEST(ScreenMetrics, LetterboxBands) {
  const auto ipad = screenMetrics({360, 480}, 1536, 2048);
  EXPECT_NEAR(ipad.ox, 0, 1e-3);
  EXPECT_NEAR(ipad.oy, 0, 1e-3);
  // A wide screen leaves bands at the sides.
  const auto wide = screenMetrics({320, 480}, 960, 960);
  EXPECT_NEAR(wide.ox, 80, 1e-3);
  EXPECT_NEAR(wide.visibleWidth, 480, 1e-3);
}

}  // namespace
}  // namespace pollora
