#pragma once
#include <functional>
#include <string>

// Adverts: a service of this app's platform, beside the engine's own.
namespace pollora::services {

enum class AdKind { Banner, Interstitial };

enum class AdPhase { Init, Loaded, Failed, Displayed, Closed };

struct AdEvent {
  AdPhase phase = AdPhase::Init;
  AdKind kind = AdKind::Banner;
  bool isError = false;
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void init(const std::string& appId, bool testMode,
                    std::function<void(const AdEvent&)> listener) = 0;
  virtual void load(AdKind kind, const std::string& unitId) = 0;
  virtual bool isLoaded(AdKind kind) const = 0;
  // Banners show at the top edge of the screen.
  virtual void show(AdKind kind) = 0;
};

}  // namespace pollora::services
