/*
 * Tells the app about the device and language, and carries dialogs, sharing, vibration, exit and
 * console lines to the page. Simple requests go straight through a JavaScript function; a dialog
 * or a share is first stored in open_ under a fresh id, which the page sends back with the result.
 * The exported functions at the end take that result along with the PageInput address the page was
 * given and pass it to DomAlerts or BrowserShare, which queue the stored callback on the runtime.
 */
#include "backends/web/web_services.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "backends/sdl/locale_tag.h"

namespace backends::web {

using pollora::engine::platform::DeviceInfo;
using pollora::engine::platform::Platform;
using pollora::services::ShareItem;
using pollora::services::ShareReport;
using pollora::services::ShareService;

namespace {

// clang-format off
EM_JS(char*, pollora_user_agent, (), {
  var ua = navigator.userAgent || "";
  // iPadOS asks for desktop pages and names itself a Mac; a Mac has no touch screen.
  if (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1) ua += " iPad";
  return stringToNewUTF8(ua);
});

EM_JS(int, pollora_reduced_motion, (), {
  return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

// The canvas's box (the page inside its safe-area insets) in device pixels.
EM_JS(int, pollora_window_pixels, (int height), {
  var ratio = window.devicePixelRatio || 1;
  var r = Module.canvas ? Module.canvas.getBoundingClientRect()
                        : {width: window.innerWidth, height: window.innerHeight};
  return Math.round((height ? r.height : r.width) * ratio);
});

// stringToNewUTF8 allocates on the module's heap, so the receiver must free the result, as
// takeString does.
EM_JS(char*, pollora_languages, (), {
  var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                : [navigator.language || ""];
  return stringToNewUTF8(list[0] || "");
});

EM_JS(void, pollora_show_dialog, (int id, const char* title, const char* message,
                                  const char* buttons), {
  Module.polloraDialog(id, UTF8ToString(title), UTF8ToString(message),
                       UTF8ToString(buttons).split("\n"));
});

EM_JS(int, pollora_can_share, (), {
  return (navigator.share || (navigator.clipboard && navigator.clipboard.writeText)) ? 1 : 0;
});

EM_JS(void, pollora_share, (int id, const char* text, const char* url, const char* copied,
                            const char* refused), {
  Module.polloraShare(id, UTF8ToString(text), UTF8ToString(url),
                      {copied: UTF8ToString(copied), refused: UTF8ToString(refused)});
});

EM_JS(void, pollora_vibrate, (), {
  if (navigator.vibrate) navigator.vibrate(200);
});

EM_JS(void, pollora_close_view, (), {
  Module.polloraClose();
});

EM_JS(void, pollora_console, (const char* line), {
  console.log(UTF8ToString(line));
});

// clang-format on

std::string takeString(char* s) {
  // Copied before the buffer is freed; a null pointer gives an empty string.
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

bool contains(std::string_view s, std::string_view word) {
  return s.find(word) != std::string_view::npos;
}

// The page keeps the address of the PageInput that its callbacks hand back.
EM_JS(void, pollora_set_input, (void* input), { Module.polloraInput = input; });

}  // namespace

DeviceInfo detectDevice() {
  const std::string ua = takeString(pollora_user_agent());
  DeviceInfo d;
  d.simulator = false;
  // A canvas without a layout measures 0, so each side is kept at 1 or more.
  d.pixelWidth = std::max(1, pollora_window_pixels(0));
  d.pixelHeight = std::max(1, pollora_window_pixels(1));
  if (pollora_reduced_motion()) d.motion = pollora::engine::platform::Motion::Reduced;
  // A Mac agent with a touch screen had " iPad" added by pollora_user_agent, so it ends in this
  // branch too.
  if (contains(ua, "iPad")) {
    d.model = "iPad";
    d.platform = Platform::Ios;
  } else if (contains(ua, "iPhone") || contains(ua, "iPod")) {
    d.model = "iPhone";
    d.platform = Platform::Ios;
  } else if (contains(ua, "Android")) {
    d.model = "Android";
    d.platform = Platform::Android;
  } else {
    d.model = "Browser";
    d.platform = Platform::Other;
  }
  return d;
}

std::string browserLocaleTag() {
  std::string tag = takeString(pollora_languages());
  if (tag.empty()) return "en-US";
  // A tag with its script ("zh-Hant-TW") is already as a phone writes it; "zh-TW" is not.
  const auto dash = tag.find('-');
  const auto second = dash == std::string::npos ? dash : tag.find('-', dash + 1);
  // Length of the part after the first dash: "zh-Hant-TW" has dashes at 2 and 7, giving 4, a
  // script; "zh-TW" gives 5 - 2 - 1 = 2, a region. Without a dash the unsigned sum wraps and means
  // nothing, which is why the next test looks at `dash` first.
  const size_t scriptLength = (second == std::string::npos ? tag.size() : second) - dash - 1;
  if (dash != std::string::npos && scriptLength == 4) return tag;
  // bcp47FromPosix is given the underscore form, so "zh-TW" goes in as "zh_TW".
  for (char& c : tag)
    if (c == '-') c = '_';
  const std::string phone = sdl::bcp47FromPosix(tag);
  return phone.empty() ? "en-US" : phone;
}

DomAlerts::DomAlerts(pollora::engine::Runtime& runtime) : runtime_(runtime) {}
DomAlerts::~DomAlerts() = default;

void DomAlerts::show(const std::string& title, const std::string& message,
                     const std::vector<std::string>& buttons, std::function<void(int)> answer) {
  std::string joined;
  for (const std::string& b : buttons) {
    if (!joined.empty()) joined += '\n';
    // A label is one line: the page splits the list at line breaks.
    for (char c : b) joined += c == '\n' ? ' ' : c;
  }
  // An alert without labels still needs a button to close it.
  if (joined.empty()) joined = "OK";
  const int id = nextId_++;
  // Stored before the page is called, so that an answer finds its entry however early it comes.
  open_[id] = std::move(answer);
  pollora_show_dialog(id, title.c_str(), message.c_str(), joined.c_str());
}

void DomAlerts::answered(int id, int button) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  // Taken out of the map before it is queued: a second answer for the same id finds nothing, and
  // each callback runs at most once.
  auto answer = std::move(it->second);
  open_.erase(it);
  if (!answer) return;
  runtime_.after(
      0, [answer = std::move(answer), button] { answer(button); }, life_.watch());
}

BrowserShare::BrowserShare(pollora::engine::Runtime& runtime) : runtime_(runtime) {}
BrowserShare::~BrowserShare() = default;

// The service makes no difference: the browser has one way to share for all of them, and the
// clipboard alone is enough.
bool BrowserShare::isAvailable(ShareService) const {
  return pollora_can_share() != 0;
}

void BrowserShare::show(ShareService service, const std::vector<ShareItem>& items,
                        pollora::engine::Box, std::function<void(const ShareReport&)> listener) {
  // A page shares text and a link; the image item names a file of the app that the page does
  // not hand over.
  std::string text, url;
  for (const ShareItem& item : items) {
    // Texts are joined by line breaks, "a" and "b" giving "a\nb"; of several links only the first
    // that is not empty is kept.
    if (item.kind == ShareItem::Kind::Text) text += (text.empty() ? "" : "\n") + item.value;
    if (item.kind == ShareItem::Kind::Url && url.empty()) url = item.value;
  }
  const int id = nextId_++;
  open_[id] = {service, std::move(listener)};
  pollora_share(id, text.c_str(), url.c_str(), copied_.c_str(), refused_.c_str());
}

// Read at each show(): a share already open keeps the notes it was started with, since the page
// decoded its own copies then.
void BrowserShare::setNotes(std::string copied, std::string refused) {
  copied_ = std::move(copied);
  refused_ = std::move(refused);
}

void BrowserShare::finished(int id, const std::string& how) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  // Moved into locals first, because erasing the entry ends the life of what `it` points to.
  auto [service, listener] = std::move(it->second);
  open_.erase(it);
  if (!listener) return;
  ShareReport report;
  report.name = service == ShareService::Activity ? "activityPopup" : "popup";
  report.type = std::string(shareServiceName(service));
  // Only two words are told apart: "cancelled" stays and "refused" becomes "failed". Anything
  // else, "copied" included, counts as "sent".
  report.action = how == "cancelled" ? "cancelled" : how == "refused" ? "failed" : "sent";
  // The activity keeps the page's own word, so here "copied" can still be told from a share.
  if (service == ShareService::Activity) report.activity = how;
  runtime_.after(
      0, [listener = std::move(listener), report] { listener(report); }, life_.watch());
}

void BrowserHaptics::vibrate() {
  pollora_vibrate();
}

void PageSystem::exit() {
  // Set before the page is asked to close, so code that runs during the closing already sees it.
  exitAsked_ = true;
  pollora_close_view();
}

void BrowserConsole::print(const std::string& line) {
  pollora_console(line.c_str());
}

// Both services are held by reference and must outlive this object, because the page's answers
// reach them through it.
PageInput::PageInput(pollora::engine::Runtime& runtime, DomAlerts& alerts, BrowserShare& share)
    : alerts(alerts), share(share), runtime_(runtime) {
  pollora_set_input(this);
}

PageInput::~PageInput() {
  // From here on the page hands back 0, which the exported functions ignore.
  pollora_set_input(nullptr);
}

void PageInput::shake() {
  runtime_.post([this] { runtime_.dispatchAccelerometer({true, 0, 0, 0}); });
}

void PageInput::back() {
  // The page reports one press with no release, so both phases are made here, Down first, within
  // one job so that no other queued job comes between them.
  runtime_.post([this] {
    runtime_.dispatchKey({"back", pollora::engine::KeyPhase::Down});
    runtime_.dispatchKey({"back", pollora::engine::KeyPhase::Up});
  });
}

}  // namespace backends::web

// What the page calls, with the address it was given; 0 once the input is gone.
extern "C" {

using backends::web::PageInput;

// KEEPALIVE stops the linker from dropping a function that no C++ code calls, and extern "C" keeps
// its name plain, so JavaScript can call it as _pollora_dialog_answered. A rename must be made in
// the page's script too.
EMSCRIPTEN_KEEPALIVE void pollora_dialog_answered(PageInput* input, int id, int button) {
  if (input) input->alerts.answered(id, button);
}

// A null `how` is replaced, as a std::string must not be built from a null pointer.
EMSCRIPTEN_KEEPALIVE void pollora_share_finished(PageInput* input, int id, const char* how) {
  if (input) input->share.finished(id, how ? how : "");
}

EMSCRIPTEN_KEEPALIVE void pollora_shake(PageInput* input) {
  if (input) input->shake();
}

EMSCRIPTEN_KEEPALIVE void pollora_back(PageInput* input) {
  if (input) input->back();
}
}
