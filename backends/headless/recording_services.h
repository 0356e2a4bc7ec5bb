#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/desktop_services.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"
#include "pollora/services/app_services.h"

// Services that record what the app asked of the platform, for tests and the headless driver.
// Each wraps the service that does the work (`inner`), or stands alone and is moved by hand.
namespace backends::headless {

class RecordingConsole : public pollora::engine::platform::Console {
 public:
  explicit RecordingConsole(pollora::engine::platform::Console* inner = nullptr) : inner_(inner) {}
  void print(const std::string& line) override {
    lines.push_back(line);
    if (inner_) inner_->print(line);
  }
  std::vector<std::string> lines;

 private:
  pollora::engine::platform::Console* inner_;
};

// Records every URL asked for; answers through `inner` (a real client) when there is one, else
// holds the request until the test answers it with respond().
class RecordingHttp : public pollora::engine::platform::Http {
 public:
  explicit RecordingHttp(pollora::engine::Runtime& runtime,
                         pollora::engine::platform::Http* inner = nullptr)
      : runtime_(runtime), inner_(inner) {}
  void get(const std::string& url,
           std::function<void(pollora::engine::platform::HttpResponse)> done) override;
  size_t inFlight() const override { return pending_.size() + (inner_ ? inner_->inFlight() : 0); }

  // Answers the oldest pending request for `url` (or any, when url is empty); false if none.
  bool respond(const std::string& url, pollora::engine::platform::HttpResponse response);
  // Fails every pending request with a transport error.
  void failAll();
  std::vector<std::string> requests;

 private:
  pollora::engine::Runtime& runtime_;
  pollora::engine::platform::Http* inner_;
  std::deque<std::pair<std::string, std::function<void(pollora::engine::platform::HttpResponse)>>>
      pending_;
};

// Records every alert; the test or the driver answers it with answer(). With an inner service
// the alert is shown there too, and its answer is recorded.
class RecordingAlerts : public pollora::engine::platform::NativeAlert {
 public:
  struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    bool open = true;
    std::optional<int> answer;
    std::function<void(int)> onAnswer;
  };
  explicit RecordingAlerts(pollora::engine::platform::NativeAlert* inner = nullptr)
      : inner_(inner) {}
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> answer) override;
  // Taps button n (1-based) of the newest open alert; false when none is open or n is out of range.
  bool answer(int n);
  bool anyOpen() const;
  std::vector<Alert> alerts;

 private:
  pollora::engine::platform::NativeAlert* inner_;
};

class RecordingAds : public pollora::services::Ads {
 public:
  struct Call {
    std::string call;  // "init", "load", "show"
    std::string id;    // init: the app id
    std::optional<pollora::services::AdKind> kind;
    std::string unit;
  };
  explicit RecordingAds(pollora::services::Ads* inner = nullptr) : inner_(inner) {}
  void init(const std::string& appId, bool testMode,
            std::function<void(const pollora::services::AdEvent&)> listener) override;
  void load(pollora::services::AdKind kind, const std::string& unitId) override;
  bool isLoaded(pollora::services::AdKind kind) const override;
  void show(pollora::services::AdKind kind) override;
  // Sends an event to the app's handler, as the advertising service would.
  void emit(const pollora::services::AdEvent& e);

  std::vector<Call> calls;
  // What has loaded, when there is no inner service to ask.
  std::map<pollora::services::AdKind, bool> loaded;
  bool testMode = true;

 private:
  pollora::services::Ads* inner_;
  std::function<void(const pollora::services::AdEvent&)> listener_;
};

class RecordingShare : public pollora::services::Share {
 public:
  struct Shown {
    pollora::services::ShareService service;
    std::vector<pollora::services::ShareItem> items;
    pollora::engine::Box anchor;
    std::function<void(const pollora::services::ShareReport&)> listener;
  };
  explicit RecordingShare(pollora::services::Share* inner = nullptr) : inner_(inner) {}
  bool isAvailable(pollora::services::ShareService service) const override {
    return inner_ ? inner_->isAvailable(service) : available.count(service) > 0;
  }
  void show(pollora::services::ShareService service,
            const std::vector<pollora::services::ShareItem>& items, pollora::engine::Box anchor,
            std::function<void(const pollora::services::ShareReport&)> listener) override {
    shares.push_back({service, items, anchor, listener});
    if (inner_) inner_->show(service, items, anchor, std::move(listener));
  }
  // The services that exist, when there is no inner service to ask.
  std::map<pollora::services::ShareService, bool> available;
  std::vector<Shown> shares;

 private:
  pollora::services::Share* inner_;
};

class RecordingHaptics : public pollora::engine::platform::Haptics {
 public:
  explicit RecordingHaptics(pollora::engine::platform::Haptics* inner = nullptr) : inner_(inner) {}
  void vibrate() override {
    ++vibrations;
    if (inner_) inner_->vibrate();
  }
  int vibrations = 0;

 private:
  pollora::engine::platform::Haptics* inner_;
};

class RecordingSystem : public pollora::engine::platform::System {
 public:
  explicit RecordingSystem(pollora::engine::platform::System* inner = nullptr) : inner_(inner) {}
  void exit() override {
    exited = true;
    if (inner_) inner_->exit();
  }
  void setStatusBarHidden(bool hidden) override {
    statusBarHidden = hidden;
    if (inner_) inner_->setStatusBarHidden(hidden);
  }
  bool setAmbientAudio() override {
    ambientAudio = true;
    return inner_ ? inner_->setAmbientAudio() : true;
  }
  bool exited = false;
  bool statusBarHidden = false;
  bool ambientAudio = false;

 private:
  pollora::engine::platform::System* inner_;
};

// One of each for a test: the folders given, HTTP answered by the test (or by `innerHttp`),
// everything else recorded and moved by hand.
struct RecordingPlatform {
  RecordingPlatform(pollora::engine::Runtime& runtime, pollora::engine::platform::DeviceInfo device,
                    std::string locale, std::filesystem::path documents,
                    std::filesystem::path resources,
                    pollora::engine::platform::Http* innerHttp = nullptr)
      : device(std::move(device)),
        locale(std::move(locale)),
        storage(runtime, std::move(documents), std::move(resources)),
        http(runtime, innerHttp) {}
  pollora::services::AppServices services() {
    return {{device, locale, storage, http, alerts, haptics, system, console}, ads, share};
  }
  pollora::engine::platform::DeviceInfo device;
  desktop::FixedLocale locale;
  desktop::FolderStorage storage;
  RecordingHttp http;
  RecordingAlerts alerts;
  RecordingAds ads;
  RecordingShare share;
  RecordingHaptics haptics;
  RecordingSystem system;
  RecordingConsole console;
};

}  // namespace backends::headless
