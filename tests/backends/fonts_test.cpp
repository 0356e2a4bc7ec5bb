#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "backends/sdl/sdl_fonts.h"
#include "sdl_test_support.h"

namespace {

using backends::sdl::SdlFonts;
using engine::TextStyle;

class Fonts : public ::testing::Test {
 protected:
  testsupport::TempFolder resources;
  SdlFonts fonts{backends::sdl::findFonts(resources.path())};
  TextStyle style(float size, float wrap = 0) {
    return TextStyle{"Droid Sans", size, engine::Color::rgb(0, 0, 0), engine::TextAlign::Left,
                     wrap};
  }
  std::string joined(const SdlFonts::Layout& l) {
    std::string s;
    for (const auto& line : l.lines) s += line.text;
    return s;
  }
};

TEST_F(Fonts, ChoosesTheChineseFaceOfTheLanguage) {
  ASSERT_TRUE(fonts.loaded());
  const struct {
    const char* lang;
    const char* face;
  } cases[] = {
      {"en", "Noto Sans CJK SC"}, {"zh-Hant", "Noto Sans CJK TC"}, {"zh-Hans", "Noto Sans CJK SC"}};
  for (const auto& c : cases) {
    fonts.setLanguage(c.lang);
    EXPECT_EQ(fonts.familyName(false), c.face) << c.lang;
    EXPECT_EQ(fonts.familyName(true), c.face) << c.lang;
  }
}

TEST_F(Fonts, MeasuresInPointsInProportionToTheSize) {
  ASSERT_TRUE(fonts.loaded());
  const auto small = fonts.measure("Draw Number:4209", style(10));
  const auto large = fonts.measure("Draw Number:4209", style(20));
  EXPECT_GT(small.x, 40);
  EXPECT_NEAR(large.x / small.x, 2.0, 0.04);
  EXPECT_NEAR(large.y / small.y, 2.0, 0.04);
  const auto empty = fonts.measure("", style(10));
  EXPECT_EQ(empty.x, 0);
  EXPECT_EQ(empty.y, small.y);
}

TEST_F(Fonts, WrapsAfterSpaces) {
  ASSERT_TRUE(fonts.loaded());
  const float wrap = fonts.measure("Hello world", style(14)).x + 1;
  const auto l = fonts.layout("Hello world again", style(14, wrap));
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].text, "Hello world");
  EXPECT_EQ(l.lines[1].text, "again");
  EXPECT_FLOAT_EQ(l.size.y, 2 * l.lineHeight);
}

TEST_F(Fonts, WrapsChineseBetweenCharactersButNotBeforeClosingMarks) {
  ASSERT_TRUE(fonts.loaded());
  const std::string text = "星期一、星期四，晚上6时30分至6时45分";
  const float wrap = fonts.measure("星期一星", style(14)).x + 0.5f;
  const auto l = fonts.layout(text, style(14, wrap));
  EXPECT_GE(l.lines.size(), 4u);
  EXPECT_EQ(joined(l), text);
  for (const auto& line : l.lines) {
    EXPECT_LE(line.width, wrap) << line.text;
    EXPECT_FALSE(line.text.starts_with("、") || line.text.starts_with("，")) << line.text;
  }
}

TEST_F(Fonts, BreaksAWordWiderThanTheLine) {
  ASSERT_TRUE(fonts.loaded());
  const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const float wrap = fonts.measure("ABCDEFGH", style(12)).x;
  const auto l = fonts.layout(word, style(12, wrap));
  EXPECT_GE(l.lines.size(), 3u);
  EXPECT_EQ(joined(l), word);
  for (const auto& line : l.lines) EXPECT_LE(line.width, wrap) << line.text;
}

TEST_F(Fonts, BreaksAtNewlinesWithoutAWrapWidth) {
  ASSERT_TRUE(fonts.loaded());
  const auto l = fonts.layout("first\nsecond", style(12));
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[1].text, "second");
  EXPECT_FLOAT_EQ(l.size.x, std::max(l.lines[0].width, l.lines[1].width));
}

TEST_F(Fonts, RendersChineseInEitherFace) {
  ASSERT_TRUE(fonts.loaded());
  for (const char* lang : {"zh-Hans", "zh-Hant"}) {
    fonts.setLanguage(lang);
    SDL_Surface* s = fonts.renderLine("開獎結果", true, 32);
    ASSERT_NE(s, nullptr) << lang;
    EXPECT_GT(s->w, 100) << lang;
    SDL_FreeSurface(s);
  }
}

TEST_F(Fonts, AHugeTextIsLaidOutFromItsStartOnly) {
  ASSERT_TRUE(fonts.loaded());
  // 20 MB on one line, and as many lines as a text can hold.
  const std::string line(20 << 20, '8');
  const auto one = fonts.layout(line, style(14));
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_LE(one.size.x, 2048);
  EXPECT_GT(one.size.x, 2000);
  EXPECT_TRUE(line.starts_with(one.lines[0].text));
  const std::string lines(20 << 20, '\n');
  const auto many = fonts.layout(lines, style(14));
  EXPECT_LE(many.lines.size(), 16u * 1024 + 1);
  // Wrapped, a long text without a blank still breaks between characters in bounded lines.
  std::string chinese;
  while (chinese.size() < (1 << 20)) chinese += "開獎結果";
  const auto wrapped = fonts.layout(chinese, style(14, 200));
  EXPECT_GT(wrapped.lines.size(), 10u);
  for (const auto& l : wrapped.lines) EXPECT_LE(l.width, 200);
  // The cut never splits a character.
  std::string rejoined = joined(wrapped);
  EXPECT_EQ(rejoined.size() % 3, 0u);
  EXPECT_TRUE(chinese.starts_with(rejoined));
}

TEST_F(Fonts, ALongLineIsCutAtAFixedWidthNotMidCharacter) {
  ASSERT_TRUE(fonts.loaded());
  std::string text;
  while (text.size() < 8000) text += "星期三";
  const auto l = fonts.layout(text, style(20));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_LE(l.lines[0].width, 2048);
  EXPECT_GT(l.lines[0].width, 2000);
  EXPECT_EQ(l.lines[0].text.size() % 3, 0u);
  EXPECT_TRUE(text.starts_with(l.lines[0].text));
}

TEST_F(Fonts, FacesStayFewWhateverSizesTextsTake) {
  ASSERT_TRUE(fonts.loaded());
  // Every scale a text is fitted to is a size of its own.
  for (int px = 8; px < 120; ++px) {
    SDL_Surface* s = fonts.renderLine("Draw Number:4209", px % 2 == 0, px);
    ASSERT_NE(s, nullptr) << px;
    SDL_FreeSurface(s);
    fonts.measure("Draw Number:4209", style(static_cast<float>(px) / 4));
  }
  EXPECT_LE(fonts.openFonts(), SdlFonts::kMaxOpenFonts);
  // A size whose face was closed opens again.
  SDL_Surface* again = fonts.renderLine("Draw Number:4209", false, 8);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->h, 5);
  SDL_FreeSurface(again);
}

// Faces opened ahead are taken by texts of sizes not seen before, re-sized, so that those texts
// open no face and draw exactly what a face opened at their size draws; once as many faces are
// open as are kept, a new size re-sizes the oldest face of its weight.
TEST_F(Fonts, NewSizesTakeFacesOpenedAhead) {
  SdlFonts warmed(backends::sdl::findFonts(resources.path()));
  if (!warmed.loaded()) GTEST_SKIP() << "no fonts";
  while (warmed.warmOne()) {
  }
  EXPECT_EQ(warmed.openFonts(), SdlFonts::kMaxOpenFonts);
  const uint64_t opened = warmed.facesOpened();
  for (int px = 9; px < 9 + 2 * static_cast<int>(SdlFonts::kMaxOpenFonts); ++px)
    for (const bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << px << (bold ? " bold" : ""));
      SDL_Surface* a = warmed.renderLine("Draw Number: 4209 開獎", bold, px);
      // A face opened at that size.
      SdlFonts fresh(backends::sdl::findFonts(resources.path()));
      SDL_Surface* b = fresh.renderLine("Draw Number: 4209 開獎", bold, px);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(a->w, b->w);
      ASSERT_EQ(a->h, b->h);
      for (int y = 0; y < a->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                              static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                              static_cast<size_t>(a->w) * 4),
                  0)
            << "row " << y;
      SDL_FreeSurface(a);
      SDL_FreeSurface(b);
    }
  EXPECT_EQ(warmed.facesOpened(), opened);
  EXPECT_EQ(warmed.openFonts(), SdlFonts::kMaxOpenFonts);
}

}  // namespace
