/*
 * Turns the text of a device choice into a DeviceInfo. A built-in name is looked up first; other
 * text is split at its first two commas into model, platform and size, then checked. Both routes
 * build the device through the same helper, so they differ only in where the values come from.
 */
#include "backends/desktop/device_profiles.h"

#include <charconv>

namespace backends::desktop {

using pollora::engine::platform::DeviceInfo;

namespace {
// Every run of this binary is the desktop simulator, whatever device it stands in for.
DeviceInfo simulated(std::string model, std::string_view platform, int w, int h) {
  return DeviceInfo{std::move(model), pollora::engine::platform::platformNamed(platform), w, h,
                    true};
}

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  // Text of nothing but spaces and tabs becomes empty, which deviceFor rejects for a model or
  // platform.
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

bool parseInt(std::string_view s, int& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must fill the whole text and be positive: "12a" stops early at the a, while "0" and
  // "-5" parse but fail the last test.
  return ec == std::errc() && p == s.data() + s.size() && out > 0;
}
}  // namespace

const std::vector<DeviceProfile>& deviceProfiles() {
  static const std::vector<DeviceProfile> profiles = {
      {"iphone-short", simulated("iPhone", "ios", 640, 960)},
      {"iphone-classic", simulated("iPhone", "ios", 320, 480)},
      {"iphone-tall", simulated("iPhone", "ios", 1170, 2532)},
      {"ipad", simulated("iPad", "ios", 1536, 2048)},
      {"android-tall", simulated("Pixel 7", "android", 1080, 2400)},
      {"android-short", simulated("Nexus One", "android", 480, 800)},
      {"android-tablet", simulated("Nexus 10", "android", 1600, 2560)},
  };
  return profiles;
}

std::optional<DeviceInfo> deviceFor(std::string_view profile, std::string& error) {
  for (const DeviceProfile& p : deviceProfiles())
    if (p.name == profile) return p.device;
  const auto c1 = profile.find(',');
  // With no first comma c2 becomes npos too, so one test catches both no comma and a single one.
  const auto c2 = c1 == std::string_view::npos ? c1 : profile.find(',', c1 + 1);
  if (c2 == std::string_view::npos) {
    error = "unknown device \"" + std::string(profile) +
            "\": give a name of --list-devices or MODEL,PLATFORM,WIDTHxHEIGHT";
    return std::nullopt;
  }
  const std::string model = trim(profile.substr(0, c1));
  const std::string platform = trim(profile.substr(c1 + 1, c2 - c1 - 1));
  const std::string size = trim(profile.substr(c2 + 1));
  const auto x = size.find('x');
  int w = 0, h = 0;
  // For "iPad mini, ios, 1536x2048" x is 4, giving w 1536 and h 2048. Blanks beside the x or a
  // third comma fail in parseInt, which wants digits up to the end.
  if (model.empty() || platform.empty() || x == std::string::npos ||
      !parseInt(std::string_view(size).substr(0, x), w) ||
      !parseInt(std::string_view(size).substr(x + 1), h)) {
    error = "bad custom device \"" + std::string(profile) +
            "\": expected MODEL,PLATFORM,WIDTHxHEIGHT, e.g. \"iPad mini,ios,1536x2048\"";
    return std::nullopt;
  }
  return simulated(model, platform, w, h);
}

std::string profileLine(const DeviceProfile& p) {
  return p.name + "\t" + p.device.model + "\t" +
         std::string(pollora::engine::platform::platformName(p.device.platform)) + "\t" +
         std::to_string(p.device.pixelWidth) + "x" + std::to_string(p.device.pixelHeight);
}

}  // namespace backends::desktop
