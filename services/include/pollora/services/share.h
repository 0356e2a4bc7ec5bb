#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pollora/engine/geometry.h"

// The share sheet: a service of this app's platform, beside the engine's own.
namespace pollora::services {

struct ShareItem {
  enum class Kind { Image, Text, Url };
  Kind kind = Kind::Text;
  std::string value;  // image: a resource file name
};

struct ShareReport {
  std::string name, type, action, activity;
  bool limitReached = false;
};

// Social: the social share service of Android ("share"); Activity: the activity sheet elsewhere.
enum class ShareService { Social, Activity };

// The service's name as the platform knows it: "share" or "activity".
inline std::string_view shareServiceName(ShareService s) {
  return s == ShareService::Social ? "share" : "activity";
}

class Share {
 public:
  virtual ~Share() = default;
  virtual bool isAvailable(ShareService service) const = 0;
  virtual void show(ShareService service, const std::vector<ShareItem>& items, engine::Box anchor,
                    std::function<void(const ShareReport&)> listener) = 0;
};

}  // namespace pollora::services
