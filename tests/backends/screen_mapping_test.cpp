/*
 * Checks how a content area measured in points is scaled and centred on a device's pixels, and
 * which image file goes with the resulting scale. One table of profiles drives both the mapping
 * test and the image test, so the scale that fit() computes is also the one that picks the suffix.
 * The image tests use real files in a temporary folder, because the lookup depends on which
 * variants exist.
 */
#include "backends/sdl/screen_mapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "backends/desktop/device_profiles.h"
#include "backends/sdl/image_variants.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::ScreenMapping;

// Each profile with the content area that its row of the content-area table gives it.
struct ProfileCase {
  const char* profile;
  float contentW, contentH;
  float scale;
  const char* suffix;
  // Size of the band left of and above the content, in points rather than pixels.
  float ox, oy;
};

// The scale is the smaller of the two pixel-to-point ratios, and the length left over is split
// evenly. For android-tall, 1080 / 320 = 3.375 is below 2400 / 570, so the screen is 711.1 points
// high and each band gets (711.1 - 570) / 2 = 70.6.
const ProfileCase kProfiles[] = {
    {"iphone-short", 320, 480, 2.0f, "@2x", 0, 0},
    {"iphone-classic", 320, 480, 1.0f, "", 0, 0},
    {"iphone-tall", 320, 568, 1170.0f / 320, "@4x", 0, (2532 / (1170.0f / 320) - 568) / 2},
    {"ipad", 360, 480, 1536.0f / 360, "@4x", 0, 0},
    {"android-tall", 320, 570, 1080.0f / 320, "@4x", 0, (2400 / (1080.0f / 320) - 570) / 2},
    {"android-short", 320, 512, 1.5f, "@2x", 0, (800 / 1.5f - 512) / 2},
    {"android-tablet", 320, 512, 5.0f, "@4x", 0, 0},
};

const pollora::engine::platform::DeviceInfo& deviceOf(const char* name) {
  for (const auto& p : backends::desktop::deviceProfiles())
    if (p.name == name) return p.device;
  // This records a failure without ending the test, so a static empty device is returned to keep
  // the caller's reference valid.
  ADD_FAILURE() << "no profile " << name;
  static const pollora::engine::platform::DeviceInfo none;
  return none;
}

TEST(ScreenMapping, LetterboxesEveryProfile) {
  for (const ProfileCase& c : kProfiles) {
    SCOPED_TRACE(c.profile);
    const auto& d = deviceOf(c.profile);
    const auto m = ScreenMapping::fit({c.contentW, c.contentH}, d.pixelWidth, d.pixelHeight);
    EXPECT_NEAR(m.scale(), c.scale, 1e-4);
    EXPECT_STREQ(m.box.imageSuffix(), c.suffix);
    EXPECT_NEAR(m.box.ox, c.ox, 1e-3);
    EXPECT_NEAR(m.box.oy, c.oy, 1e-3);
    // The visible box runs from one edge of the screen to the other.
    const auto v = m.visibleBox();
    const auto topLeft = m.toPixels({v.x, v.y});
    const auto bottomRight = m.toPixels({v.x + v.w, v.y + v.h});
    EXPECT_NEAR(topLeft.x, 0, 1e-2);
    EXPECT_NEAR(topLeft.y, 0, 1e-2);
    EXPECT_NEAR(bottomRight.x, d.pixelWidth, 1e-2);
    EXPECT_NEAR(bottomRight.y, d.pixelHeight, 1e-2);
  }
}

TEST(ScreenMapping, ProfilesMeetEveryRowOfTheContentTable) {
  bool iPad = false, tallIPhone = false, shortIPhone = false, tallOther = false, other = false,
       large = false;
  for (const auto& p : backends::desktop::deviceProfiles()) {
    const auto& d = p.device;
    // iPads match this prefix too, hence their exclusion from the two phone rows below.
    const bool iP = d.model.starts_with("iP");
    iPad |= d.model.starts_with("iPad");
    tallIPhone |= iP && !d.model.starts_with("iPad") && d.pixelHeight > 960;
    shortIPhone |= iP && !d.model.starts_with("iPad") && d.pixelHeight <= 960;
    // Whole-number division would turn a ratio of 1.75 into 1 and miss a tall screen.
    tallOther |= !iP && static_cast<double>(d.pixelHeight) / d.pixelWidth > 1.72;
    other |= !iP && static_cast<double>(d.pixelHeight) / d.pixelWidth <= 1.72;
    large |= d.pixelWidth >= 1024 || d.pixelHeight >= 1024;
  }
  EXPECT_TRUE(iPad && tallIPhone && shortIPhone && tallOther && other && large);
}

TEST(ScreenMapping, PixelsAndPointsRoundTrip) {
  const auto m = ScreenMapping::fit({320, 570}, 1080, 2400);
  // Points outside the content must survive as well: -12.5 lies left of it, 600 below its 570
  // points, and -70 inside the upper band of 70.6.
  for (pollora::engine::Vec2 p : {pollora::engine::Vec2{0, 0}, pollora::engine::Vec2{-12.5f, 600},
                                  pollora::engine::Vec2{160, -70}}) {
    const auto back = m.toContent(m.toPixels(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // A point above the content area lies in the band, on the screen.
  EXPECT_NEAR(m.toPixels({0, -m.box.oy}).y, 0, 1e-2);
}

TEST(ImageVariants, NamesTheSuffixBeforeTheExtension) {
  using backends::sdl::variantName;
  EXPECT_EQ(variantName("images/ball.png", "@2x"), "images/ball@2x.png");
  EXPECT_EQ(variantName("Icon.png", "@4x"), "Icon@4x.png");
  // A dot in a folder name or at the start of a file name begins no extension, so the suffix goes
  // to the very end.
  EXPECT_EQ(variantName("dir.v2/plain", "@2x"), "dir.v2/plain@2x");
  EXPECT_EQ(variantName("themes/theme_5/.hidden", "@2x"), "themes/theme_5/.hidden@2x");
}

class ImageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("pollora-variants-" + std::to_string(rd()));
    fs::create_directories(dir_ / "images");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The parent folder must exist already, as opening the stream creates only the file.
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  fs::path dir_;
};

TEST_F(ImageFolder, EachProfileLoadsTheVariantOfItsScale) {
  touch("images/ball.png");
  touch("images/ball@2x.png");
  touch("images/ball@4x.png");
  for (const ProfileCase& c : kProfiles) {
    const auto& d = deviceOf(c.profile);
    const auto m = ScreenMapping::fit({c.contentW, c.contentH}, d.pixelWidth, d.pixelHeight);
    const std::string expected = std::string("images/ball") + c.suffix + ".png";
    EXPECT_EQ(backends::sdl::resolveImage(dir_, "images/ball.png", m.scale()), dir_ / expected)
        << c.profile;
  }
}

TEST_F(ImageFolder, AMissingVariantFallsBackToTheNextSmaller) {
  touch("images/only2x.png");
  touch("images/only2x@2x.png");
  touch("images/plain.png");
  using backends::sdl::resolveImage;
  // A scale of 3.4 calls for @4x; without that file @2x is used, and the plain file comes last. A
  // name with no file at all gives an empty path.
  EXPECT_EQ(resolveImage(dir_, "images/only2x.png", 3.4f), dir_ / "images/only2x@2x.png");
  EXPECT_EQ(resolveImage(dir_, "images/plain.png", 3.4f), dir_ / "images/plain.png");
  EXPECT_EQ(resolveImage(dir_, "images/plain.png", 2), dir_ / "images/plain.png");
  EXPECT_EQ(resolveImage(dir_, "images/missing.png", 2), fs::path());
}

}  // namespace
