#include <gtest/gtest.h>

#include "app/config.h"
#include "app/main.h"

namespace pollora {
namespace {

using engine::platform::DeviceInfo;

TEST(ContentArea, FirstMatchingRowWins) {
  struct Case {
    DeviceInfo device;
    ContentArea area;
  };
  const Case cases[] = {
      {{"iPad", engine::platform::Platform::Ios, 1536, 2048}, {360, 480}},
      {{"iPad mini", engine::platform::Platform::Ios, 1536, 2048}, {360, 480}},
      {{"iPhone", engine::platform::Platform::Ios, 1170, 2532},
       {320, 568}},  // a tall iPhone, also over 1.72
      {{"iPhone", engine::platform::Platform::Ios, 640, 961}, {320, 568}},
      {{"iPhone", engine::platform::Platform::Ios, 640, 960}, {320, 480}},
      {{"iPod touch", engine::platform::Platform::Ios, 640, 960}, {320, 480}},
      {{"Pixel 7", engine::platform::Platform::Android, 1080, 2400}, {320, 570}},
      {{"Nexus", engine::platform::Platform::Android, 1000, 1720},
       {320, 512}},  // exactly 1.72 is not greater
      {{"Tab", engine::platform::Platform::Android, 1200, 1920}, {320, 512}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contentAreaFor(c.device), c.area) << c.device.model << " " << c.device.pixelHeight;
}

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
