#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pollora/engine/lifetime.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"
#include "pollora/services/share.h"

// The phone services as a browser offers them. Each call into the page goes through a small
// piece of JavaScript; what the page answers (a button of a dialog, a shake, the back button)
// comes back as an event on the runtime, never inside the call that asked.
namespace backends::web {

// The device from the canvas's size in pixels (the page clear of its safe-area insets) and the
// user agent: an iPhone or iPad agent is that device (iPadOS that calls itself a Mac counts as
// an iPad), Android is Android.
pollora::engine::platform::DeviceInfo detectDevice();

// The browser's first preferred language, written as a phone reports it ("zh-TW" becomes
// "zh-Hant-TW"); "en-US" when the browser names none.
std::string browserLocaleTag();

// A dialog of the page with the alert's buttons; the answer is the 1-based button index.
class DomAlerts : public pollora::engine::platform::NativeAlert {
 public:
  explicit DomAlerts(pollora::engine::Runtime& runtime);
  ~DomAlerts() override;
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> answer) override;
  // Called by the page when a button of dialog `id` was chosen.
  void answered(int id, int button);

 private:
  pollora::engine::Runtime& runtime_;
  std::map<int, std::function<void(int)>> open_;
  int nextId_ = 1;
  pollora::engine::Lifetime life_;
};

// navigator.share where the browser has it, else a copy of the text to the clipboard. Either
// way there is a sheet to open, so the app's own "no sheet" alerts never show in a browser.
class BrowserShare : public pollora::services::Share {
 public:
  explicit BrowserShare(pollora::engine::Runtime& runtime);
  ~BrowserShare() override;
  bool isAvailable(pollora::services::ShareService service) const override;
  void show(pollora::services::ShareService service,
            const std::vector<pollora::services::ShareItem>& items, pollora::engine::Box anchor,
            std::function<void(const pollora::services::ShareReport&)> listener) override;
  // Called by the page when share request `id` ended: shared, copied, refused or cancelled.
  void finished(int id, const std::string& how);
  // What the page says after a copy to the clipboard, and when the copy was refused, in the
  // app's language.
  void setNotes(std::string copied, std::string refused);

 private:
  pollora::engine::Runtime& runtime_;
  std::map<int, std::pair<pollora::services::ShareService,
                          std::function<void(const pollora::services::ShareReport&)>>>
      open_;
  int nextId_ = 1;
  std::string copied_, refused_;
  pollora::engine::Lifetime life_;
};

// navigator.vibrate, where the browser has it.
class BrowserHaptics : public pollora::engine::platform::Haptics {
 public:
  void vibrate() override;
};

// Exit closes the app's view of the page: the frame loop stops and the canvas gives way to a
// line saying how to open the app again. A page has no status bar and no audio mode to set.
class PageSystem : public pollora::engine::platform::System {
 public:
  void exit() override;
  void setStatusBarHidden(bool) override {}
  bool setAmbientAudio() override { return false; }
  bool exitAsked() const { return exitAsked_; }

 private:
  bool exitAsked_ = false;
};

// Console lines on the browser's console.
class BrowserConsole : public pollora::engine::platform::Console {
 public:
  void print(const std::string& line) override;
};

// Listens to the page: shakes from devicemotion (asking iOS for permission on the first tap)
// and the browser's back button, which become the accelerometer and the hardware back key.
// One at a time: the page's callbacks reach the one made last.
class PageInput {
 public:
  PageInput(pollora::engine::Runtime& runtime, DomAlerts& alerts, BrowserShare& share);
  ~PageInput();
  void shake();
  void back();
  DomAlerts& alerts;
  BrowserShare& share;

 private:
  pollora::engine::Runtime& runtime_;
};

}  // namespace backends::web
