/*
 * Runs the headless script driver against a small hand-built screen and checks what its commands
 * do, what they refuse and what a dump holds. A command goes through the driver to the stage,
 * runtime or recording platform, and callbacks on the nodes fill the fixture's lists, which the
 * tests compare. Driver::run() answers an empty string on success and the fault otherwise, while
 * whole scripts give a status and write the fault to the err stream. App time moves just when a
 * command or a test advances it, and transfers finish when the fake network is stepped.
 */
#include "backends/headless/driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "backends/headless/script_runner.h"
#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "pollora/engine/widgets/table_view.h"

namespace {

using backends::headless::Driver;
using backends::headless::DriverApp;
using backends::headless::DriverPlatform;
using backends::headless::RecordingPlatform;
using backends::headless::ScriptRunner;
using nlohmann::ordered_json;
using pollora::engine::TouchPhase;

// The loading time the app under test gives the driver.
constexpr double kLoadingMs = 2500;

// A network that finishes one transfer each time the driver lets it run, and counts a finished
// transfer as in flight until the runtime has handled its completion.
class StepNetwork : public pollora::engine::platform::Http {
 public:
  explicit StepNetwork(pollora::engine::Runtime& rt) : rt_(rt) {}
  void get(const std::string& url,
           std::function<void(pollora::engine::platform::HttpResponse)> done) override {
    // Nothing is answered here: the request waits for step(), which takes requests in the order
    // they were made.
    pending_.emplace_back(url, std::move(done));
  }
  // Waiting transfers plus those posted but not yet handled. After two requests and one step this
  // is 1 + 1 = 2, and it falls to 1 once the runtime has run the completion.
  size_t inFlight() const override { return pending_.size() + *posted_; }
  // Moves the oldest request from waiting to posted, which leaves inFlight() unchanged. The step
  // is counted even when nothing is waiting.
  void step() {
    ++steps;
    if (pending_.empty()) return;
    // The pair is moved out first because pop_front() destroys the element.
    auto [url, done] = std::move(pending_.front());
    pending_.pop_front();
    ++*posted_;
    // The event holds its own share of the counter and no pointer to the network, so it can still
    // run after the network is gone.
    rt_.post([done = std::move(done), url, posted = posted_] {
      // Counted down before the callback, so a callback that asks inFlight() no longer finds its
      // own transfer there.
      --*posted;
      done({url, false, 200, "[]"});
    });
  }
  int steps = 0;

 private:
  pollora::engine::Runtime& rt_;
  std::deque<std::pair<std::string, std::function<void(pollora::engine::platform::HttpResponse)>>>
      pending_;
  std::shared_ptr<int> posted_ = std::make_shared<int>(0);
};

class Harness : public ::testing::Test {
 protected:
  void SetUp() override {
    buildScreen();
    DriverPlatform p{platform.http,    platform.alerts, platform.ads,    platform.share,
                     platform.haptics, platform.system, platform.console};
    // The argument is ignored; each call finishes at most one transfer, without waiting.
    p.network = [this](int) { network.step(); };
    p.screenshot = [this](const std::filesystem::path& file, std::string& error) {
      shots.push_back(file.filename().string());
      // The error text is set on success too, so a driver that judged by the text instead of the
      // returned bool would fail the screenshot tests.
      error = "disk full";
      return screenshotWorks;
    };
    driver = std::make_unique<Driver>(DriverApp{runtime,
                                                stage,
                                                composer,
                                                [] { return std::string("zh-Hant"); },
                                                {320, 568, 0, 12.5f, true, 80},
                                                kLoadingMs},
                                      p, out, err);
  }

  // A driver as the page has it: the network is never moved by the driver (the browser answers
  // between frames), and its answers are let through only in `downloads`.
  std::unique_ptr<Driver> pageDriver() {
    DriverPlatform p{platform.http,    platform.alerts, platform.ads,    platform.share,
                     platform.haptics, platform.system, platform.console};
    // Notes each switch of the gate, so a test can see that it was opened once and closed again.
    p.answers = [this](bool through) { letThrough.push_back(through); };
    return std::make_unique<Driver>(
        DriverApp{runtime, stage, composer, [] { return std::string("en"); }, {}, kLoadingMs}, p,
        out, err);
  }

  // The position is the button's middle: "ok" at 160, 100 with a size of 100 by 40 gets the bounds
  // 110, 80, 100, 40 in the dump.
  pollora::engine::ImageButton& button(pollora::engine::Group& g, const std::string& name,
                                       const std::string& label, float x, float y) {
    auto& b = g.add<pollora::engine::ImageButton>(fonts, "button/" + name + ".png",
                                                  "button/" + name + "_ovr.png", 100, 40);
    b.name = name;
    b.setLabel(label, pollora::engine::TextStyle{"Droid Sans", 14});
    b.setPosition(x, y);
    return b;
  }
  pollora::engine::Text& text(pollora::engine::Group& g, const std::string& name,
                              const std::string& t, float x, float y) {
    auto& n = g.add<pollora::engine::Text>(fonts, t, pollora::engine::TextStyle{"Droid Sans", 14});
    n.name = name;
    n.setPosition(x, y);
    // A tap is a press and a release; listing the name on the press alone gives one entry for each
    // tap.
    n.onTouch = [this, name](const pollora::engine::TouchEvent& e) {
      if (e.phase == TouchPhase::Began) tapped.push_back(name);
      return true;
    };
    return n;
  }

  // The order of adding matters, as later nodes lie above earlier ones. The surface comes first
  // and spans the whole 320 by 568 screen, so it receives the touches that nothing above it takes.
  // An empty `touches` list therefore shows that a tap landed on some other node.
  void buildScreen() {
    auto& g = stage.root();
    auto& surface = g.add<pollora::engine::Rect>(320, 568);
    surface.name = "surface";
    surface.setPosition(160, 284);
    surface.onTouch = [this](const pollora::engine::TouchEvent& e) {
      touches.push_back(e);
      return true;
    };
    button(g, "ok", "OK", 160, 100).onRelease = [this](pollora::engine::ImageButton&) {
      ++okReleases;
    };
    button(g, "ask", "Ask", 160, 500).onRelease = [this](pollora::engine::ImageButton&) {
      platform.alerts.show("Exit", "Really?", {"OK", "Cancel"},
                           [this](int n) { answers.push_back(n); });
    };
    // Two nodes with the same text, for the "#N" index. The second one is added later and so lies
    // on top, which makes it match number 1.
    text(g, "hello_a", "Hello", 80, 200);
    text(g, "hello_b", "Hello", 240, 200);
    text(g, "secret", "Secret", 160, 250).isVisible = false;
    text(g, "covered", "Covered", 160, 300);
    // Centred on the same point as the text below it, and half transparent, which does not keep it
    // from taking touches.
    auto& cover = g.add<pollora::engine::Rect>(200, 40);
    cover.name = "cover";
    cover.alpha = 0.5f;
    cover.setPosition(160, 300);
    cover.onTouch = [this](const pollora::engine::TouchEvent& e) {
      if (e.phase == TouchPhase::Began) tapped.push_back("cover");
      return true;
    };
    runtime.onKey([this](const pollora::engine::KeyEvent& e) { keys.push_back(e); }, life.watch());
    // Adds 1 for a shake and 0 for other accelerometer events.
    runtime.onAccelerometer(
        [this](const pollora::engine::AccelerometerEvent& e) { shakes += e.isShake; },
        life.watch());
    // Runs in each test whose clock reaches 500 ms and then adds a console line. A test that
    // compares the whole console has to stay below that time.
    runtime.after(
        500, [this] { platform.console.print("half a second"); }, life.watch());
  }

  // Searches the live stage level by level, hidden nodes included, and answers null if no name
  // matches. The list grows while it is walked, hence the index: push_back() could invalidate an
  // iterator.
  const pollora::engine::DisplayObject* named(const std::string& name) const {
    std::vector<const pollora::engine::DisplayObject*> all{&stage.root()};
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->name == name) return all[i];
      if (auto* g = dynamic_cast<const pollora::engine::Group*>(all[i]))
        for (auto* c : g->children()) all.push_back(c);
    }
    return nullptr;
  }
  // The same search in a dump, depth first. A node without a name counts as having an empty one.
  // The pointer leads into the given JSON, so the caller must keep the dump in a variable for as
  // long as it uses the result.
  static const ordered_json* findNode(const ordered_json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
      for (const auto& c : node["children"])
        if (auto* hit = findNode(c, name)) return hit;
    return nullptr;
  }

  // The order of the members matters: fonts and runtime are handed to those below them, and the
  // network must exist before the platform that is given its address. The driver comes after all
  // it is built from, so it is destroyed before them.
  pollora::engine::MonospaceFonts fonts;
  pollora::engine::Runtime runtime;
  pollora::engine::Stage stage{runtime, fonts, {320, 568}};
  pollora::engine::Composer composer{runtime, stage.sceneLayer()};
  StepNetwork network{runtime};
  RecordingPlatform platform{runtime,
                             pollora::engine::platform::DeviceInfo{
                                 "iPhone", pollora::engine::platform::Platform::Ios, 640, 960},
                             "en-US",
                             "/tmp",
                             "/tmp",
                             &network};
  pollora::engine::Lifetime life;
  std::ostringstream out, err;
  std::unique_ptr<Driver> driver;
  bool screenshotWorks = true;
  std::vector<std::string> shots, tapped;
  std::vector<pollora::engine::TouchEvent> touches;
  std::vector<pollora::engine::KeyEvent> keys;
  std::vector<int> answers;
  int okReleases = 0, shakes = 0;
  std::vector<bool> letThrough;
};

TEST_F(Harness, TapsByNameTextAndImage) {
  for (const char* line : {"tap name:ok", "tap text:OK", "tap image:button/ok.png"})
    EXPECT_EQ(driver->run(line), "") << line;
  EXPECT_EQ(okReleases, 3);
  // No tap fell through to the surface beneath the button.
  EXPECT_TRUE(touches.empty());
}

TEST_F(Harness, CountsMatchesFromTheTop) {
  // Without an index the first match is taken, the topmost one, so this taps the same node as
  // "#1".
  EXPECT_EQ(driver->run("tap text:Hello"), "");
  EXPECT_EQ(driver->run("tap text:Hello #2"), "");
  EXPECT_EQ(driver->run("tap text:Hello #1"), "");
  // The index may also follow the target straight away.
  EXPECT_EQ(driver->run("tap text:Hello#2"), "");
  EXPECT_EQ(tapped, (std::vector<std::string>{"hello_b", "hello_a", "hello_b", "hello_a"}));
  EXPECT_NE(driver->run("tap text:Hello #3").find("only 2"), std::string::npos);
}

TEST_F(Harness, HiddenNodesAreNoTargets) {
  EXPECT_NE(driver->run("tap text:Secret").find("no visible node"), std::string::npos);
  EXPECT_NE(driver->run("tap name:nothing_here").find("no visible node"), std::string::npos);
  EXPECT_TRUE(tapped.empty());
}

TEST_F(Harness, WhateverCoversTheTargetGetsTheTouch) {
  // The name serves to find the point; the touch then goes through the stage as a finger's would,
  // and the node on top gets it.
  EXPECT_EQ(driver->run("tap name:covered"), "");
  EXPECT_EQ(tapped, (std::vector<std::string>{"cover"}));
}

TEST_F(Harness, PointsAreContentPointsAndPressAndReleaseAreHalvesOfATap) {
  EXPECT_EQ(driver->run("tap 12.5 30"), "");
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(touches[0].point.x, 12.5f);
  EXPECT_FLOAT_EQ(touches[1].point.y, 30);
  EXPECT_EQ(touches[1].phase, TouchPhase::Ended);

  EXPECT_EQ(driver->run("press name:ok"), "");
  auto* ok = dynamic_cast<const pollora::engine::ImageButton*>(named("ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->pressed());
  EXPECT_EQ(okReleases, 0);
  EXPECT_EQ(driver->run("release name:ok"), "");
  EXPECT_FALSE(ok->pressed());
  EXPECT_EQ(okReleases, 1);
}

TEST_F(Harness, DragsWithAMoveEveryFrame) {
  // At 60 frames a second, 300 ms are 18 frames, which gives 18 moves and 1 + 18 + 1 = 20 touches.
  EXPECT_EQ(driver->run("drag 10 400 110 420 300"), "");
  ASSERT_EQ(touches.size(), 20u);  // began, a move in each of 18 frames, ended
  EXPECT_EQ(touches.front().phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(touches.front().point.x, 10);
  EXPECT_EQ(touches.back().phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(touches.back().point.x, 110);
  EXPECT_FLOAT_EQ(touches.back().point.y, 420);
  // Begins at 2 so that the first move serves just as the lower bound for the second, and stops
  // before the last touch, which is the end of the drag.
  for (size_t i = 2; i + 1 < touches.size(); ++i) {
    EXPECT_EQ(touches[i].phase, TouchPhase::Moved);
    EXPECT_GT(touches[i].point.x, touches[i - 1].point.x);
  }
  EXPECT_DOUBLE_EQ(runtime.now(), 300);
  EXPECT_EQ(driver->run("drag 10 400 20 400"), "");
  EXPECT_DOUBLE_EQ(runtime.now(), 600);  // 300 ms unless told
}

TEST_F(Harness, WaitMovesTheClockThroughTimers) {
  // One millisecond short of the timer, then exactly on it.
  EXPECT_EQ(driver->run("wait 499"), "");
  EXPECT_TRUE(platform.console.lines.empty());
  EXPECT_EQ(driver->run("wait 1"), "");
  EXPECT_EQ(platform.console.lines, (std::vector<std::string>{"half a second"}));
  EXPECT_EQ(driver->dump()["time_ms"], 500);
}

TEST_F(Harness, SendsKeysAndShakes) {
  // A key without a phase is pressed and released, so the three lines give 2 + 1 + 1 = 4 events.
  EXPECT_EQ(driver->run("key back"), "");
  EXPECT_EQ(driver->run("key back down"), "");
  EXPECT_EQ(driver->run("key menu up"), "");
  ASSERT_EQ(keys.size(), 4u);
  const pollora::engine::KeyPhase phases[] = {
      pollora::engine::KeyPhase::Down, pollora::engine::KeyPhase::Up,
      pollora::engine::KeyPhase::Down, pollora::engine::KeyPhase::Up};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(keys[i].phase, phases[i]) << i;
  EXPECT_EQ(keys[0].keyName, "back");
  EXPECT_EQ(keys[3].keyName, "menu");
  EXPECT_EQ(driver->run("shake"), "");
  EXPECT_EQ(shakes, 1);
}

TEST_F(Harness, AnswersTheOpenAlert) {
  EXPECT_NE(driver->run("answer 1").find("no native alert"), std::string::npos);
  EXPECT_EQ(driver->run("tap text:Ask"), "");
  // An answer out of range leaves the alert open, so the next line can still answer it. Buttons
  // count from 1.
  EXPECT_NE(driver->run("answer 3").find("no button 3"), std::string::npos);
  EXPECT_EQ(driver->run("answer 2"), "");
  EXPECT_EQ(answers, (std::vector<int>{2}));
  const auto alert = driver->dump()["platform"]["alerts"][0];
  EXPECT_EQ(alert["open"], false);
  EXPECT_EQ(alert["answer"], 2);
}

// Each network step finishes one transfer and posts its completion, which still counts as in
// flight. The command therefore has to go on both stepping the network and running the runtime
// until the count is 0.
TEST_F(Harness, DownloadsWaitsUntilEveryCompletionIsHandled) {
  std::vector<std::string> done;
  for (const char* url : {"http://r.test/a?", "http://r.test/b?"})
    platform.http.get(
        url, [&done](const pollora::engine::platform::HttpResponse& r) { done.push_back(r.url); });
  EXPECT_EQ(driver->run("downloads"), "");
  EXPECT_EQ(done, (std::vector<std::string>{"http://r.test/a?", "http://r.test/b?"}));
  EXPECT_EQ(platform.http.inFlight(), 0u);
  EXPECT_GE(network.steps, 2);
  EXPECT_DOUBLE_EQ(runtime.now(), 0);  // real time passed, not the app's
}

TEST_F(Harness, DumpsEveryField) {
  platform.ads.init("app-id", false, nullptr);
  platform.ads.load(pollora::services::AdKind::Banner, "banner-unit");
  platform.ads.show(pollora::services::AdKind::Banner);
  platform.share.show(pollora::services::ShareService::Activity,
                      {{pollora::services::ShareItem::Kind::Image, "Icon.png"},
                       {pollora::services::ShareItem::Kind::Text, "Try it"}},
                      {}, nullptr);
  platform.haptics.vibrate();
  // Never answered in this test: a request is listed in the dump from the moment it is made.
  platform.http.get("http://r.test/x?", [](const pollora::engine::platform::HttpResponse&) {});
  platform.console.print(" loc_lang :\ten-US");
  ASSERT_EQ(driver->run("tap name:ask"), "");
  composer.registerScene("scr_test", [] { return std::make_unique<pollora::engine::Scene>(); });
  composer.gotoScene("scr_test");
  // 40 ms stay below the 500 ms timer, whose line would otherwise join the console list.
  ASSERT_EQ(driver->run("wait 40"), "");

  const ordered_json d = driver->dump();
  // Hides the fixture's list of key events within this test. The dump keeps its fields in the
  // order they were inserted, so their order is checked too.
  std::vector<std::string> keys;
  for (const auto& [k, v] : d.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"time_ms", "scene", "overlay", "lang", "screen",
                                            "console", "platform", "tree"}));
  EXPECT_EQ(d["time_ms"], 40);
  EXPECT_EQ(d["scene"], "scr_test");
  EXPECT_TRUE(d["overlay"].is_null());
  EXPECT_EQ(d["lang"], "zh-Hant");
  // 12.5 is exact in a float, as is the cover's alpha of 0.5, so both equal the decimal numbers
  // without a tolerance.
  EXPECT_EQ(d["screen"], ordered_json::parse(R"({"width": 320, "height": 568, "ox": 0,
      "oy": 12.5, "isTablet": true, "diffHeight": 80})"));
  EXPECT_EQ(d["console"], ordered_json::parse(R"([" loc_lang :\ten-US"])"));
  // Compared as one whole, so a field that is added to or dropped from this part of the dump fails
  // here.
  EXPECT_EQ(d["platform"], ordered_json::parse(R"({
    "alerts": [{"title": "Exit", "message": "Really?", "buttons": ["OK", "Cancel"],
                "open": true, "answer": null}],
    "shares": [{"service": "activity", "items": ["Icon.png", "Try it"]}],
    "ads": [{"call": "init", "id": "app-id"},
            {"call": "load", "kind": "banner", "unit": "banner-unit"},
            {"call": "show", "kind": "banner"}],
    "requests": ["http://r.test/x?"],
    "vibrations": 1,
    "exited": false})"));

  const ordered_json& tree = d["tree"];
  EXPECT_EQ(tree["type"], "group");
  EXPECT_EQ(tree["name"], "stage");
  const ordered_json* ok = findNode(tree, "ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(*ok, ordered_json::parse(R"({"type": "button", "name": "ok", "text": "OK",
      "image": "button/ok.png", "bounds": [110, 80, 100, 40], "alpha": 1, "visible": true,
      "role": "button", "label": "OK", "state": []})"));
  const ordered_json* cover = findNode(tree, "cover");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ((*cover)["alpha"], 0.5);
  EXPECT_EQ((*cover)["type"], "rect");
  // A node without text has no such field at all, rather than an empty one.
  EXPECT_FALSE(cover->contains("text"));
  const ordered_json* secret = findNode(tree, "secret");
  ASSERT_NE(secret, nullptr);
  // Hidden nodes are part of the dump although commands cannot target them.
  EXPECT_EQ((*secret)["visible"], false);
  EXPECT_EQ((*secret)["text"], "Secret");
  EXPECT_EQ(findNode(tree, "scenes")->at("type"), "group");
}

TEST_F(Harness, DumpsShowExitAndWhichImageAButtonShowsWhilePressed) {
  // The exit is recorded and nothing more, so the driver still takes commands after it.
  platform.system.exit();
  ASSERT_EQ(driver->run("press name:ok"), "");
  const auto d = driver->dump();
  EXPECT_EQ(d["platform"]["exited"], true);
  // While pressed, the button still reports its normal image and not button/ok_ovr.png.
  EXPECT_EQ((*findNode(d["tree"], "ok"))["image"], "button/ok.png");
}

TEST_F(Harness, ATableListsOnlyItsRenderedRowsWithTheirIndex) {
  auto& table = stage.root().add<pollora::engine::TableView>(runtime, 320, 100);
  table.name = "list";
  // Puts the table's top left corner at the stage's origin, so it covers y from 0 to 100 and the
  // drag below, from 90 to 10, stays inside it.
  table.setAnchor(0, 0);
  table.onRowRender = [this](pollora::engine::TableRow& row) {
    row.add<pollora::engine::Text>(fonts, "row " + std::to_string(row.index()),
                                   pollora::engine::TextStyle{});
  };
  // 50 rows of 40 points are 2000 points in a window of 100, so few of them need to be rendered at
  // a time.
  for (int i = 0; i < 50; ++i) table.insertRow({40});
  table.update();
  ASSERT_EQ(driver->run("drag 160 90 160 10 100"), "");  // scrolled down by 80 points
  const auto d = driver->dump();
  const ordered_json* list = findNode(d["tree"], "list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)["type"], "table");
  const auto& rows = (*list)["children"];
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 50u);
  // Row indices count from 1 and must rise strictly from one listed row to the next.
  int previous = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(row["type"], "row");
    const int index = row["index"];
    EXPECT_GT(index, previous);
    previous = index;
    ASSERT_EQ(row["children"].size(), 1u);
    EXPECT_EQ(row["children"][0]["text"], "row " + std::to_string(index));
  }
  EXPECT_EQ(rows[0]["index"], table.renderedRows().front()->index());
}

TEST_F(Harness, AScriptStopsAtItsFirstFailingLine) {
  std::istringstream script(
      "# a comment\n"
      "\n"
      "tap name:ok   # and a trailing one\n"
      "frobnicate 1\n"
      "tap name:ok\n");
  EXPECT_EQ(driver->runScript(script), 1);
  EXPECT_EQ(okReleases, 1);
  EXPECT_TRUE(err.str().starts_with("script error: line 4: frobnicate 1: unknown command"))
      << err.str();
}

TEST_F(Harness, ALineOverTheLimitIsAScriptErrorAndRunsNothing) {
  // The longest line allowed runs; one byte more does not.
  std::string longest = "tap name:ok #1";
  // Pads with blanks to exactly the limit; the newline is not part of the length. The extra blank
  // in the second script makes its line one byte too long.
  longest += std::string(Driver::kMaxScriptLine - longest.size(), ' ');
  std::istringstream fits(longest + "\n");
  EXPECT_EQ(driver->runScript(fits), 0) << err.str();
  EXPECT_EQ(okReleases, 1);
  std::istringstream over("tap name:ok\n" + longest + " \ntap name:ok\n");
  EXPECT_EQ(driver->runScript(over), 1);
  EXPECT_EQ(err.str(), "script error: line 2: longer than 1048576 bytes\n");
  // One release from the first script and one from the line before the long one; neither the long
  // line nor the one after it ran.
  EXPECT_EQ(okReleases, 2);
}

TEST_F(Harness, AGoodScriptExitsZeroAndDumpsToStandardOutput) {
  std::istringstream script("wait 100\ndump -\n");
  EXPECT_EQ(driver->runScript(script), 0);
  // Parsing the whole stream also shows that the script wrote nothing but the dump to it.
  const auto d = ordered_json::parse(out.str());
  EXPECT_EQ(d["time_ms"], 100);
  EXPECT_EQ(err.str(), "");
}

TEST_F(Harness, RejectsBadArguments) {
  for (const char* line :
       {"wait", "wait -5", "wait soon", "drag 1 2 3", "drag a b c d", "drag 1 2 3 4 -1", "tap",
        "tap name:", "tap 12", "tap 1 2 #2", "tap text:OK #2 more", "key", "key back sideways",
        "shake now", "answer 0", "answer x", "dump", "screenshot", "downloads now",
        // Out of range: each would run for ages or convert past a float.
        "wait 1e12", "wait 600001", "drag 1 2 3 4 1e15", "drag 0 0 1e15 0", "drag 0 1e39 0 0",
        "tap 1e39 5", "tap 5 -100001", "press 1e300 1e300",
        // "#N" counts from 1: a smaller N is an error, not a comment.
        "tap name:ok #0", "tap text:OK #-1", "release name:ok #00", "tap name:ok #99999999999"}) {
    EXPECT_NE(driver->run(line), "") << line;
  }
  // A refused line has no effect in part: no button was released and the clock never moved.
  EXPECT_EQ(okReleases, 0);
  EXPECT_DOUBLE_EQ(runtime.now(), 0);
}

TEST_F(Harness, LimitsAreSaidInTheScriptError) {
  std::istringstream script("wait 100\nwait 1e12\n");
  EXPECT_EQ(driver->runScript(script), 1);
  EXPECT_EQ(err.str(), "script error: line 2: wait 1e12: wait takes at most 600000 ms\n");
  EXPECT_EQ(driver->run("tap name:ok #0"), "\"#0\": #N counts the matches from 1");
  EXPECT_EQ(driver->run("tap 1e39 5"),
            "point \"1e39 5\" out of range: X and Y go from -100000 to 100000");
  // The largest values still run.
  EXPECT_EQ(driver->run("drag -100000 0 100000 0 0"), "");
  EXPECT_EQ(driver->run("wait 600000"), "");
  // 100 ms from the script's first line, 0 from the drag and 600000 from the wait.
  EXPECT_DOUBLE_EQ(runtime.now(), 600100);
}

TEST_F(Harness, DumpReplacesBytesThatAreNoUtf8) {
  // The byte e9 opens a longer sequence that the blank breaks off, and ff and fe never occur in
  // UTF-8. Each becomes one U+FFFD, written ef bf bd.
  text(stage.root(), "raw", std::string("caf\xe9 \xff\xfe end"), 160, 400);
  platform.console.print(std::string("loc \xc3"));
  EXPECT_EQ(driver->run("dump -"), "");
  const auto d = ordered_json::parse(out.str());
  EXPECT_EQ(d["console"].back(), "loc \xef\xbf\xbd");
  bool found = false;
  // The text was added straight to the root, so its direct children are enough to search.
  for (const auto& n : d["tree"]["children"])
    if (n.value("name", "") == "raw") {
      found = true;
      EXPECT_EQ(n["text"], "caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd end");
    }
  EXPECT_TRUE(found);
}

TEST_F(Harness, ScreenshotsGoThroughThePlatform) {
  EXPECT_EQ(driver->run("screenshot out/first.png"), "");
  screenshotWorks = false;
  EXPECT_NE(driver->run("screenshot out/second.png").find("disk full"), std::string::npos);
  // The failed picture is listed too, as the hook was asked for it before it reported the failure.
  EXPECT_EQ(shots, (std::vector<std::string>{"first.png", "second.png"}));
}

TEST_F(Harness, ScreenshotsModeTapsEachTabInTurn) {
  std::vector<pollora::engine::TabItem> tabs;
  for (int i = 1; i <= 6; ++i) tabs.push_back({"Tab " + std::to_string(i), "", ""});
  auto& bar =
      stage.root().add<pollora::engine::TabBar>(fonts, 320, 50, tabs, pollora::engine::TextStyle{});
  bar.setAnchor(0, 0);
  // The bar is 50 high, so from y = 518 it reaches the screen's lower edge at 568.
  bar.setPosition(0, 518);
  std::vector<int> pressed;
  bar.onPress = [&pressed](int i) { pressed.push_back(i); };
  EXPECT_EQ(driver->screenshots(std::filesystem::temp_directory_path()), "");
  // The bar numbers its tabs from 0, the picture files from 1.
  EXPECT_EQ(pressed, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(shots, (std::vector<std::string>{"tab1.png", "tab2.png", "tab3.png", "tab4.png",
                                             "tab5.png", "tab6.png"}));
  // The mode waits out the loading time once and then settles once for each of the six tabs.
  EXPECT_DOUBLE_EQ(runtime.now(), kLoadingMs + Driver::kAfterLoadingMs + 6 * Driver::kSettleMs);
}

TEST_F(Harness, ScreenshotsModeTakesAsManyTabsAsTheBarHas) {
  std::vector<pollora::engine::TabItem> tabs;
  for (int i = 1; i <= 3; ++i) tabs.push_back({"Tab " + std::to_string(i), "", ""});
  auto& bar =
      stage.root().add<pollora::engine::TabBar>(fonts, 320, 50, tabs, pollora::engine::TextStyle{});
  bar.setAnchor(0, 0);
  bar.setPosition(0, 518);
  EXPECT_EQ(driver->screenshots(std::filesystem::temp_directory_path()), "");
  // The number of pictures follows the bar that is found on the stage, not a fixed six.
  EXPECT_EQ(shots, (std::vector<std::string>{"tab1.png", "tab2.png", "tab3.png"}));
}

TEST_F(Harness, ScreenshotsModeWithoutATabBarPicturesTheScreenOnce) {
  EXPECT_EQ(driver->screenshots(std::filesystem::temp_directory_path()), "");
  // The single picture keeps the name of a first tab, but nothing is tapped, so no settling time
  // is added to the clock either.
  EXPECT_EQ(shots, (std::vector<std::string>{"tab1.png"}));
  EXPECT_TRUE(touches.empty());
  EXPECT_DOUBLE_EQ(runtime.now(), kLoadingMs + Driver::kAfterLoadingMs);
}

TEST_F(Harness, ASteppedDownloadsWaitsForTheNetworkBetweenSteps) {
  auto page = pageDriver();
  platform.http.get("http://r.test/a?", [](pollora::engine::platform::HttpResponse) {});
  std::istringstream script("downloads\ntap name:ok\n");
  ScriptRunner runner(*page, script, err);
  std::vector<backends::headless::Command::Kind> ran;
  // Called once a command has finished, so a download that is still waiting is not listed.
  runner.ran = [&ran](const backends::headless::Command& c) { ran.push_back(c.kind); };
  using Status = ScriptRunner::Status;
  // The first step opens the gate for answers and waits. The second finds the transfer still in
  // flight and must not open the gate again.
  EXPECT_EQ(runner.step(), Status::Waiting);
  EXPECT_EQ(runner.step(), Status::Waiting);  // nothing answered yet; the next line waits
  EXPECT_EQ(letThrough, (std::vector<bool>{true}));
  EXPECT_TRUE(ran.empty());
  network.step();  // the answer comes between frames
  EXPECT_EQ(runner.step(), Status::Running);
  EXPECT_EQ(letThrough, (std::vector<bool>{true, false}));
  // A step runs one command at most: the one that ended the download leaves the tap to the next.
  EXPECT_EQ(okReleases, 0);
  EXPECT_EQ(runner.step(), Status::Running);
  EXPECT_EQ(okReleases, 1);
  EXPECT_EQ(runner.step(), Status::Done);
  // Stepping past the end is allowed and keeps answering Done.
  EXPECT_EQ(runner.step(), Status::Done);
  using Kind = backends::headless::Command::Kind;
  EXPECT_EQ(ran, (std::vector<Kind>{Kind::Downloads, Kind::Tap}));
  EXPECT_EQ(err.str(), "");
}

// The page steps the script between frames; what a script may be and how its faults are told
// are those of a whole run.
TEST_F(Harness, ASteppedScriptHasTheLimitsOfAWholeRun) {
  std::string longest = "tap name:ok";
  longest += std::string(Driver::kMaxScriptLine - longest.size(), ' ');
  const struct {
    std::string script;
    int status;
    std::string error;
    int okReleases;
  } cases[] = {
      {"tap name:ok\n" + longest + " \ntap name:ok\n", 1,
       "script error: line 2: longer than 1048576 bytes\n", 1},
      {longest + "\ntap name:ok", 0, "", 2},
      {"downloads\nwait 1e12\ntap name:ok\n", 1,
       "script error: line 2: wait 1e12: wait takes at most 600000 ms\n", 0},
      {"# nothing\n\ntap name:nowhere\n", 1,
       "script error: line 3: tap name:nowhere: no visible node matches name:nowhere\n", 0},
  };
  for (const auto& c : cases) {
    for (const bool stepped : {false, true}) {
      // Both ways of running share the fixture, so the error text and the count start afresh for
      // each.
      err.str("");
      okReleases = 0;
      auto page = pageDriver();
      std::istringstream in(c.script);
      ScriptRunner runner(*page, in, err);
      int status = 0;
      if (stepped) {
        ScriptRunner::Status s;
        while ((s = runner.step()) == ScriptRunner::Status::Running) {
        }
        // Waiting ends the loop as well and would pass for status 0 below, so it is ruled out
        // here.
        EXPECT_NE(s, ScriptRunner::Status::Waiting);
        status = s == ScriptRunner::Status::Failed ? 1 : 0;
      } else {
        status = runner.run();
      }
      EXPECT_EQ(status, c.status) << c.error << (stepped ? " stepped" : " whole");
      EXPECT_EQ(err.str(), c.error) << (stepped ? "stepped" : "whole");
      EXPECT_EQ(okReleases, c.okReleases) << c.error << (stepped ? " stepped" : " whole");
    }
  }
}

}  // namespace
