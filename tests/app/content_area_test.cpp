// The content area a device's model and screen get.
#include <gtest/gtest.h>

#include "app/logic/screen_metrics.h"

namespace pollora {
namespace {

TEST(ContentArea, FirstMatchingRowWins) {
  struct Case {
    const char* model;
    int pixelWidth, pixelHeight;
    ContentArea area;
  };
  const Case cases[] = {
      {"iPad", 1536, 2048, {360, 480}},     {"iPad mini", 1536, 2048, {360, 480}},
      {"iPhone", 1170, 2532, {320, 568}},  // a tall iPhone, also over 1.72
      {"iPhone", 640, 961, {320, 568}},     {"iPhone", 640, 960, {320, 480}},
      {"iPod touch", 640, 960, {320, 480}}, {"Pixel 7", 1080, 2400, {320, 570}},
      {"Nexus", 1000, 1720, {320, 512}},  // exactly 1.72 is not greater
      {"Tab", 1200, 1920, {320, 512}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(contentAreaFor(c.model, c.pixelWidth, c.pixelHeight), c.area)
        << c.model << " " << c.pixelHeight;
}

}  // namespace
}  // namespace pollora
