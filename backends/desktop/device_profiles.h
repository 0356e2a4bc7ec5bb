#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pollora/engine/platform/services.h"

namespace backends::desktop {

struct DeviceProfile {
  std::string name;  // as given to --device
  pollora::engine::platform::DeviceInfo device;
};

// The built-in profiles. Between them they meet every rule of the content-area table (iPad,
// tall and short iPhone, tall Android phone, any other device) and screens of 1024 pixels or
// more.
const std::vector<DeviceProfile>& deviceProfiles();
inline constexpr const char* kDefaultProfile = "iphone-short";

// A profile's name or a custom device "MODEL,PLATFORM,WIDTHxHEIGHT". On failure `error` says why.
std::optional<pollora::engine::platform::DeviceInfo> deviceFor(std::string_view profile,
                                                               std::string& error);

// "NAME<TAB>MODEL<TAB>PLATFORM<TAB>WIDTHxHEIGHT", as --list-devices prints it.
std::string profileLine(const DeviceProfile& p);

}  // namespace backends::desktop
