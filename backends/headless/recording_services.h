#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/services.h"
#include "engine/runtime.h"

// Services that record what the app asked of the platform: for tests and the headless driver.
namespace backends::headless {

using namespace engine::platform;

class FixedLocale : public Locale {
 public:
  explicit FixedLocale(std::string tag) : tag(std::move(tag)) {}
  std::string preferredLanguage() const override { return tag; }
  std::string tag;
};

class FolderStorage : public Storage {
 public:
  FolderStorage(std::filesystem::path documents, std::filesystem::path resources)
      : documents(std::move(documents)), resources(std::move(resources)) {}
  std::filesystem::path documentsDir() const override { return documents; }
  std::filesystem::path resourceDir() const override { return resources; }
  std::filesystem::path documents, resources;
};

class RecordingConsole : public Console {
 public:
  void print(const std::string& line) override {
    lines.push_back(line);
    if (echo) echo(line);
  }
  std::vector<std::string> lines;
  std::function<void(const std::string&)> echo;
};

// Records every URL asked for; answers through `inner` (a real client) when there is one, else
// holds the request until the test answers it with respond().
class RecordingHttp : public Http {
 public:
  explicit RecordingHttp(engine::Runtime& runtime, Http* inner = nullptr)
      : runtime_(&runtime), inner_(inner) {}
  // The runtime may come later: the app creates its own after its services.
  explicit RecordingHttp(Http* inner = nullptr) : inner_(inner) {}
  void attach(engine::Runtime& runtime) { runtime_ = &runtime; }
  void get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
  size_t inFlight() const override { return pending_.size() + (inner_ ? inner_->inFlight() : 0); }

  // Answers the oldest pending request for `url` (or any, when url is empty); false if none.
  bool respond(const std::string& url, HttpResponse response);
  // Fails every pending request with a transport error.
  void failAll();
  std::vector<std::string> requests;

 private:
  engine::Runtime* runtime_ = nullptr;
  Http* inner_;
  std::deque<std::pair<std::string, std::function<void(const HttpResponse&)>>> pending_;
};

class RecordingAlerts : public NativeAlert {
 public:
  struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    bool open = true;
    std::optional<int> answer;
    std::function<void(int)> onAnswer;
  };
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> answer) override {
    alerts.push_back({title, message, buttons, true, std::nullopt, std::move(answer)});
  }
  // Taps button n (1-based) of the newest open alert; false when none is open or n is out of range.
  bool answer(int n);
  bool anyOpen() const;
  std::vector<Alert> alerts;
};

class RecordingAds : public Ads {
 public:
  struct Call {
    std::string call;  // "init", "load", "show"
    std::string id;    // init: the app id
    std::optional<AdKind> kind;
    std::string unit;
  };
  void init(const std::string& appId, bool testMode,
            std::function<void(const AdEvent&)> listener) override {
    calls.push_back({"init", appId, std::nullopt, ""});
    this->testMode = testMode;
    this->listener = std::move(listener);
  }
  void load(AdKind kind, const std::string& unitId) override {
    calls.push_back({"load", "", kind, unitId});
  }
  bool isLoaded(AdKind kind) const override { return loaded.count(kind) && loaded.at(kind); }
  void show(AdKind kind) override { calls.push_back({"show", "", kind, ""}); }
  // Sends an event to the app's handler, as the advertising service would.
  void emit(const AdEvent& e) {
    if (e.phase == AdPhase::Loaded) loaded[e.kind] = true;
    if (listener) listener(e);
  }
  std::vector<Call> calls;
  std::map<AdKind, bool> loaded;
  bool testMode = true;
  std::function<void(const AdEvent&)> listener;
};

class RecordingShare : public Share {
 public:
  struct Shown {
    ShareService service;
    std::vector<ShareItem> items;
    engine::Box anchor;
    std::function<void(const ShareReport&)> listener;
  };
  bool isAvailable(ShareService service) const override { return available.count(service) > 0; }
  void show(ShareService service, const std::vector<ShareItem>& items, engine::Box anchor,
            std::function<void(const ShareReport&)> listener) override {
    shares.push_back({service, items, anchor, std::move(listener)});
  }
  std::map<ShareService, bool> available;  // services that exist
  std::vector<Shown> shares;
};

class RecordingHaptics : public Haptics {
 public:
  void vibrate() override { ++vibrations; }
  int vibrations = 0;
};

class RecordingSystem : public System {
 public:
  void exit() override {
    exited = true;
    if (onExit) onExit();
  }
  void setStatusBarHidden(bool hidden) override { statusBarHidden = hidden; }
  bool setAmbientAudio() override {
    ambientAudio = true;
    return true;
  }
  bool exited = false;
  bool statusBarHidden = false;
  bool ambientAudio = false;
  std::function<void()> onExit;
};

// One of each, wired together, for a test or a headless run.
struct RecordingPlatform {
  RecordingPlatform(DeviceInfo device, std::string locale, std::filesystem::path documents,
                    std::filesystem::path resources, Http* innerHttp = nullptr)
      : device(std::move(device)),
        locale(std::move(locale)),
        storage(std::move(documents), std::move(resources)),
        http(innerHttp) {}
  Services services() {
    return Services{device, locale, storage, http, alerts, ads, share, haptics, system, console};
  }
  DeviceInfo device;
  FixedLocale locale;
  FolderStorage storage;
  RecordingHttp http;
  RecordingAlerts alerts;
  RecordingAds ads;
  RecordingShare share;
  RecordingHaptics haptics;
  RecordingSystem system;
  RecordingConsole console;
};

}  // namespace backends::headless
