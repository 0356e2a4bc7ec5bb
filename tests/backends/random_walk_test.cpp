// A seeded random walk over the whole app as a restless user works it: taps on whatever can be
// touched and anywhere else, drags and flicks, the back key and its alert, shakes, tab presses,
// adverts, time passing. Drawn on SDL's software renderer with the real fonts, so the drawing
// is walked too. Nothing may crash or trip a sanitizer, the stored files stay valid and memory
// stays flat.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/app.h"
#include "app/logic/data_files.h"
#include "app/logic/stored_files.h"
#include "app/ui/app_context.h"
#include "backends/desktop/device_profiles.h"
#include "backends/headless/recording_services.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "sdl_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC installs no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;
using pollora::engine::TouchPhase;
using pollora::engine::Vec2;

constexpr int kShards = 8;
constexpr int kActionsPerShard = 12500;  // 100,000 in all
// What the app holds (the renderer's caches aside) may rise while lists and font caches fill;
// from the third tenth of the walk on it stays within this much.
constexpr size_t kMemorySlack = 8u << 20;

// What the allocator holds now: ASan's count under ASan, glibc's otherwise.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

struct Setting {
  const char* profile;
  const char* locale;
  enum class Answers { Lists, Failures, Garbage } answers;
};
const Setting kSettings[kShards] = {
    {"iphone-classic", "en-US", Setting::Answers::Lists},
    {"ipad", "zh-Hant-TW", Setting::Answers::Failures},
    {"android-tall", "zh-Hans-CN", Setting::Answers::Lists},
    {"iphone-tall", "en-GB", Setting::Answers::Garbage},
    {"android-short", "en-US", Setting::Answers::Lists},
    {"android-tablet", "zh-HK", Setting::Answers::Failures},
    {"iphone-short", "zh-Hans-SG", Setting::Answers::Lists},
    {"iphone-classic", "zh-Hant-TW", Setting::Answers::Garbage},
};

void collectTouchable(const pollora::engine::DisplayObject& node,
                      std::vector<const pollora::engine::DisplayObject*>& out) {
  if (!node.isVisible || node.alpha <= 0) return;
  if (node.hasTouchHandler()) out.push_back(&node);
  if (const auto* g = dynamic_cast<const pollora::engine::Group*>(&node))
    for (const auto* c : g->children()) collectTouchable(*c, out);
}

void collectNamed(const pollora::engine::DisplayObject& node, const std::string& name,
                  std::vector<const pollora::engine::DisplayObject*>& out) {
  if (!node.isVisible) return;
  if (node.name == name) out.push_back(&node);
  if (const auto* g = dynamic_cast<const pollora::engine::Group*>(&node))
    for (const auto* c : g->children()) collectNamed(*c, name, out);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class RandomWalk : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0);
    IMG_Init(IMG_INIT_PNG);
    setting_ = kSettings[GetParam()];
    std::string error;
    const auto device = backends::desktop::deviceFor(setting_.profile, error);
    ASSERT_TRUE(device) << error;
    device_ = *device;
    fs::create_directories(dir_.path() / "documents");
    if (setting_.answers == Setting::Answers::Lists) {
      const std::string gen = std::string(POLLORA_SAMPLE_DATA) + " --out '" +
                              (dir_.path() / "answers").string() + "' --draws 3000 > /dev/null";
      ASSERT_EQ(std::system(gen.c_str()), 0);
    }
  }
  void TearDown() override {
    IMG_Quit();
    SDL_Quit();
  }

  Setting setting_{};
  pollora::engine::platform::DeviceInfo device_;
  testsupport::TempFolder dir_;
};

TEST_P(RandomWalk, NoCrashValidFilesFlatMemory) {
  const fs::path resources = POLLORA_RESOURCE_DIR;
  pollora::engine::Runtime rt;
  backends::headless::RecordingPlatform platform(rt, device_, setting_.locale,
                                                 dir_.path() / "documents", resources);
  backends::sdl::SdlFonts fonts(backends::sdl::findFonts(resources));
  ASSERT_TRUE(fonts.loaded());
  const uint32_t seed = 77 + static_cast<uint32_t>(GetParam());
  pollora::App app(rt, platform.services(), fonts, seed, "http://results.test");
  const auto& m = app.metrics();
  backends::sdl::SoftwareScreen screen(device_.pixelWidth, device_.pixelHeight);
  ASSERT_TRUE(screen.ok());
  auto newRenderer = [&] {
    return std::make_unique<backends::sdl::SdlRenderer>(
        screen.renderer(), fonts, resources,
        backends::sdl::ScreenMapping::fit({m.W, m.H}, device_.pixelWidth, device_.pixelHeight));
  };
  auto renderer = newRenderer();
  app.start();
  rt.advance(2600);

  // The six answers: long lists, transport errors, or bodies that are no lists.
  for (const pollora::DataFile& f : pollora::dataFiles()) {
    if (f.path.empty()) continue;
    const std::string url = "http://results.test" + std::string(f.path);
    switch (setting_.answers) {
      case Setting::Answers::Lists:
        platform.http.respond(url, {url, false, 200, readFile(dir_.path() / "answers" / f.file)});
        break;
      case Setting::Answers::Failures:
        platform.http.respond(url, {url, true, 0, ""});
        break;
      case Setting::Answers::Garbage:
        platform.http.respond(url, {url, false, 200, "[{\"draw_no\":1},"});
        break;
    }
  }
  rt.pump();

  std::mt19937 rng(seed);
  auto uniform = [&rng](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  // Anywhere on the device's screen, the letterbox bands included.
  auto anywhere = [&] { return Vec2{uniform(-m.ox, m.W + m.ox), uniform(-m.oy, m.H + m.oy)}; };
  auto frame = [&] { rt.advance(pollora::engine::Runtime::kFrameMs); };
  auto touch = [&](TouchPhase phase, Vec2 at) { app.stage().touch(phase, at); };
  // A tap on one of the visible nodes of that name, chosen at random; false when there is none.
  auto tapNamed = [&](const std::string& name) {
    std::vector<const pollora::engine::DisplayObject*> found;
    collectNamed(app.stage().root(), name, found);
    if (found.empty()) return false;
    const auto b = found[rng() % found.size()]->worldBounds();
    touch(TouchPhase::Began, {b.x + b.w / 2, b.y + b.h / 2});
    touch(TouchPhase::Ended, {b.x + b.w / 2, b.y + b.h / 2});
    rt.advance(300);
    return true;
  };
  // Errands a user runs on purpose, too long a road for blind taps: a lucky pick checked or
  // saved in either game, and a favourite checked or deleted.
  auto errand = [&] {
    if (rng() % 2) {
      tapNamed("tab_3");
      tapNamed(rng() % 2 ? "btn_4d" : "btn_toto");
      tapNamed("btn_lucky");
      rt.advance(2000);
      tapNamed(rng() % 3 ? "btn_check" : "btn_save");
    } else {
      tapNamed("tab_5");
      tapNamed(rng() % 4 ? "btn_check" : "btn_delete");
    }
  };

  // Drawn every few actions: the more pixels a screen has, the fewer frames, so every device
  // costs about the same.
  const int drawEvery = std::max(7, device_.pixelWidth * device_.pixelHeight / 60000);
  std::set<std::string> scenes, overlays;
  std::ostringstream series;  // KiB at each tenth
  size_t warmMemory = 0, peakMemory = 0;
  std::map<std::string, int> counts;
  for (int i = 0; i < kActionsPerShard; ++i) {
    // A native alert is answered now and then; until then it stays open over everything.
    if (platform.alerts.anyOpen() && rng() % 3 == 0) {
      platform.alerts.answer(1 + static_cast<int>(rng() % 2));
      ++counts["answer"];
    }
    const int roll = static_cast<int>(rng() % 100);
    if (roll < 40) {
      std::vector<const pollora::engine::DisplayObject*> touchable;
      collectTouchable(app.stage().root(), touchable);
      if (!touchable.empty()) {
        const auto b = touchable[rng() % touchable.size()]->worldBounds();
        const Vec2 at{b.x + b.w / 2, b.y + b.h / 2};
        touch(TouchPhase::Began, at);
        // Mostly a tap; sometimes held over a few frames or cancelled.
        if (rng() % 4 == 0)
          for (int k = static_cast<int>(rng() % 30); k > 0; --k) frame();
        touch(rng() % 10 == 0 ? TouchPhase::Cancelled : TouchPhase::Ended, at);
      }
      ++counts["tap a touchable"];
    } else if (roll < 55) {
      const Vec2 at = anywhere();
      touch(TouchPhase::Began, at);
      touch(TouchPhase::Ended, at);
      ++counts["tap anywhere"];
    } else if (roll < 67) {
      // A drag or a flick: moves once a frame, fast or slow.
      const Vec2 a = anywhere(), b = anywhere();
      const int steps = 1 + static_cast<int>(rng() % 40);
      touch(TouchPhase::Began, a);
      for (int k = 1; k <= steps; ++k) {
        frame();
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        touch(TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
      touch(TouchPhase::Ended, b);
      ++counts["drag"];
    } else if (roll < 75) {
      tapNamed("tab_" + std::to_string(1 + rng() % 6));
      ++counts["tab"];
    } else if (roll < 77) {
      errand();
      ++counts["errand"];
    } else if (roll < 80) {
      const char* keys[] = {"back", "back", "menu", "volumeUp", "a"};
      const std::string key = keys[rng() % 5];
      rt.dispatchKey({key, pollora::engine::KeyPhase::Down});
      if (rng() % 5) rt.dispatchKey({key, pollora::engine::KeyPhase::Up});
      ++counts["key"];
    } else if (roll < 86) {
      rt.dispatchAccelerometer({rng() % 4 != 0, uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)});
      ++counts["shake"];
    } else if (roll < 88) {
      // The advertising service reports in: a full-screen advert loaded, shown, closed, failed.
      using pollora::services::AdKind;
      using pollora::services::AdPhase;
      const AdPhase phases[] = {AdPhase::Loaded, AdPhase::Displayed, AdPhase::Closed,
                                AdPhase::Failed};
      const AdKind kind = rng() % 2 ? AdKind::Interstitial : AdKind::Banner;
      const AdPhase phase = phases[rng() % 4];
      platform.ads.loaded[kind] = phase == AdPhase::Loaded;
      platform.ads.emit({phase, kind, phase == AdPhase::Failed});
      ++counts["advert"];
    } else {
      rt.advance(uniform(0, 1500));
      ++counts["wait"];
    }
    frame();
    if (i % drawEvery == 0) app.stage().draw(*renderer);
    scenes.insert(app.composer().currentName());
    if (!app.composer().overlayName().empty()) overlays.insert(app.composer().overlayName());

    // Memory at every tenth of the walk, on the latest results screen with nothing over it,
    // after a while.
    if ((i + 1) % (kActionsPerShard / 10) == 0) {
      // Cancel where there is a second button, else the only one.
      while (platform.alerts.anyOpen())
        if (!platform.alerts.answer(2) && !platform.alerts.answer(1)) break;
      app.composer().gotoScene("scr_home");
      rt.advance(3000);
      // A fresh renderer: its caches of images and texts at the device's scale are bounded by
      // their own limits, and would hide what the app itself holds.
      renderer.reset();
      renderer = newRenderer();
      app.stage().draw(*renderer);
      const size_t now = heapInUse();
      series << now / 1024 << " ";
      if ((i + 1) == kActionsPerShard * 3 / 10) warmMemory = now;
      if (warmMemory) peakMemory = std::max(peakMemory, now);
    }
  }

  // Every tab and every overlay was walked.
  for (const char* scene : {"scr_home", "scr_drawhistory", "scr_checking_draw", "scr_analyst1",
                            "scr_favourite", "scr_freq_numbers"})
    EXPECT_TRUE(scenes.count(scene)) << scene;
  for (const char* overlay : {"check_4d_draw", "check_toto_draw", "check_fav_4d", "check_fav_toto"})
    EXPECT_TRUE(overlays.count(overlay)) << overlay;

  EXPECT_LE(peakMemory, warmMemory + kMemorySlack)
      << "warm " << warmMemory << " bytes, peak " << peakMemory
      << " bytes; KiB at each tenth: " << series.str();

  // The stored files are whole lists, and no write left a temporary file.
  const fs::path docs = dir_.path() / "documents";
  for (const pollora::DataFile& f : pollora::dataFiles()) {
    const std::string name(f.file);
    const auto text = pollora::jsonFile(name, docs);
    ASSERT_TRUE(text.has_value()) << name;
    if (f.member || name == "d4statics.json")
      EXPECT_NE(pollora::RecordList::parse(*text), nullptr) << name;
    else
      EXPECT_EQ(nlohmann::json::parse(*text),
                nlohmann::json::parse(app.context().lists.favourite_draw.text()))
          << name;
    EXPECT_EQ(testsupport::namesStartingWith(
                  docs, pollora::temporaryFor(docs / name).filename().string()),
              std::vector<std::string>{})
        << name;
  }

  std::ostringstream summary;
  for (const auto& [what, n] : counts) summary << what << " " << n << ", ";
  RecordProperty("actions", kActionsPerShard);
  RecordProperty("warm_memory", std::to_string(warmMemory));
  RecordProperty("peak_memory", std::to_string(peakMemory));
  std::cout << setting_.profile << " " << setting_.locale << ": " << kActionsPerShard
            << " actions (" << summary.str() << "favourites "
            << app.context().lists.favourite_draw.size() << "), memory warm " << warmMemory / 1024
            << " KiB, peak " << peakMemory / 1024 << " KiB (at each tenth: " << series.str()
            << "KiB), overlays " << overlays.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomWalk, ::testing::Range(0, kShards));

}  // namespace
