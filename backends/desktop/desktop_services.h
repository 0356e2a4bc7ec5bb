#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"

// The desktop's own forms of the phone services that need no window: what the pollora binary
// runs on, in a window and headless alike.
namespace backends::desktop {

// The locale text chosen for the run (--locale, else the system's tag).
class FixedLocale : public pollora::engine::platform::Locale {
 public:
  explicit FixedLocale(std::string tag) : tag(std::move(tag)) {}
  std::string preferredLanguage() const override { return tag; }
  std::string tag;
};

// Documents and resources as two folders on a disk. A document is kept once its writer has
// written it (the writer syncs what it writes), so the outcome is the write's own. Writes run on
// the runtime's worker, one after another, so no frame waits for the disk. One process writes
// the folder: a change is a write, and nothing is ever changed elsewhere.
class FolderStorage : public pollora::engine::platform::Storage {
 public:
  FolderStorage(pollora::engine::Runtime& runtime, std::filesystem::path documents,
                std::filesystem::path resources)
      : documents(std::move(documents)), resources(std::move(resources)), runtime_(runtime) {}
  std::filesystem::path documentsDir() const override { return documents; }
  std::filesystem::path resourceDir() const override { return resources; }
  void write(std::string name, pollora::engine::platform::DocumentWriter writer,
             std::function<void(pollora::engine::platform::WriteOutcome)> done) override;
  void change(std::string name, pollora::engine::platform::DocumentWriter change,
              std::function<void(pollora::engine::platform::WriteOutcome)> done) override {
    write(std::move(name), std::move(change), std::move(done));
  }
  void onChangedElsewhere(std::function<void(const std::string&)>) override {}
  std::filesystem::path documents, resources;

 private:
  pollora::engine::Runtime& runtime_;
};

// Console lines on a stream, one a line.
class StreamConsole : public pollora::engine::platform::Console {
 public:
  explicit StreamConsole(std::ostream& out) : out_(out) {}
  void print(const std::string& line) override;

 private:
  std::ostream& out_;
};

// Vibration that a desktop cannot do: written to the stream as "(vibrate)".
class LoggedHaptics : public pollora::engine::platform::Haptics {
 public:
  explicit LoggedHaptics(std::ostream& out) : out_(out) {}
  void vibrate() override;

 private:
  std::ostream& out_;
};

// Exit asks the window loop to end; a desktop has no status bar and no audio mixing choice.
class DesktopSystem : public pollora::engine::platform::System {
 public:
  void exit() override { exitAsked_ = true; }
  void setStatusBarHidden(bool) override {}
  bool setAmbientAudio() override { return false; }
  bool exitAsked() const { return exitAsked_; }

 private:
  bool exitAsked_ = false;
};

}  // namespace backends::desktop
