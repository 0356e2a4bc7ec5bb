#include <cmath>

#include "app_harness.h"

namespace pollora::testing {
namespace {

using pollora::engine::ImageButton;
using pollora::engine::TouchPhase;

nlohmann::json entries(int count, int first = 1) {
  nlohmann::json a = nlohmann::json::array();
  for (int i = 0; i < count; ++i) a.push_back({{"numbers", first + i}, {"total", 90 - i}});
  return a;
}

std::map<std::string, std::string> seedsWith(const nlohmann::json& cold,
                                             const nlohmann::json& hot) {
  auto seeds = defaultSeeds();
  seeds["coldnumber1.json"] = cold.dump();
  seeds["hotnumber1.json"] = hot.dump();
  return seeds;
}

ImageButton* button(AppHarness& h, const std::string& name) {
  return dynamic_cast<ImageButton*>(h.find(name));
}

// The labels of a panel's balls and badges, in place order; "-" for an empty place.
std::vector<std::string> labels(AppHarness& h, const std::string& panel, const char* part) {
  std::vector<std::string> out;
  for (int k = 1; k <= 10; ++k) {
    auto* b = button(h, panel + "_" + part + std::to_string(k));
    out.push_back(b ? b->label() : "-");
  }
  return out;
}

void openFreq(AppHarness& h) {
  h.startAndLoad();
  h.open("scr_freq_numbers");
  ASSERT_EQ(h.app->composer().currentName(), "scr_freq_numbers");
}

TEST(ScrFreqNumbers, FirstTenEntriesOfEachListInArrayOrder) {
  // Twelve cold entries: the eleventh and twelfth are not shown. Seven hot ones: three empty
  // places.
  AppHarness h({.seeds = seedsWith(entries(12, 30), entries(7, 1))});
  openFreq(h);
  EXPECT_EQ(labels(h, "cold", "ball"),
            (std::vector<std::string>{"30", "31", "32", "33", "34", "35", "36", "37", "38", "39"}));
  EXPECT_EQ(labels(h, "cold", "count"),
            (std::vector<std::string>{"90", "89", "88", "87", "86", "85", "84", "83", "82", "81"}));
  EXPECT_EQ(h.find("cold_ball11"), nullptr);
  EXPECT_EQ(labels(h, "hot", "ball"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "-", "-", "-"}));
  EXPECT_EQ(labels(h, "hot", "count"),
            (std::vector<std::string>{"90", "89", "88", "87", "86", "85", "84", "-", "-", "-"}));

  // Ten places 31 apart, the same in both panels, whatever the list's length.
  for (int k = 1; k < 7; ++k) {
    const float x = button(h, "cold_ball" + std::to_string(k))->worldBounds().x;
    EXPECT_FLOAT_EQ(button(h, "cold_ball" + std::to_string(k + 1))->worldBounds().x - x, 31);
    EXPECT_FLOAT_EQ(button(h, "hot_ball" + std::to_string(k))->worldBounds().x, x);
  }
  const auto ball = button(h, "hot_ball1")->worldBounds();
  EXPECT_FLOAT_EQ(ball.w, 30);
  EXPECT_EQ(button(h, "hot_ball1")->defaultImage, "images/red_circle.png");
  EXPECT_EQ(button(h, "cold_ball1")->defaultImage, "images/blue.png");
  // Each badge at its ball's upper left, overlapping it.
  const auto badge = button(h, "hot_count1")->worldBounds();
  EXPECT_FLOAT_EQ(badge.w, 20);
  EXPECT_LT(badge.x, ball.x);
  EXPECT_LT(badge.y, ball.y);
  EXPECT_GT(badge.x + badge.w, ball.x);
  EXPECT_GT(badge.y + badge.h, ball.y);
  // Every ball, badge and panel within the content width and above the tab bar.
  const float tabBarTop = h.find("tab_bar")->worldBounds().y;
  for (const char* name : {"cold_panel", "hot_panel", "cold_count1", "cold_ball10", "toto_logo"}) {
    const auto b = h.find(name)->worldBounds();
    EXPECT_GE(b.x, 0) << name;
    EXPECT_LE(b.x + b.w, h.context().metrics.W) << name;
    EXPECT_LE(b.y + b.h, tabBarTop) << name;
  }
}

TEST(ScrFreqNumbers, TextsShownAsStoredAndMissingFieldsEmpty) {
  const nlohmann::json cold = {{{"numbers", "07"}, {"total", "012"}},
                               {{"numbers", 8}},
                               {{"total", 3}},
                               {{"numbers", 9.5}, {"total", nullptr}},
                               {{"numbers", "12345678901234567890"}, {"total", "98765432"}}};
  AppHarness h({.seeds = seedsWith(cold, entries(10))});
  openFreq(h);
  EXPECT_EQ(labels(h, "cold", "ball"),
            (std::vector<std::string>{"07", "8", "", "9.5", "12345678901234567890", "-", "-", "-",
                                      "-", "-"}));
  EXPECT_EQ(labels(h, "cold", "count"),
            (std::vector<std::string>{"012", "", "3", "", "98765432", "-", "-", "-", "-", "-"}));
  // A long value is drawn whole, shrunk to its ball or badge.
  pollora::engine::RecordingRenderer renderer;
  h.app->stage().draw(renderer);
  for (const char* label : {"12345678901234567890", "98765432"}) {
    int seen = 0;
    for (const auto& c : renderer.calls)
      if (c.kind == pollora::engine::RecordingRenderer::Call::Kind::Text && c.what == label) {
        ++seen;
        EXPECT_LE(c.box.w, 30) << label;
      }
    EXPECT_EQ(seen, 1) << label;
  }
}

// A count stays inside the orange of its badge and is drawn at 9 points or more up to five
// digits (a long history): one or two digits on the disc at their 10 points, within the white
// ring (the label's box, as wide as drawn and as high as its drawn point size, in a circle of 8
// points about the disc's centre); longer ones on a pill about the same centre, narrower than
// the balls' spacing so that no two badges meet.
TEST(ScrFreqNumbers, CountsStayInsideTheirBadges) {
  const std::vector<std::string> counts = {"7",     "48",    "512",  "1234", "12345",
                                           "99999", "88888", "1000", "100",  "1234567"};
  nlohmann::json hot = nlohmann::json::array();
  for (size_t i = 0; i < counts.size(); ++i)
    hot.push_back({{"numbers", i + 1}, {"total", std::stoi(counts[i])}});
  AppHarness h({.seeds = seedsWith(entries(10), hot)});
  openFreq(h);
  pollora::engine::RecordingRenderer renderer;
  h.app->stage().draw(renderer);
  for (size_t i = 0; i < counts.size(); ++i) {
    SCOPED_TRACE(counts[i]);
    auto* badge =
        dynamic_cast<pollora::engine::ImageButton*>(h.find("hot_count" + std::to_string(i + 1)));
    ASSERT_NE(badge, nullptr);
    const pollora::engine::Box disc = badge->worldBounds();
    const float full = h.fonts.measure(counts[i], badge->labelStyle()).x;
    int seen = 0;
    for (const auto& c : renderer.calls) {
      if (c.kind != pollora::engine::RecordingRenderer::Call::Kind::Text || c.what != counts[i])
        continue;
      if (c.box.x < disc.x || c.box.x > disc.x + disc.w) continue;  // the ball's own number
      ++seen;
      const float points = badge->labelStyle().size * c.box.w / full;
      EXPECT_NEAR(c.box.x + c.box.w / 2, disc.x + disc.w / 2, 0.01f);
      const std::string digits = counts[i];
      if (digits.size() <= 2) {
        EXPECT_EQ(points, 10);
        EXPECT_LE(std::hypot(c.box.w / 2, points / 2), 8.001f) << points;
        EXPECT_EQ(badge->defaultImage, "images/orange.png");
        EXPECT_EQ(h.find("hot_pill" + std::to_string(i + 1)), nullptr);
        continue;
      }
      EXPECT_GE(points, digits.size() <= 4 ? 10 : digits.size() == 5 ? 9 : 0) << points;
      const auto* pill = h.find("hot_pill" + std::to_string(i + 1));
      ASSERT_NE(pill, nullptr);
      const pollora::engine::Box p = pill->worldBounds();
      EXPECT_FLOAT_EQ(p.h, 20);
      EXPECT_LT(p.w, 31);
      EXPECT_NEAR(p.x + p.w / 2, disc.x + disc.w / 2, 0.01f);
      EXPECT_GE(c.box.x, p.x + 1);
      EXPECT_LE(c.box.x + c.box.w, p.x + p.w - 1);
      EXPECT_TRUE(badge->defaultImage.empty());  // the pill is its picture
    }
    EXPECT_EQ(seen, 1);
  }
}

TEST(ScrFreqNumbers, MissingOrUnreadableListLeavesItsPanelEmpty) {
  auto seeds = defaultSeeds();
  seeds.erase("coldnumber1.json");
  seeds["hotnumber1.json"] = R"({"numbers": 1})";  // no array
  AppHarness h({.seeds = seeds});
  openFreq(h);
  EXPECT_NE(h.find("cold_panel"), nullptr);
  EXPECT_NE(h.find("hot_panel"), nullptr);
  EXPECT_EQ(labels(h, "cold", "ball"), std::vector<std::string>(10, "-"));
  EXPECT_EQ(labels(h, "hot", "ball"), std::vector<std::string>(10, "-"));
}

TEST(ScrFreqNumbers, TitleImagesOfTheLanguageAndNoBackgroundOfItsOwn) {
  const std::pair<const char*, const char*> langs[] = {
      {"en-US", "en"}, {"zh-Hant-TW", "zh-Hant"}, {"zh-Hans-CN", "zh-Hans"}};
  for (const auto& [locale, lang] : langs) {
    AppHarness h({.locale = locale});
    h.startAndLoad();
    const pollora::engine::Color before = pollora::engine::Color::rgb(10, 20, 30);
    h.app->stage().background = before;
    h.open("scr_freq_numbers");
    ASSERT_EQ(languageCode(h.context().lang), lang);
    auto* cold = dynamic_cast<pollora::engine::Image*>(h.find("cold_title"));
    auto* hot = dynamic_cast<pollora::engine::Image*>(h.find("hot_title"));
    ASSERT_TRUE(cold && hot) << lang;
    EXPECT_EQ(cold->path, std::string("images/txt_cold_num_") + lang + ".png");
    EXPECT_EQ(hot->path, std::string("images/txt_hot_num_") + lang + ".png");
    // The cold panel's title stands above it, the hot one between the panels.
    EXPECT_LT(cold->worldBounds().y, h.find("cold_panel")->worldBounds().y);
    EXPECT_GT(hot->worldBounds().y, h.find("cold_panel")->worldBounds().y);
    EXPECT_LT(hot->worldBounds().y, h.find("hot_panel")->worldBounds().y);
    EXPECT_EQ(h.app->stage().background, before) << lang;
  }
}

TEST(ScrFreqNumbers, PressedBallDarkensItsLabelOnlyAndABadgeTakesNoTouch) {
  AppHarness h;
  openFreq(h);
  const pollora::engine::Color white = pollora::engine::Color::rgb(255, 255, 255);
  const pollora::engine::Color halfBlack = pollora::engine::Color::rgb(0, 0, 0, 128);
  ImageButton* ball = button(h, "hot_ball3");
  ImageButton* badge = button(h, "hot_count3");
  ASSERT_TRUE(ball && badge);
  EXPECT_EQ(ball->shownLabelColor(), white);
  const auto centre = [](const pollora::engine::DisplayObject& o) {
    const auto b = o.worldBounds();
    return pollora::engine::Vec2{b.x + b.w / 2, b.y + b.h / 2};
  };

  h.app->stage().touch(TouchPhase::Began, centre(*ball));
  EXPECT_TRUE(ball->pressed());
  EXPECT_EQ(ball->shownLabelColor(), halfBlack);
  EXPECT_EQ(ball->label(), "3");
  EXPECT_EQ(ball->defaultImage, ball->overImage);  // the ball's picture stays
  EXPECT_EQ(button(h, "hot_ball2")->shownLabelColor(), white);
  h.app->stage().touch(TouchPhase::Ended, centre(*ball));
  h.wait(100);
  EXPECT_EQ(ball->shownLabelColor(), white);
  EXPECT_EQ(h.app->composer().currentName(), "scr_freq_numbers");
  EXPECT_EQ(h.app->composer().overlayName(), "");

  // A badge is disabled, and its centre lies outside every ball: a press there reaches nothing.
  EXPECT_FALSE(badge->enabled);
  h.app->stage().touch(TouchPhase::Began, centre(*badge));
  EXPECT_FALSE(badge->pressed());
  for (int k = 1; k <= 10; ++k) {
    EXPECT_FALSE(button(h, "hot_ball" + std::to_string(k))->pressed()) << k;
    EXPECT_FALSE(button(h, "cold_ball" + std::to_string(k))->pressed()) << k;
  }
  h.app->stage().touch(TouchPhase::Ended, centre(*badge));
  EXPECT_EQ(badge->label(), "48");
  EXPECT_EQ(ball->shownLabelColor(), white);
}

}  // namespace
}  // namespace pollora::testing
