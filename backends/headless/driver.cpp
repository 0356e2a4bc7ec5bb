#include "backends/headless/driver.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace backends::headless {

using engine::TouchPhase;
using engine::Vec2;
using json = nlohmann::ordered_json;

namespace {

bool parseIndex(std::string_view s, int& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 1;
}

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

const char* kindName(engine::platform::AdKind k) {
  return k == engine::platform::AdKind::Banner ? "banner" : "interstitial";
}

json orNull(const std::string& s) {
  return s.empty() ? json(nullptr) : json(s);
}

}  // namespace

Driver::Driver(DriverApp app, DriverPlatform platform, std::ostream& out, std::ostream& err,
               NodeReaders readers)
    : app_(std::move(app)),
      platform_(std::move(platform)),
      out_(out),
      err_(err),
      readers_(std::move(readers)) {}

void Driver::send(TouchPhase phase, Vec2 at) {
  if (platform_.interceptTouch && platform_.interceptTouch(phase)) return;
  app_.stage.touch(phase, at);
}

std::string Driver::locate(const std::string& targetText, Vec2& at) {
  const std::string_view whole = trim(targetText);
  // A trailing "#N", after a blank or straight after the target, picks the N-th match.
  struct Reading {
    std::string_view text;
    int nth;
  };
  std::vector<Reading> readings;
  int nth = 1;
  if (const auto hash = whole.rfind('#');
      hash != std::string_view::npos && hash > 0 && parseIndex(trim(whole.substr(hash + 1)), nth)) {
    // A text that itself ends in "#N" is still found as it stands.
    if (whole[hash - 1] != ' ') readings.push_back({whole, 1});
    readings.push_back({trim(whole.substr(0, hash)), nth});
  } else {
    readings.push_back({whole, 1});
  }
  std::string error;
  for (const Reading& r : readings) {
    auto target = parseTarget(r.text, error);
    if (!target) return error;
    target->nth = r.nth;
    if (target->kind == Target::Kind::Point) {
      if (r.nth != 1) return "a point takes no #N";
      at = target->point;
      return "";
    }
    const auto found = findMatches(app_.stage.root(), *target, readers_);
    if (found.empty()) {
      error = "no visible node matches " + describe(*target);
      continue;
    }
    if (static_cast<int>(found.size()) < r.nth)
      return "only " + std::to_string(found.size()) + " visible nodes match " + describe(*target);
    at = centreOf(*found[static_cast<size_t>(r.nth - 1)]);
    return "";
  }
  return error;
}

std::string Driver::touch(TouchPhase, const std::string& targetText, bool began, bool ended) {
  Vec2 at;
  if (std::string e = locate(targetText, at); !e.empty()) return e;
  if (began) send(TouchPhase::Began, at);
  if (ended) send(TouchPhase::Ended, at);
  return "";
}

void Driver::downloads() {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  while (true) {
    if (platform_.network) platform_.network(0);
    app_.runtime.pump();
    const size_t left = platform_.http.inFlight();
    if (left == 0) return;
    if (clock::now() - start >= std::chrono::milliseconds(kDownloadsLimitMs)) {
      err_ << "downloads: " << left << " request(s) still under way after "
           << kDownloadsLimitMs / 1000 << " s\n";
      return;
    }
    if (platform_.network) platform_.network(50);
  }
}

std::string Driver::run(const std::string& raw) {
  std::string_view line = trim(raw);
  if (line.empty() || line.front() == '#') return "";
  const auto space = line.find_first_of(" \t");
  const std::string cmd(line.substr(0, space));
  std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space));
  const bool targets = cmd == "tap" || cmd == "press" || cmd == "release";

  // A word that starts with "#" begins a comment, except the "#N" after a target.
  {
    const auto ws = words(rest);
    bool indexSeen = false;
    for (std::string_view w : ws) {
      if (w.front() != '#') {
        if (indexSeen) return "text after \"#N\": \"" + std::string(w) + "\"";
        continue;
      }
      int n = 0;
      if (targets && !indexSeen && parseIndex(w.substr(1), n)) {
        indexSeen = true;
        continue;
      }
      rest = trim(rest.substr(0, static_cast<size_t>(w.data() - rest.data())));
      break;
    }
  }
  const auto args = words(rest);

  if (cmd == "wait") {
    double ms = 0;
    if (args.size() != 1 || !parseNumber(args[0], ms) || ms < 0)
      return "wait takes a number of milliseconds";
    app_.runtime.advance(ms);
    return "";
  }
  if (cmd == "downloads") {
    if (!args.empty()) return "downloads takes nothing";
    downloads();
    return "";
  }
  if (cmd == "tap") return touch(TouchPhase::Began, std::string(rest), true, true);
  if (cmd == "press") return touch(TouchPhase::Began, std::string(rest), true, false);
  if (cmd == "release") return touch(TouchPhase::Ended, std::string(rest), false, true);
  if (cmd == "drag") {
    double v[5] = {0, 0, 0, 0, kDragMs};
    if (args.size() < 4 || args.size() > 5) return "drag takes X1 Y1 X2 Y2 [MS]";
    for (size_t i = 0; i < args.size(); ++i)
      if (!parseNumber(args[i], v[i])) return "drag takes numbers: X1 Y1 X2 Y2 [MS]";
    if (v[4] < 0) return "drag takes a time of 0 ms or more";
    const Vec2 a{static_cast<float>(v[0]), static_cast<float>(v[1])};
    const Vec2 b{static_cast<float>(v[2]), static_cast<float>(v[3])};
    // One move a frame, as a finger's moves arrive.
    const int steps = std::max(1, static_cast<int>(std::lround(v[4] / engine::Runtime::kFrameMs)));
    send(TouchPhase::Began, a);
    for (int i = 1; i <= steps; ++i) {
      app_.runtime.advance(v[4] / steps);
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      send(TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    send(TouchPhase::Ended, b);
    return "";
  }
  if (cmd == "key") {
    if (args.empty() || args.size() > 2) return "key takes NAME [down|up]";
    const std::string name(args[0]);
    if (args.size() == 2 && args[1] != "down" && args[1] != "up")
      return "key takes NAME [down|up], not \"" + std::string(args[1]) + "\"";
    if (args.size() == 1 || args[1] == "down")
      app_.runtime.dispatchKey({name, engine::KeyPhase::Down});
    if (args.size() == 1 || args[1] == "up") app_.runtime.dispatchKey({name, engine::KeyPhase::Up});
    return "";
  }
  if (cmd == "shake") {
    if (!args.empty()) return "shake takes nothing";
    app_.runtime.dispatchAccelerometer(engine::AccelerometerEvent{true, 0, 0, 0});
    return "";
  }
  if (cmd == "answer") {
    int n = 0;
    if (args.size() != 1 || !parseIndex(args[0], n))
      return "answer takes a button number, 1 or more";
    if (!platform_.alerts.anyOpen()) return "no native alert is open";
    if (!platform_.alerts.answer(n)) return "the open alert has no button " + std::to_string(n);
    return "";
  }
  if (cmd == "dump") {
    if (rest.empty()) return "dump takes a file, or - for standard output";
    const std::string text = dump().dump(2) + "\n";
    if (rest == "-") {
      out_ << text << std::flush;
      return "";
    }
    std::ofstream f{std::filesystem::path(rest), std::ios::binary};
    if (!(f << text)) return "cannot write " + std::string(rest);
    return "";
  }
  if (cmd == "screenshot") {
    if (rest.empty()) return "screenshot takes a file";
    std::string error = "no screen to take a picture of";
    if (!platform_.screenshot || !platform_.screenshot(std::filesystem::path(rest), error))
      return "cannot write " + std::string(rest) + ": " + error;
    return "";
  }
  return "unknown command \"" + cmd + "\"";
}

int Driver::runScript(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string error = run(line);
    if (!error.empty()) {
      err_ << "script error: line " << number << ": " << std::string(trim(line)) << ": " << error
           << "\n";
      return 1;
    }
  }
  return 0;
}

std::optional<Vec2> Driver::tabCentre(int k) const {
  const engine::DisplayObject* bar = nullptr;
  std::vector<const engine::DisplayObject*> all{&app_.stage.root()};
  for (size_t i = 0; i < all.size() && !bar; ++i) {
    const engine::DisplayObject* n = all[i];
    if (n->kind() == engine::NodeKind::TabBar && n->visibleInTree()) bar = n;
    if (const auto* g = dynamic_cast<const engine::Group*>(n))
      for (const engine::DisplayObject* c : g->children()) all.push_back(c);
  }
  if (!bar) return std::nullopt;
  std::vector<const engine::DisplayObject*> buttons, stack{bar};
  while (!stack.empty()) {
    const engine::DisplayObject* n = stack.back();
    stack.pop_back();
    if (n != bar && n->kind() == engine::NodeKind::Button) {
      buttons.push_back(n);
      continue;
    }
    if (const auto* g = dynamic_cast<const engine::Group*>(n)) {
      const auto kids = g->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }
  if (!buttons.empty()) {
    if (k > static_cast<int>(buttons.size())) return std::nullopt;
    return centreOf(*buttons[static_cast<size_t>(k - 1)]);
  }
  // A bar that draws its tabs itself has them side by side in equal slots.
  const engine::Box b = bar->worldBounds();
  return Vec2{b.x + b.w * (static_cast<float>(k) - 0.5f) / 6, b.y + b.h / 2};
}

std::string Driver::screenshots(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  app_.runtime.advance(kLoadingMs);
  downloads();
  for (int k = 1; k <= 6; ++k) {
    if (const auto at = tabCentre(k)) {
      send(TouchPhase::Began, *at);
      send(TouchPhase::Ended, *at);
      app_.runtime.advance(kSettleMs);
      // A full-screen advert shown by the tab press is closed, so the picture shows the tab.
      if (platform_.covered && platform_.covered()) {
        send(TouchPhase::Began, *at);
        send(TouchPhase::Ended, *at);
        app_.runtime.advance(kSettleMs);
      }
    }
    const auto file = dir / ("tab" + std::to_string(k) + ".png");
    std::string error = "no screen to take a picture of";
    if (!platform_.screenshot || !platform_.screenshot(file, error))
      return "cannot write " + file.string() + ": " + error;
  }
  return "";
}

json Driver::dump() const {
  json j;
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
    shares.push_back({{"service", sh.service}, {"items", std::move(items)}});
  }
  json ads = json::array();
  for (const auto& c : platform_.ads.calls) {
    json call = {{"call", c.call}};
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
