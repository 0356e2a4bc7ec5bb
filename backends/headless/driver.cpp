/*
 * Drives the app from text commands. parseCommand() turns a line into a Command, and execute()
 * carries it out on the stage, the runtime and the platform; both report trouble as text, and an
 * empty string from execute() means success. Waits and drags advance the runtime's clock, while
 * downloads are limited by real time. The driver can also press through the tab bar taking a
 * picture of each tab, and describe the whole state as JSON.
 */
#include "backends/headless/driver.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/headless/script_runner.h"

namespace backends::headless {

using pollora::engine::TouchPhase;
using pollora::engine::Vec2;
using json = nlohmann::ordered_json;

namespace {

// The whole text must be a number of 1 or more: "3" passes, while "0", "+3", "3x" and a number too
// large for an int fail. out may be changed even on failure ("3x" leaves 3 in it), so read it only
// after true.
bool parseIndex(std::string_view s, int& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 1;
}

// The words are views into s, not copies, so s must outlive them. parseCommand() also relies on
// this to work out where a word stands in its line.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    const size_t j = s.find_first_of(" \t", i);
    out.push_back(s.substr(i, j == std::string_view::npos ? s.size() - i : j - i));
    i = j == std::string_view::npos ? s.size() : j;
  }
  return out;
}

const char* kindName(pollora::services::AdKind k) {
  return k == pollora::services::AdKind::Banner ? "banner" : "interstitial";
}

// An empty name becomes null in the dump, so "none" is not mistaken for a text.
json orNull(const std::string& s) {
  return s.empty() ? json(nullptr) : json(s);
}

}  // namespace

// The two streams are not copied and must outlive the driver.
Driver::Driver(DriverApp app, DriverPlatform platform, std::ostream& out, std::ostream& err,
               NodeReaders readers)
    : app_(std::move(app)),
      platform_(std::move(platform)),
      out_(out),
      err_(err),
      readers_(std::move(readers)) {}

void Driver::send(TouchPhase phase, Vec2 at) {
  // The platform is offered each touch first; one it takes does not reach the stage.
  if (platform_.interceptTouch && platform_.interceptTouch(phase)) return;
  app_.stage.touch(phase, at);
}

// Readings are tried in order, and the first that matches any visible node decides. If that one
// has too few matches the search ends there: with 2 matches, a target with nth 3 fails with "only
// 2 visible nodes match" and later readings are not tried. When no reading matches, the error
// names the last one tried.
std::string Driver::locate(const std::vector<Target>& readings, Vec2& at) {
  std::string error = "no target";
  for (const Target& t : readings) {
    if (t.kind == Target::Kind::Point) {
      at = t.point;
      return "";
    }
    const auto found = findMatches(app_.stage.root(), t, readers_);
    if (found.empty()) {
      error = "no visible node matches " + describe(t);
      continue;
    }
    if (static_cast<int>(found.size()) < t.nth)
      return "only " + std::to_string(found.size()) + " visible nodes match " + describe(t);
    // nth counts from 1 and the list from 0.
    at = centreOf(*found[static_cast<size_t>(t.nth - 1)]);
    return "";
  }
  return error;
}

std::string Driver::touch(const Command& c, bool began, bool ended) {
  Vec2 at;
  // The place is found once, before anything is sent: both halves of a tap land on the same point
  // even if the press changes the tree, and a target that is not found sends nothing.
  if (std::string e = locate(c.readings, at); !e.empty()) return e;
  if (began) send(TouchPhase::Began, at);
  if (ended) send(TouchPhase::Ended, at);
  return "";
}

// Opens a wait for downloads. Call downloadsOver() afterwards until it returns true, since that is
// what turns platform_.answers off again.
void Driver::beginDownloads() {
  downloadsSince_ = std::chrono::steady_clock::now();
  if (platform_.answers) platform_.answers(true);
}

// Makes one round of the wait: lets the network and the runtime work, then counts the requests
// left. It returns false while some remain within the limit. Past the limit it reports them and
// returns true all the same, so a stuck request does not hold up the run for good. With no wait
// open it returns true at once.
bool Driver::downloadsOver() {
  if (!downloadsSince_) return true;
  if (platform_.network) platform_.network(0);
  app_.runtime.pump();
  const size_t left = platform_.http.inFlight();
  if (left > 0) {
    // Measured on the steady clock, because the runtime's own time moves only as it is advanced
    // and says nothing of how long a real request has taken.
    if (std::chrono::steady_clock::now() - *downloadsSince_ <
        std::chrono::milliseconds(kDownloadsLimitMs))
      return false;
    err_ << "downloads: " << left << " request(s) still under way after "
         << kDownloadsLimitMs / 1000 << " s\n";
  }
  downloadsSince_.reset();
  if (platform_.answers) platform_.answers(false);
  return true;
}

void Driver::waitForNetwork() {
  if (platform_.network) platform_.network(kNetworkWaitMs);
}

void Driver::downloads() {
  beginDownloads();
  while (!downloadsOver()) waitForNetwork();
}

namespace {

// "#N" after a target: N, or why it is no index; nothing when the word is a comment.
std::optional<int> indexWord(std::string_view w, std::string& error) {
  std::string_view digits = w.substr(1);
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int n = 0;
  if (!parseIndex(w.substr(1), n)) {
    error = "\"" + std::string(w) + "\": #N counts the matches from 1";
    // The 0 is no index; the caller has to look at error before using the result.
    return 0;
  }
  return n;
}

// The readings of a target, with a trailing "#N" after a blank or straight after the target.
std::optional<std::vector<Target>> parseReadings(std::string_view whole, std::string& error) {
  // A blank before the "#" decides how many readings there are. "Save #2" gives one: "Save" with
  // nth 2. "Save#2" gives two: the whole text with nth 1 first, then "Save" with nth 2. A "#" at
  // the very start, or one not followed by a valid index, is left as part of the text.
  std::vector<std::pair<std::string_view, int>> texts;
  int nth = 1;
  if (const auto hash = whole.rfind('#');
      hash != std::string_view::npos && hash > 0 && parseIndex(trim(whole.substr(hash + 1)), nth)) {
    // A text that itself ends in "#N" is still found as it stands.
    if (whole[hash - 1] != ' ' && whole[hash - 1] != '\t') texts.emplace_back(whole, 1);
    texts.emplace_back(trim(whole.substr(0, hash)), nth);
  } else {
    texts.emplace_back(whole, 1);
  }
  std::vector<Target> out;
  for (const auto& [text, n] : texts) {
    std::string why;
    auto t = parseTarget(text, why, Driver::kMaxPoints);
    if (!t) {
      // The text as it stands must be a target; the reading without "#N" is only a second try.
      if (!out.empty()) continue;
      error = why;
      return std::nullopt;
    }
    // A point names one place, so there are no matches to count.
    if (t->kind == Target::Kind::Point && n != 1) {
      error = "a point takes no #N";
      return std::nullopt;
    }
    t->nth = n;
    out.push_back(std::move(*t));
  }
  return out;
}

bool inRange(double v, double limit) {
  // Both limits are allowed. NaN fails both comparisons and so is out of range.
  return v >= -limit && v <= limit;
}

}  // namespace

// Checks a line without running any of it. A blank or comment line gives a default Command, and a
// bad one gives nothing, with the reason in error. error must be empty on entry, because the check
// of "#N" below reads it to tell a bad index from a good one.
std::optional<Command> parseCommand(std::string_view raw, std::string& error) {
  using Kind = Command::Kind;
  Command c;
  std::string_view line = trim(raw);
  if (line.empty() || line.front() == '#') return c;
  const auto space = line.find_first_of(" \t");
  const std::string_view cmd = line.substr(0, space);
  std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space));
  const bool targets = cmd == "tap" || cmd == "press" || cmd == "release";

  // A word that starts with "#" begins a comment, except the "#N" after a target.
  {
    // For "tap Save #2 # twice", "#2" is taken as the index and the next "#" starts the comment,
    // leaving "Save #2". For "tap Save #2 now", the word after the index is an error. Commands
    // without a target take any word with a leading "#" as a comment.
    bool indexSeen = false;
    for (std::string_view w : words(rest)) {
      if (w.front() != '#') {
        if (indexSeen) {
          error = "text after \"#N\": \"" + std::string(w) + "\"";
          return std::nullopt;
        }
        continue;
      }
      if (targets && !indexSeen) {
        if (const auto n = indexWord(w, error)) {
          if (!error.empty()) return std::nullopt;
          indexSeen = true;
          continue;
        }
      }
      // w is a view into rest, so the distance between their pointers is the offset at which the
      // comment starts.
      rest = trim(rest.substr(0, static_cast<size_t>(w.data() - rest.data())));
      break;
    }
  }
  // Split again, now that the comment is cut off, so that its words do not count as arguments.
  const auto args = words(rest);
  auto fail = [&error](std::string why) -> std::optional<Command> {
    error = std::move(why);
    return std::nullopt;
  };
  const std::string maxMs = std::to_string(static_cast<long>(Driver::kMaxMs));

  if (cmd == "wait") {
    c.kind = Kind::Wait;
    if (args.size() != 1 || !parseNumber(args[0], c.ms) || c.ms < 0)
      return fail("wait takes a number of milliseconds");
    if (c.ms > Driver::kMaxMs) return fail("wait takes at most " + maxMs + " ms");
    return c;
  }
  if (cmd == "downloads") {
    c.kind = Kind::Downloads;
    if (!args.empty()) return fail("downloads takes nothing");
    return c;
  }
  if (targets) {
    c.kind = cmd == "tap" ? Kind::Tap : cmd == "press" ? Kind::Press : Kind::Release;
    auto readings = parseReadings(rest, error);
    if (!readings) return std::nullopt;
    c.readings = std::move(*readings);
    return c;
  }
  if (cmd == "drag") {
    c.kind = Kind::Drag;
    // The fifth slot starts with the default time, which stays when the line gives just four
    // numbers.
    double v[5] = {0, 0, 0, 0, Driver::kDragMs};
    if (args.size() < 4 || args.size() > 5) return fail("drag takes X1 Y1 X2 Y2 [MS]");
    for (size_t i = 0; i < args.size(); ++i)
      if (!parseNumber(args[i], v[i])) return fail("drag takes numbers: X1 Y1 X2 Y2 [MS]");
    for (int i = 0; i < 4; ++i)
      if (!inRange(v[i], Driver::kMaxPoints))
        return fail("drag takes points from -" +
                    std::to_string(static_cast<long>(Driver::kMaxPoints)) + " to " +
                    std::to_string(static_cast<long>(Driver::kMaxPoints)));
    if (v[4] < 0) return fail("drag takes a time of 0 ms or more");
    if (v[4] > Driver::kMaxMs) return fail("drag takes at most " + maxMs + " ms");
    // The range was checked on the doubles, before the narrowing to float.
    c.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    c.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
    c.ms = v[4];
    return c;
  }
  if (cmd == "key") {
    c.kind = Kind::Key;
    if (args.empty() || args.size() > 2) return fail("key takes NAME [down|up]");
    c.text = std::string(args[0]);
    if (args.size() == 2 && args[1] != "down" && args[1] != "up")
      return fail("key takes NAME [down|up], not \"" + std::string(args[1]) + "\"");
    // Without a second word both phases are sent, as a full press; "down" alone leaves the key
    // held until a later "up".
    c.down = args.size() == 1 || args[1] == "down";
    c.up = args.size() == 1 || args[1] == "up";
    return c;
  }
  if (cmd == "shake") {
    c.kind = Kind::Shake;
    if (!args.empty()) return fail("shake takes nothing");
    return c;
  }
  if (cmd == "answer") {
    c.kind = Kind::Answer;
    if (args.size() != 1 || !parseIndex(args[0], c.button))
      return fail("answer takes a button number, 1 or more");
    return c;
  }
  if (cmd == "dump" || cmd == "screenshot") {
    c.kind = cmd == "dump" ? Kind::Dump : Kind::Screenshot;
    if (rest.empty())
      return fail(cmd == "dump" ? "dump takes a file, or - for standard output"
                                : "screenshot takes a file");
    // The rest of the line is taken whole, not by words, so a file name may contain blanks; a word
    // in it that starts with "#" would still begin a comment.
    c.text = std::string(rest);
    return c;
  }
  return fail("unknown command \"" + std::string(cmd) + "\"");
}

std::string Driver::run(const std::string& line) {
  std::string error;
  const auto command = parseCommand(line, error);
  if (!command) return error;
  return execute(*command);
}

std::string Driver::run(const Command& c) {
  return execute(c);
}

std::string Driver::execute(const Command& c) {
  using Kind = Command::Kind;
  switch (c.kind) {
    case Kind::Nothing:
      return "";
    case Kind::Wait:
      app_.runtime.advance(c.ms);
      return "";
    case Kind::Downloads:
      downloads();
      return "";
    case Kind::Tap:
      return touch(c, true, true);
    case Kind::Press:
      return touch(c, true, false);
    case Kind::Release:
      return touch(c, false, true);
    case Kind::Drag: {
      // One move a frame, as a finger's moves arrive.
      const int steps =
          std::max(1, static_cast<int>(std::lround(c.ms / pollora::engine::Runtime::kFrameMs)));
      // Both ends of a drag are given as points, so unlike a tap it looks up no node.
      send(TouchPhase::Began, c.from);
      // Time advances before each move, and the moves are evenly spaced: 4 steps from x 0 to x 100
      // give 25, 50, 75 and 100, so the last one is at the end point before the touch ends there.
      // A drag of 0 ms still makes one move, as steps is at least 1.
      for (int i = 1; i <= steps; ++i) {
        app_.runtime.advance(c.ms / steps);
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        send(TouchPhase::Moved,
             {c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
      }
      send(TouchPhase::Ended, c.to);
      return "";
    }
    case Kind::Key:
      if (c.down) app_.runtime.dispatchKey({c.text, pollora::engine::KeyPhase::Down});
      if (c.up) app_.runtime.dispatchKey({c.text, pollora::engine::KeyPhase::Up});
      return "";
    case Kind::Shake:
      app_.runtime.dispatchAccelerometer(pollora::engine::AccelerometerEvent{true, 0, 0, 0});
      return "";
    case Kind::Answer:
      // Asked first, so that a missing alert and a wrong button number get different messages.
      if (!platform_.alerts.anyOpen()) return "no native alert is open";
      if (!platform_.alerts.answer(c.button))
        return "the open alert has no button " + std::to_string(c.button);
      return "";
    case Kind::Dump: {
      // Texts are shown as held, and a held text need not be UTF-8: invalid bytes become U+FFFD
      // in the dump rather than ending the run.
      const std::string text = dump().dump(2, ' ', false, json::error_handler_t::replace) + "\n";
      if (c.text == "-") {
        out_ << text << std::flush;
        return "";
      }
      // Binary mode keeps line ends as "\n" on platforms that would translate them.
      std::ofstream f{std::filesystem::path(c.text), std::ios::binary};
      f << text;
      // A buffered write fails only when it is flushed: a full disk shows at the close.
      f.close();
      if (!f) return "cannot write " + c.text;
      return "";
    }
    case Kind::Screenshot: {
      // This text stands when the platform has no screenshot function; one that fails can put its
      // own reason here.
      std::string error = "no screen to take a picture of";
      if (!platform_.screenshot || !platform_.screenshot(std::filesystem::path(c.text), error))
        return "cannot write " + c.text + ": " + error;
      return "";
    }
  }
  return "";
}

int Driver::runScript(std::istream& in) {
  return ScriptRunner(*this, in, err_).run();
}

// Finds the buttons of the first visible tab bar, or an empty list when there is none. The
// pointers lead into the live tree, so use them before anything that may rebuild it.
std::vector<const pollora::engine::DisplayObject*> Driver::tabs() const {
  const pollora::engine::DisplayObject* bar = nullptr;
  std::vector<const pollora::engine::DisplayObject*> all{&app_.stage.root()};
  // The list grows while it is walked, which makes this a breadth-first search: a bar nearer the
  // root wins over a deeper one. It goes by index because push_back() may move the storage and
  // would break an iterator.
  for (size_t i = 0; i < all.size() && !bar; ++i) {
    const pollora::engine::DisplayObject* n = all[i];
    if (n->kind() == pollora::engine::NodeKind::TabBar && n->visibleInTree()) bar = n;
    if (const auto* g = dynamic_cast<const pollora::engine::Group*>(n))
      for (const pollora::engine::DisplayObject* c : g->children()) all.push_back(c);
  }
  std::vector<const pollora::engine::DisplayObject*> buttons;
  if (!bar) return buttons;
  std::vector<const pollora::engine::DisplayObject*> stack{bar};
  while (!stack.empty()) {
    const pollora::engine::DisplayObject* n = stack.back();
    stack.pop_back();
    // The walk does not go below a button, so one nested inside a tab's button is not counted as
    // another tab.
    if (n != bar && n->kind() == pollora::engine::NodeKind::Button) {
      buttons.push_back(n);
      continue;
    }
    if (const auto* g = dynamic_cast<const pollora::engine::Group*>(n)) {
      const auto kids = g->children();
      // The stack hands back the last child pushed first; pushing in reverse makes the buttons
      // come out in child order, which is the order the pictures are numbered in.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }
  return buttons;
}

void Driver::waitForLoading() {
  app_.runtime.advance(app_.loadingMs + kAfterLoadingMs);
}

// Lets the app finish loading and its downloads before the first picture, then presses the tabs in
// turn. It stops at the first picture that fails and returns the reason.
std::string Driver::screenshots(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  waitForLoading();
  downloads();
  auto picture = [&](int k) {
    const auto file = dir / ("tab" + std::to_string(k) + ".png");
    std::string error = "no screen to take a picture of";
    if (!platform_.screenshot || !platform_.screenshot(file, error))
      return "cannot write " + file.string() + ": " + error;
    return std::string();
  };
  const auto bar = tabs();
  // Without a tab bar the current screen is the one picture, tab1.png.
  if (bar.empty()) return picture(1);
  for (size_t i = 0; i < bar.size(); ++i) {
    // Found afresh for each press: a tab's screen may rebuild the bar.
    const auto now = tabs();
    // The count comes from the first look at the bar. If a rebuilt bar has fewer buttons, the run
    // ends there with the pictures taken so far and reports no error.
    if (i >= now.size()) break;
    const Vec2 at = centreOf(*now[i]);
    send(TouchPhase::Began, at);
    send(TouchPhase::Ended, at);
    // The screen is given time to settle before the check for an advert and the picture.
    app_.runtime.advance(kSettleMs);
    // A full-screen advert shown by the tab press is closed, so the picture shows the tab.
    if (platform_.covered && platform_.covered()) {
      send(TouchPhase::Began, at);
      send(TouchPhase::Ended, at);
      app_.runtime.advance(kSettleMs);
    }
    // Files count from 1: the tab at index 0 goes to tab1.png.
    if (auto error = picture(static_cast<int>(i) + 1); !error.empty()) return error;
  }
  return "";
}

// Builds a snapshot without changing the app. The json type here keeps keys in the order they are
// set, so moving an assignment changes the layout of the dump.
json Driver::dump() const {
  json j;
  // Rounded to whole milliseconds: 1500.6 is shown as 1501.
  j["time_ms"] = static_cast<int64_t>(std::llround(app_.runtime.now()));
  j["scene"] = orNull(app_.composer.currentName());
  j["overlay"] = orNull(app_.composer.overlayName());
  j["lang"] = app_.lang ? app_.lang() : "";
  const ScreenFacts& s = app_.screen;
  j["screen"] = {{"width", number(s.width)}, {"height", number(s.height)},
                 {"ox", number(s.ox)},       {"oy", number(s.oy)},
                 {"isTablet", s.isTablet},   {"diffHeight", number(s.diffHeight)}};
  j["console"] = platform_.console.lines;

  json alerts = json::array();
  for (const auto& a : platform_.alerts.alerts)
    alerts.push_back({{"title", a.title},
                      {"message", a.message},
                      {"buttons", a.buttons},
                      {"open", a.open},
                      {"answer", a.answer ? json(*a.answer) : json(nullptr)}});
  json shares = json::array();
  for (const auto& sh : platform_.share.shares) {
    json items = json::array();
    for (const auto& item : sh.items) items.push_back(item.value);
    shares.push_back({{"service", std::string(pollora::services::shareServiceName(sh.service))},
                      {"items", std::move(items)}});
  }
  json ads = json::array();
  for (const auto& c : platform_.ads.calls) {
    json call = {{"call", c.call}};
    // Fields appear just where they apply: "id" on an init, "kind" where the call recorded one,
    // "unit" on a load.
    if (c.call == "init") call["id"] = c.id;
    if (c.kind) call["kind"] = kindName(*c.kind);
    if (c.call == "load") call["unit"] = c.unit;
    ads.push_back(std::move(call));
  }
  j["platform"] = {{"alerts", std::move(alerts)},
                   {"shares", std::move(shares)},
                   {"ads", std::move(ads)},
                   {"requests", platform_.http.requests},
                   {"vibrations", platform_.haptics.vibrations},
                   {"exited", platform_.system.exited}};
  j["tree"] = dumpTree(app_.stage.root(), readers_);
  return j;
}

}  // namespace backends::headless
