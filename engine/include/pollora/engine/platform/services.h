#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the platform offers the app. Each service has a real backend, a desktop stand-in where
// a phone-only service has no desktop form, and a recording double for tests.
namespace pollora::engine::platform {

// The operating system the app runs on; the app tells Android from every other.
enum class Platform { Ios, Android, Other };

// "ios", "android"; any other name is Other.
inline Platform platformNamed(std::string_view name) {
  if (name == "ios") return Platform::Ios;
  if (name == "android") return Platform::Android;
  return Platform::Other;
}
inline std::string_view platformName(Platform p) {
  switch (p) {
    case Platform::Ios:
      return "ios";
    case Platform::Android:
      return "android";
    default:
      return "other";
  }
}

// Whether the user asked the system for less motion on screen.
enum class Motion { Full, Reduced };

// What the device is: no device until the backend that knows it fills it in.
struct DeviceInfo {
  std::string model;  // e.g. "iPhone", "iPad", "Pixel 7"
  Platform platform = Platform::Other;
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool simulator = false;  // the desktop simulator
  Motion motion = Motion::Full;
};

class Locale {
 public:
  virtual ~Locale() = default;
  // The preferred language as the phone reports it, e.g. "en-US", "zh-Hant-TW".
  virtual std::string preferredLanguage() const = 0;
};

// What a write of a document did to the documents folder.
enum class DocumentWrite {
  Written,    // the file was written
  Unchanged,  // nothing needed writing
  Failed,     // it could not be written, or must not be
};

// What became of a document given to the platform to write.
enum class WriteOutcome {
  Stored,  // kept for good: a restart finds it
  Failed,  // not kept; what was kept before is as it was
};

// Writes one file of the documents folder, given its path, and says what it did.
using DocumentWriter = std::function<DocumentWrite(const std::filesystem::path& file)>;

class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::filesystem::path documentsDir() const = 0;
  virtual std::filesystem::path resourceDir() const = 0;

  // Writes the document `name` of the documents folder: `writer` writes the file whole and the
  // platform then keeps it for good (on a disk the write itself does; a browser still has to
  // commit its copy in memory). `done` runs later on the event thread, never inside write(),
  // with the outcome: Stored only once the document is kept. Documents are written in the order
  // given.
  virtual void write(std::string name, DocumentWriter writer,
                     std::function<void(WriteOutcome)> done) = 0;
  // As write, for a change made from what the document holds: `change` runs once the folder
  // holds the document as it is kept now, with every other page of the app that shares these
  // documents (a browser's tabs) kept from writing it until the change is kept. Those pages are
  // then told.
  virtual void change(std::string name, DocumentWriter change,
                      std::function<void(WriteOutcome)> done) = 0;
  // `listener` runs on the event thread with a document's name each time another page of the
  // app has changed it; the folder then holds what that page kept. One listener: the last set.
  virtual void onChangedElsewhere(std::function<void(const std::string& name)> listener) = 0;
};

// A body the platform keeps outside the app's memory until it is taken (a browser keeps an answer
// as a script buffer): the app can compare it with a file, or free what it replaces, before the
// bytes come into its memory, and puts them where it wants them. Let go untaken, it is dropped.
// Used on the event thread only.
class HeldBody {
 public:
  virtual ~HeldBody() = default;
  virtual size_t size() const = 0;
  // Whether its bytes are those `file` holds, compared where both lie; false when the file cannot
  // be read.
  virtual bool sameAs(const std::filesystem::path& file) const = 0;
  // Copies its size() bytes to `to` and lets them go; once.
  virtual void moveInto(char* to) = 0;
};

struct HttpResponse {
  std::string url;
  bool isError = false;  // the transport failed
  int status = 0;        // HTTP status; 0 when no answer came
  // The body, unless the platform holds it (`held`) until takeBody().
  std::string body;
  std::shared_ptr<HeldBody> held = nullptr;

  // The body wherever it is; a held one is moved into `body` first, with room for `spare` bytes
  // more (a parser's padding) so that they can be added without a copy.
  std::string& takeBody(size_t spare = 0) {
    if (!held) return body;
    body.reserve(held->size() + spare);
    body.resize(held->size());
    std::exchange(held, nullptr)->moveInto(body.data());
    return body;
  }
};

class Http {
 public:
  virtual ~Http() = default;
  // Asynchronous GET; `done` runs later on the event thread, never inside get(). It is given
  // the response to keep, so a long body is moved on, never copied.
  virtual void get(const std::string& url, std::function<void(HttpResponse)> done) = 0;
  virtual size_t inFlight() const = 0;
};

class NativeAlert {
 public:
  virtual ~NativeAlert() = default;
  // Shows a native alert; `answer` gets the 1-based index of the button tapped.
  virtual void show(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void vibrate() = 0;
};

class System {
 public:
  virtual ~System() = default;
  virtual void exit() = 0;
  virtual void setStatusBarHidden(bool hidden) = 0;
  // Whether the app's sounds can mix with other audio; false where the platform has no choice.
  virtual bool setAmbientAudio() = 0;
};

// Plain console lines; no levels, no log file.
class Console {
 public:
  virtual ~Console() = default;
  virtual void print(const std::string& line) = 0;
};

struct Services {
  DeviceInfo device;
  Locale& locale;
  Storage& storage;
  Http& http;
  NativeAlert& alerts;
  Haptics& haptics;
  System& system;
  Console& console;
};

}  // namespace pollora::engine::platform
