/*
 * Turns the command-line arguments into one set of options or an error text. The loop stores plain
 * settings as it meets them but holds the device, platform and motion choices back. They are
 * combined after the loop, so their order on the command line does not matter. The first problem
 * ends the parsing with the error set and the options perhaps half filled, so a caller must look
 * at the error first.
 */
#include "backends/desktop/options.h"

#include <charconv>

#include "backends/desktop/device_profiles.h"

namespace backends::desktop {

std::string usage() {
  return "usage: pollora [options]\n"
         "  --headless             no window: software rendering, virtual clock\n"
         "  --device NAME          a profile of --list-devices, or MODEL,PLATFORM,WIDTHxHEIGHT\n"
         "  --list-devices         print the device profiles and exit\n"
         "  --locale TEXT          the locale text that the platform reports\n"
         "  --platform NAME        override the profile's platform name (android, ios, ...)\n"
         "  --documents DIR        the documents folder\n"
         "  --result-base URL      base address of the result service\n"
         "  --seed N               seed of the random generator\n"
         "  --share available      the share sheet exists\n"
         "  --motion reduced       the system asks for reduced motion\n"
         "  --script FILE|-        run the script's commands (headless), then exit\n"
         "  --screenshots DIR      headless: save tab1.png ... tab6.png in DIR, then exit\n";
}

// The arguments must come without the program's name, since any word that is not a known option is
// an error. When an option is repeated, its last value wins.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  std::string deviceSpec = kDefaultProfile;
  std::optional<std::string> platform;
  bool reduced = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: "--locale --headless" makes "--headless" the
    // locale. Moving i on keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--list-devices") {
      o.listDevices = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--device") {
      if (!value(deviceSpec)) return r;
    } else if (a == "--locale") {
      if (!value(v)) return r;
      o.locale = v;
    } else if (a == "--platform") {
      if (!value(v)) return r;
      platform = v;
    } else if (a == "--documents") {
      if (!value(v)) return r;
      o.documents = v;
    } else if (a == "--result-base") {
      if (!value(v)) return r;
      o.resultBase = v;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint32_t n = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The type is unsigned, so "-1" does not parse; "4294967296" is out of range, and "12x"
      // leaves p short of the end.
      if (ec != std::errc() || p != v.data() + v.size()) {
        r.error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
        return r;
      }
      o.seed = n;
    } else if (a == "--share") {
      if (!value(v)) return r;
      if (v != "available") {
        r.error = "--share takes only \"available\", not \"" + v + "\"";
        return r;
      }
      o.shareAvailable = true;
    } else if (a == "--motion") {
      if (!value(v)) return r;
      if (v != "reduced") {
        r.error = "--motion takes only \"reduced\", not \"" + v + "\"";
        return r;
      }
      reduced = true;
    } else if (a == "--script") {
      if (!value(v)) return r;
      o.script = v;
      // A script or screenshot run implies headless, so --headless need not be given as well.
      o.headless = true;
    } else if (a == "--screenshots") {
      if (!value(v)) return r;
      o.screenshots = v;
      o.headless = true;
    } else {
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  // Tested after the loop, so the clash is found in either order.
  if (o.script && o.screenshots) {
    r.error = "--script and --screenshots cannot be used together";
    return r;
  }
  auto device = deviceFor(deviceSpec, r.error);
  if (!device) return r;
  o.device = *device;
  // The overrides must follow the assignment above, which replaces the whole device and would wipe
  // them out.
  if (platform) o.device.platform = pollora::engine::platform::platformNamed(*platform);
  if (reduced) o.device.motion = pollora::engine::platform::Motion::Reduced;
  return r;
}

}  // namespace backends::desktop
