#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/platform/services.h"

// The desktop's own forms of the phone services that need no window: what the pollora binary
// runs on, in a window and headless alike.
namespace backends::desktop {

// The locale text chosen for the run (--locale, else the system's tag).
class FixedLocale : public engine::platform::Locale {
 public:
  explicit FixedLocale(std::string tag) : tag(std::move(tag)) {}
  std::string preferredLanguage() const override { return tag; }
  std::string tag;
};

// Documents and resources as two folders.
class FolderStorage : public engine::platform::Storage {
 public:
  FolderStorage(std::filesystem::path documents, std::filesystem::path resources)
      : documents(std::move(documents)), resources(std::move(resources)) {}
  std::filesystem::path documentsDir() const override { return documents; }
  std::filesystem::path resourceDir() const override { return resources; }
  std::filesystem::path documents, resources;
};

// Console lines on a stream, one a line.
class StreamConsole : public engine::platform::Console {
 public:
  explicit StreamConsole(std::ostream& out) : out_(out) {}
  void print(const std::string& line) override;

 private:
  std::ostream& out_;
};

// Vibration that a desktop cannot do: written to the stream as "(vibrate)".
class LoggedHaptics : public engine::platform::Haptics {
 public:
  explicit LoggedHaptics(std::ostream& out) : out_(out) {}
  void vibrate() override;

 private:
  std::ostream& out_;
};

// Exit asks the window loop to end; a desktop has no status bar and no audio mixing choice.
class DesktopSystem : public engine::platform::System {
 public:
  void exit() override { exitAsked_ = true; }
  void setStatusBarHidden(bool) override {}
  bool setAmbientAudio() override { return false; }
  bool exitAsked() const { return exitAsked_; }

 private:
  bool exitAsked_ = false;
};

}  // namespace backends::desktop
