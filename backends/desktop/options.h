#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pollora/engine/platform/services.h"

namespace backends::desktop {

// The command line of the `pollora` binary.
struct Options {
  bool headless = false;
  bool listDevices = false;
  bool help = false;
  pollora::engine::platform::DeviceInfo device;  // the chosen profile, with --platform applied
  std::optional<std::string> locale;
  std::optional<std::string> documents;
  std::optional<std::string> resultBase;
  std::optional<uint32_t> seed;
  bool shareAvailable = false;
  std::optional<std::string> script;       // a file, or "-" for standard input
  std::optional<std::string> screenshots;  // a folder
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// Parses the arguments after the program name. --script and --screenshots imply --headless.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace backends::desktop
