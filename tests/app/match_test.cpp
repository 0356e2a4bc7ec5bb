/*
 * Checks how a player's numbers are matched against a lottery draw and how a draw becomes text for
 * sharing. Draws are written as JSON and go through listOf, so the code under test works on a
 * parsed record. The 4D match compares texts, so a leading zero or a JSON number makes a
 * difference, while the Toto match compares values. Toto picks come from pad entries by way of
 * totoPicks, and totoLit sets them against a draw to give seven flags. The tests share no state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/logic/match_4d.h"
#include "app/logic/match_toto.h"
#include "app/logic/share_text.h"
#include "app/logic/translations.h"

namespace pollora {
namespace {

// Goes through dumped text because RecordList parses text. A failed parse is reported but not
// fatal, and the empty list returned then lets callers go on to at(0) without a null pointer.
RecordListPtr listOf(const nlohmann::json& records) {
  auto list = RecordList::parse(records.dump());
  EXPECT_NE(list, nullptr);
  return list ? list : RecordList::empty();
}

// All 23 values differ: the starters are 1001 to 1010 and the consolations 2001 to 2010. A pick
// therefore fits one field at most until a case changes the draw.
nlohmann::json fourDDraw() {
  nlohmann::json d = {{"prize1", "0123"}, {"prize2", "4567"}, {"prize3", "8901"}};
  for (int i = 1; i <= 10; ++i) {
    d["starter" + std::to_string(i)] = std::to_string(1000 + i);
    d["cons" + std::to_string(i)] = std::to_string(2000 + i);
  }
  return d;
}

// The order is part of the behaviour, as it decides which field is reported when two hold the same
// number. The sizes are asserted first because the loop indexes k4dPrizeFields by the expected
// count.
TEST(Match4d, FieldsInTheOrderShownAndChecked) {
  std::vector<std::string> expected = {"prize1", "prize2", "prize3"};
  for (int i = 1; i <= 10; ++i) expected.push_back("starter" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) expected.push_back("cons" + std::to_string(i));
  ASSERT_EQ(k4dPrizeFields.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(k4dPrizeFields[i], expected[i]) << i;
}

TEST(Match4d, FirstFieldHoldingThePickAsText) {
  nlohmann::json twice = fourDDraw();
  twice["starter4"] = "4567";  // also the 2nd prize: the 2nd prize is the match
  nlohmann::json asNumbers = fourDDraw();
  // Pick "0123" must miss this because the zero is gone, but "2010" must miss cons10 below as
  // well, although its digits are the same: a JSON number is no text.
  asNumbers["prize1"] = 123;
  asNumbers["cons10"] = 2010;
  nlohmann::json missing = fourDDraw();
  missing.erase("prize3");
  nlohmann::json withZero = fourDDraw();
  withZero["starter3"] = "0456";
  nlohmann::json withoutZero = fourDDraw();
  withoutZero["starter3"] = "456";
  nlohmann::json twiceLater = fourDDraw();
  twiceLater["cons2"] = "1004";  // also starter4
  // Here the empty pick equals the field's text, so only a rule that an empty pick matches nothing
  // gives no result. The draw without prize3 checks the same pick against an absent field.
  nlohmann::json blank = fourDDraw();
  blank["prize3"] = "";
  struct Case {
    const char* what;
    nlohmann::json draw;
    std::string pick;
    std::optional<std::string_view> field;
  } cases[] = {
      {"a top prize with its leading zero", fourDDraw(), "0123", "prize1"},
      {"the same number without it", fourDDraw(), "123", std::nullopt},
      {"a starter", fourDDraw(), "1007", "starter7"},
      {"the last consolation", fourDDraw(), "2010", "cons10"},
      {"held twice: the first field", twice, "4567", "prize2"},
      {"a prize held as a number", asNumbers, "0123", std::nullopt},
      {"a number equal in value", asNumbers, "2010", std::nullopt},
      {"a missing field", missing, "8901", std::nullopt},
      {"no prize", fourDDraw(), "9999", std::nullopt},
      {"an empty pick", missing, "", std::nullopt},
      {"equal to the 2nd prize", fourDDraw(), "4567", "prize2"},
      {"a leading zero against starter3 holding it", withZero, "0456", "starter3"},
      {"a leading zero against starter3 without it", withoutZero, "0456", std::nullopt},
      {"equal to two fields: the first", twiceLater, "1004", "starter4"},
      {"digits of a prize in another order", fourDDraw(), "7654", std::nullopt},
      {"no match", fourDDraw(), "9999", std::nullopt},
      {"an empty pick against an empty prize", blank, "", std::nullopt},
  };
  for (const Case& c : cases) {
    auto list = listOf(nlohmann::json::array({c.draw}));
    EXPECT_EQ(first4dMatch(list->at(0), c.pick), c.field) << c.what;
  }
}

TEST(MatchToto, NumbersByValueWhateverTheirForm) {
  const nlohmann::json draw = {{"no1", 7},   {"no2", "07"}, {"no3", "12"}, {"no4", 45.0},
                               {"no5", "x"}, {"no6", ""},   {"no7", 3}};
  auto list = listOf(nlohmann::json::array({draw}));
  const auto numbers = totoNumbers(list->at(0));
  // A field that can't be read keeps its place as nullopt, so no7 stays at index 6 and doesn't
  // move up.
  const std::array<std::optional<long long>, 7> expected = {
      7, 7, 12, 45, std::nullopt, std::nullopt, 3};
  EXPECT_EQ(numbers, expected);

  // 0 must not be found although "x" and "" are in the draw: unreadable fields don't count as
  // zero. 3 stands in no7 alone, so totoHas includes the additional number, which totoLit leaves
  // dark.
  const std::pair<long long, bool> has[] = {{7, true}, {12, true}, {45, true},
                                            {3, true}, {0, false}, {8, false}};
  for (const auto& [n, found] : has) EXPECT_EQ(totoHas(list->at(0), n), found) << n;
  EXPECT_FALSE(totoHas(RecordList::empty()->at(0), 7));
}

// Builds a full pad of 1 to 45 with the given numbers enabled. Number n sits at index n - 1, so 45
// sets pad[44]; a number outside 1 to 45 would index past the vector.
TotoPicks picksOf(std::initializer_list<int> numbers) {
  std::vector<LuckyNo> pad;
  for (int n = 1; n <= 45; ++n) pad.push_back({n, false});
  for (int n : numbers) pad[static_cast<size_t>(n - 1)].enabled = true;
  return totoPicks(pad);
}

TEST(MatchToto, PicksAreTheEnabledNumbersOfThePad) {
  EXPECT_EQ(picksOf({}).count(), 0u);
  const TotoPicks picks = picksOf({1, 7, 45});
  EXPECT_EQ(picks.count(), 3u);
  EXPECT_TRUE(picks.test(1) && picks.test(7) && picks.test(45));
  // Entries that stand for no number of the pad pick nothing.
  const TotoPicks odd = totoPicks({{0, true}, {46, true}, {-3, true}, {9, false}, {12, true}});
  // 0, 46 and -3 lie outside the pad and 9 is not enabled, which leaves 12.
  EXPECT_EQ(odd.count(), 1u);
  EXPECT_TRUE(odd.test(12));
}

TEST(MatchToto, PickedWinningNumbersAreLitTheAdditionalNever) {
  using Lit = std::array<bool, 7>;
  // Fills the fields from the first on. A list shorter than seven leaves the later fields absent,
  // and a nullptr entry becomes a JSON null, so both kinds of gap can be tested.
  const auto draw = [](std::vector<nlohmann::json> numbers) {
    nlohmann::json d = nlohmann::json::object();
    for (size_t i = 0; i < numbers.size(); ++i) d[totoKey(static_cast<int>(i) + 1)] = numbers[i];
    return d;
  };
  // In the first case 3, 14 and 40 light places 1, 3 and 5, while 45 is picked but stands in the
  // seventh place and stays dark. With 5 drawn twice, the first place alone is lit, so one pick
  // never lights two.
  struct Case {
    const char* what;
    nlohmann::json draw;
    TotoPicks picks;
    Lit lit;
  } cases[] = {
      {"three of six picks drawn; the additional one picked",
       draw({3, 9, 14, 22, 40, 41, 45}),
       picksOf({3, 14, 25, 36, 40, 45}),
       {true, false, true, false, true, false, false}},
      {"nine picks light all six",
       draw({2, 8, 15, 21, 33, 44, 9}),
       picksOf({2, 8, 9, 15, 21, 30, 33, 44, 45}),
       {true, true, true, true, true, true, false}},
      {"a text with a leading zero",
       draw({"07", "11", "19", "23", "31", "42", "01"}),
       picksOf({1, 7, 19}),
       {true, false, true, false, false, false, false}},
      {"numbers held as JSON numbers and as texts alike",
       draw({7, "12", 20.0, "30", 35, 40, 1}),
       picksOf({7, 12, 20, 30}),
       {true, true, true, true, false, false, false}},
      {"a value drawn twice lights its first place only",
       draw({5, 5, 6, 7, 8, 9, 10}),
       picksOf({5}),
       {true, false, false, false, false, false, false}},
      {"missing and odd fields take no part",
       draw({nullptr, "x", "", nlohmann::json::array(), 3}),
       picksOf({3}),
       {false, false, false, false, true, false, false}},
      {"no pick drawn", draw({1, 2, 3, 4, 5, 6, 7}), picksOf({40, 41}), {}},
      {"no picks", draw({1, 2, 3, 4, 5, 6, 7}), picksOf({}), {}},
  };
  for (const Case& c : cases) {
    auto list = listOf(nlohmann::json::array({c.draw}));
    EXPECT_EQ(totoLit(list->at(0), c.picks), c.lit) << c.what;
  }
  EXPECT_EQ(totoLit(RecordList::empty()->at(0), picksOf({1, 2, 3})), Lit{}) << "no record";
}

TEST(ShareText, ComposedFromTheLatestTotoDraw) {
  const nlohmann::json latest = {{"draw_no", 4000}, {"draw_date", "Thu, 17 Dec 2026"},
                                 {"no1", 3},        {"no2", "09"},
                                 {"no3", 14},       {"no4", 22},
                                 {"no5", 40},       {"no6", 41},
                                 {"no7", 45}};
  // Stands second in the list, so neither 3999 nor its numbers may show up in the text.
  const nlohmann::json older = {{"draw_no", 3999}, {"no1", 1}};
  auto list = listOf(nlohmann::json::array({latest, older}));
  // Numbers appear as the record holds them, so "09" keeps its zero. In Chinese the two labels are
  // translated, but the words for the additional number stay English.
  struct Case {
    Language lang;
    std::string text;
  } cases[] = {
      {Language::En,
       "Draw Number:4000 Draw Date:Thu, 17 Dec 2026 3+09+14+22+40+41++ (Additional Number: "
       "45)"},
      {Language::ZhHant, translate(TextKey::DrawNumber, Language::ZhHant) + "4000 " +
                             translate(TextKey::DrawDate, Language::ZhHant) +
                             "Thu, 17 Dec 2026 3+09+14+22+40+41++ (Additional Number: 45)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(totoShareText(*list, c.lang), c.text) << languageCode(c.lang);
  // Missing keys are empty; an empty list has no text at all.
  auto bare = listOf(nlohmann::json::array({nlohmann::json::object()}));
  // The seven plus signs are one after each of the six empty numbers and one more before the
  // bracket, as in "41++" above.
  EXPECT_EQ(totoShareText(*bare, Language::En),
            "Draw Number: Draw Date: +++++++ (Additional Number: )");
  EXPECT_EQ(totoShareText(*RecordList::empty(), Language::En), "");
}

}  // namespace
}  // namespace pollora
