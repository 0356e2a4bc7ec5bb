/*
 * Checks how command-line arguments become run options, and that the listed device profiles can be
 * looked up again by name. parseOptions returns an options value beside an error string, and an
 * empty error means the arguments were accepted, so the tests that read several options assert
 * that first.
 */
#include "backends/desktop/options.h"

#include <gtest/gtest.h>

#include <regex>

#include "backends/desktop/device_profiles.h"

namespace {

using backends::desktop::parseOptions;

TEST(Options, DefaultsToAWindowOnAPhone) {
  const auto r = parseOptions({});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.device.model, "iPhone");
  EXPECT_TRUE(r.options.device.simulator);
  EXPECT_FALSE(r.options.seed.has_value());
  EXPECT_FALSE(r.options.shareAvailable);
  EXPECT_EQ(r.options.device.motion, pollora::engine::platform::Motion::Full);
}

TEST(Options, ReadsEveryOption) {
  // --platform is applied over the chosen device: the model and the 1080x2400 pixels still come
  // from android-tall, while the platform becomes Ios.
  const auto r = parseOptions({"--headless", "--device", "android-tall", "--locale", "zh-Hant-TW",
                               "--platform", "ios", "--documents", "/tmp/docs", "--result-base",
                               "http://127.0.0.1:9", "--seed", "42", "--share", "available",
                               "--script", "-", "--motion", "reduced"});
  ASSERT_EQ(r.error, "");
  const auto& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.device.model, "Pixel 7");
  EXPECT_EQ(o.device.platform, pollora::engine::platform::Platform::Ios);
  EXPECT_EQ(o.device.pixelWidth, 1080);
  EXPECT_EQ(o.device.pixelHeight, 2400);
  EXPECT_EQ(o.locale, "zh-Hant-TW");
  EXPECT_EQ(o.documents, "/tmp/docs");
  EXPECT_EQ(o.resultBase, "http://127.0.0.1:9");
  // The seed is an optional, so this holds only if it was set and equals 42.
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.shareAvailable);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.device.motion, pollora::engine::platform::Motion::Reduced);
}

TEST(Options, TakesACustomDevice) {
  // A --device value with commas is read as model, platform and WIDTHxHEIGHT; the model may
  // contain a space.
  const auto r = parseOptions({"--device", "iPad mini,ios,1536x2048"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.device.model, "iPad mini");
  EXPECT_EQ(r.options.device.platform, pollora::engine::platform::Platform::Ios);
  EXPECT_EQ(r.options.device.pixelWidth, 1536);
  EXPECT_EQ(r.options.device.pixelHeight, 2048);
}

TEST(Options, ScriptsAndScreenshotsRunHeadless) {
  // Neither call passes --headless, so the flag must follow from the other option.
  EXPECT_TRUE(parseOptions({"--script", "x.txt"}).options.headless);
  EXPECT_TRUE(parseOptions({"--screenshots", "shots"}).options.headless);
}

TEST(Options, RejectsWhatItCannotUse) {
  // Unknown names, a size without a height, a zero width (0x10 is 0 by 10), a negative or
  // non-numeric seed, options lacking their value, and two options that exclude each other.
  const std::vector<std::vector<std::string>> bad = {
      {"--device", "nokia"},
      {"--device", "X,android,100"},
      {"--device", "X,ios,0x10"},
      {"--seed", "-1"},
      {"--seed", "ten"},
      {"--share", "yes"},
      {"--motion", "less"},
      {"--motion"},
      {"--locale"},
      {"--frobnicate"},
      {"--script", "a", "--screenshots", "b"},
  };
  for (const auto& args : bad) EXPECT_NE(parseOptions(args).error, "") << args[0];
}

TEST(DeviceProfiles, ListLinesAreNameModelPlatformAndPixels) {
  // regex_match must cover the whole line, so a tab inside a model name would fail here.
  const std::regex line("[a-z0-9-]+\t[^\t]+\t[a-z]+\t[0-9]+x[0-9]+");
  for (const auto& p : backends::desktop::deviceProfiles()) {
    const std::string l = backends::desktop::profileLine(p);
    EXPECT_TRUE(std::regex_match(l, line)) << l;
    std::string error;
    const auto again = backends::desktop::deviceFor(p.name, error);
    ASSERT_TRUE(again.has_value()) << p.name;
    EXPECT_EQ(again->model, p.device.model);
  }
}

}  // namespace
