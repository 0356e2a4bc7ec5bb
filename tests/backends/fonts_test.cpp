#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "backends/sdl/sdl_fonts.h"
#include "sdl_test_support.h"

namespace {

using backends::sdl::ChineseScript;
using backends::sdl::SdlFonts;
using backends::sdl::TextRun;
using pollora::engine::TextStyle;

class Fonts : public ::testing::Test {
 protected:
  testsupport::TempFolder resources;
  SdlFonts fonts{backends::sdl::findFonts(resources.path())};
  TextStyle style(float size, float wrap = 0) {
    return TextStyle{"Droid Sans", size, pollora::engine::Color::rgb(0, 0, 0),
                     pollora::engine::TextAlign::Left, wrap};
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
  // Empty text has no width but is still one line high.
  EXPECT_EQ(empty.x, 0);
  EXPECT_EQ(empty.y, small.y);
}

TEST_F(Fonts, WrapsAfterSpaces) {
  ASSERT_TRUE(fonts.loaded());
  // One point more than the first two words need, so the third has to go to the next line. The
  // blank at the break belongs to neither line.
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
  // The line has room for four characters. Breaks between characters drop nothing, unlike those at
  // blanks, so the joined lines must give the source back.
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
  // There is no blank to break at, so the word itself is split. Letter widths differ, hence a
  // lower bound instead of an exact count from 26 / 8.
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
    // Four characters at size 32 are about 128 wide, so 100 leaves some slack.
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
  // The lower bound shows that the line is filled nearly to the 2048 limit and not cut far too
  // early.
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
  // These characters take 3 bytes each in UTF-8, so a remainder would mean one was cut apart.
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
  // At size 20 about 102 characters fit into 2048, some 2040 wide, out of the 2667 in the text.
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
  // The loop asked for 112 sizes to render and 112 to measure, yet the number of faces open at
  // once has to stay within the limit.
  EXPECT_LE(fonts.openFonts(), SdlFonts::kMaxOpenFonts);
  // A size whose face was closed opens again.
  SDL_Surface* again = fonts.renderLine("Draw Number:4209", false, 8);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->h, 5);
  SDL_FreeSurface(again);
}

// Runs of what the font files provide and what they lack; marks and joined emoji stay with
// the character before them.
TEST(TextRuns, SplitWhereTheFontFilesStopProvidingCharacters) {
  const auto ascii = [](char32_t c) { return c < 0x80; };
  const struct {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"", {}},
      {"Draw", {{0, 4, false}}},
      {"\u9f8d", {{0, 3, true}}},
      {"A\u9f8d\u9cf3B", {{0, 1, false}, {1, 7, true}, {7, 8, false}}},
      {"e\u0301x", {{0, 4, false}}},                     // a combining mark joins its letter
      {"\u9f8d\ufe00A", {{0, 6, true}, {6, 7, false}}},  // a variation selector, its character
      {"\U0001f468\u200d\U0001f469", {{0, 11, true}}},   // a joined emoji is one run
      {"a\u200db", {{0, 5, false}}},                     // after a joiner, the same run
      {"\u0301a", {{0, 2, true}, {2, 3, false}}},        // a mark with nothing before it
      {"\U0001f44d\U0001f3fd!", {{0, 8, true}, {8, 9, false}}},  // a skin tone, its emoji
  };
  for (const auto& c : cases) {
    const auto runs = backends::sdl::splitRuns(c.text, ascii);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].begin, c.runs[i].begin) << c.text << " run " << i;
      EXPECT_EQ(runs[i].end, c.runs[i].end) << c.text << " run " << i;
      EXPECT_EQ(runs[i].fallback, c.runs[i].fallback) << c.text << " run " << i;
    }
  }
}

// Fallback fonts of known metrics: every character 1.5 pixels a pixel of size wide, drawn as a
// solid block (or not at all), and every call kept.
class BlockFonts : public backends::sdl::FallbackFonts {
 public:
  struct Call {
    std::string run;
    int pixelSize, width, height, ascent;
    ChineseScript script;
  };
  std::vector<std::string> measured;
  std::vector<Call> drawn;
  bool draws = true;
  static int characters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  }
  int width(const std::string& run, bool, int pixelSize, ChineseScript) override {
    measured.push_back(run);
    return characters(run) * pixelSize * 3 / 2;
  }
  SDL_Surface* render(const std::string& run, bool, int pixelSize, ChineseScript script, int width,
                      int height, int ascent) override {
    drawn.push_back({run, pixelSize, width, height, ascent, script});
    if (!draws) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    return s;
  }
};

uint32_t pixel(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           y * s->pitch)[x];
}

// The pixels of `part` are those of `whole` from column `x` on.
::testing::AssertionResult drawnAt(const SDL_Surface* whole, const SDL_Surface* part, int x) {
  if (part->h != whole->h || x + part->w > whole->w)
    return ::testing::AssertionFailure() << "part " << part->w << "x" << part->h << " at " << x
                                         << " outside " << whole->w << "x" << whole->h;
  for (int y = 0; y < part->h; ++y)
    for (int i = 0; i < part->w; ++i)
      if (pixel(part, i, y) != pixel(whole, x + i, y))
        return ::testing::AssertionFailure() << "differs at " << x + i << "," << y;
  return ::testing::AssertionSuccess();
}

// A character the font files lack (no Noto CJK face has emoji) is drawn by the fallback fonts
// between the files' own runs, on their baseline, and measured as it is drawn.
TEST_F(Fonts, WhatTheFilesLackIsDrawnAndMeasuredByTheFallback) {
  ASSERT_TRUE(fonts.loaded());
  BlockFonts block;
  fonts.setFallback(&block);
  fonts.setLanguage("zh-Hant");
  SDL_Surface* line = fonts.renderLine("AB\U0001f600CD", true, 40);
  SDL_Surface* ab = fonts.renderLine("AB", true, 40);
  SDL_Surface* cd = fonts.renderLine("CD", true, 40);
  ASSERT_TRUE(line && ab && cd);
  ASSERT_EQ(block.drawn.size(), 1u);
  const BlockFonts::Call& call = block.drawn[0];
  EXPECT_EQ(call.run, "\U0001f600");
  EXPECT_EQ(call.pixelSize, 40);
  EXPECT_EQ(call.width, 60);
  EXPECT_EQ(call.height, ab->h);
  EXPECT_GT(call.ascent, call.height / 2);
  EXPECT_LT(call.ascent, call.height);
  EXPECT_EQ(call.script, ChineseScript::Traditional);
  EXPECT_EQ(line->w, ab->w + 60 + cd->w);
  EXPECT_TRUE(drawnAt(line, ab, 0));
  EXPECT_TRUE(drawnAt(line, cd, ab->w + 60));
  for (int y = 0; y < line->h; y += 7) EXPECT_EQ(pixel(line, ab->w + 30, y) >> 24, 255u) << y;

  const float expected =
      fonts.measure("AB", style(10)).x + 60.0f / 4 + fonts.measure("CD", style(10)).x;
  EXPECT_FLOAT_EQ(fonts.measure("AB\U0001f600CD", style(10)).x, expected);
  EXPECT_NE(std::find(block.measured.begin(), block.measured.end(), "\U0001f600"),
            block.measured.end());
  for (SDL_Surface* s : {line, ab, cd}) SDL_FreeSurface(s);
}

// A run the fallback cannot draw keeps its width, blank; a wrapped text breaks by the widths the
// fallback gives.
TEST_F(Fonts, AFallbackRunThatCannotBeDrawnStaysBlankAndWrapsByItsWidth) {
  ASSERT_TRUE(fonts.loaded());
  BlockFonts block;
  block.draws = false;
  fonts.setFallback(&block);
  SDL_Surface* line = fonts.renderLine("A\U0001f600", false, 20);
  SDL_Surface* a = fonts.renderLine("A", false, 20);
  ASSERT_TRUE(line && a);
  EXPECT_EQ(line->w, a->w + 30);
  EXPECT_TRUE(drawnAt(line, a, 0));
  for (int y = 0; y < line->h; ++y) EXPECT_EQ(pixel(line, a->w + 15, y) >> 24, 0u) << y;
  for (SDL_Surface* s : {line, a}) SDL_FreeSurface(s);

  // Each emoji is 15 points wide at 10 points: two and a space fit in 36, three do not.
  const std::string two = "\U0001f600 \U0001f600";
  const auto l = fonts.layout(two + " " + two, style(10, 36));
  ASSERT_EQ(l.lines.size(), 2u);
  for (const auto& line : l.lines) {
    EXPECT_EQ(line.text, two);
    EXPECT_GT(line.width, 30);
    EXPECT_LE(line.width, 36);
  }
}

// With every character in the files, the fallback is never asked and the pixels are the files'
// alone, as without it.
TEST_F(Fonts, TextTheFilesHoldIsDrawnAsWithoutAFallback) {
  ASSERT_TRUE(fonts.loaded());
  SdlFonts plain{backends::sdl::findFonts(resources.path())};
  BlockFonts block;
  fonts.setFallback(&block);
  const int before = fonts.generation();
  for (const char* text : {"開獎結果 Draw No. 4209", "第一組中獎投注站"}) {
    SDL_Surface* with = fonts.renderLine(text, false, 36);
    SDL_Surface* without = plain.renderLine(text, false, 36);
    ASSERT_TRUE(with && without);
    EXPECT_EQ(with->w, without->w) << text;
    EXPECT_TRUE(drawnAt(with, without, 0)) << text;
    EXPECT_EQ(fonts.measure(text, style(12)).x, plain.measure(text, style(12)).x) << text;
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
  }
  EXPECT_TRUE(block.measured.empty());
  EXPECT_TRUE(block.drawn.empty());
  // Without the fallback the files' missing-glyph box is drawn again, in texts drawn anew.
  fonts.setFallback(nullptr);
  EXPECT_GT(fonts.generation(), before);
  SDL_Surface* box = fonts.renderLine("A\U0001f600", false, 20);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(block.drawn.empty());
  SDL_FreeSurface(box);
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
