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
