#include "app/records.h"

#include <gtest/gtest.h>

namespace pollora {
namespace {

TEST(RecordList, AcceptsOnlyArraysOfObjects) {
  EXPECT_NE(RecordList::parse("[]"), nullptr);
  EXPECT_EQ(RecordList::parse("[]")->size(), 0u);
  ASSERT_NE(RecordList::parse(R"([{"a":1},{"b":2}])"), nullptr);
  EXPECT_EQ(RecordList::parse(R"([{"a":1},{"b":2}])")->size(), 2u);
  for (const char* bad : {"", "{}", "null", "\"[]\"", "[1]", R"([{"a":1}, 2])", "[{]", "[[]]"})
    EXPECT_EQ(RecordList::parse(bad), nullptr) << bad;
}

TEST(RecordList, KeepsTheBytesItValidated) {
  const std::string text = R"([ {"draw_no": "01", "extra": [1, 2]} ])";
  auto list = RecordList::parse(text);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bytes(), text);
  EXPECT_EQ(displayText(list->at(5), "draw_no"), "");  // out of range: an empty record
}

TEST(Records, DisplayFormOfValues) {
  auto list = RecordList::parse(
      R"([{"text":"1,234,567","whole":1234567,"float":12.0,"half":12.5,"zero":"0123",
           "null":null,"neg":-3,"big":18446744073709551615}])");
  ASSERT_NE(list, nullptr);
  const auto r = list->at(0);
  const std::pair<const char*, const char*> cases[] = {
      {"text", "1,234,567"}, {"whole", "1234567"}, {"float", "12"},
      {"half", "12.5"},      {"zero", "0123"},     {"null", ""},
      {"missing", ""},       {"neg", "-3"},        {"big", "18446744073709551615"}};
  for (const auto& [key, shown] : cases) EXPECT_EQ(displayText(r, key), shown) << key;

  const nlohmann::json fav = {{"no1", 7}, {"no2", "0007"}, {"no3", 7.5}, {"no4", nullptr}};
  EXPECT_EQ(displayText(fav, "no1"), "7");
  EXPECT_EQ(displayText(fav, "no2"), "0007");
  EXPECT_EQ(displayText(fav, "no3"), "7.5");
  EXPECT_EQ(displayText(fav, "no4"), "");
  EXPECT_EQ(displayText(fav, "no9"), "");
  EXPECT_EQ(displayText(nlohmann::json::array(), "no1"), "");
}

TEST(Records, AShownTextStaysOnItsLineAndWithinItsCap) {
  const std::string at(kMaxShownChars, 'a');
  std::string chinese;
  for (size_t i = 0; i < kMaxShownChars; ++i) chinese += "開";
  const std::pair<std::string, std::string> cases[] = {
      {"Blk 1\nSample Rd", "Blk 1 Sample Rd"},
      {"a\r\n\tb\x7f", "a   b "},
      {at, at},
      {at + "b", at + "\u2026"},
      {chinese, chinese},
      {chinese + "開", chinese + "\u2026"},
      // Bytes that are no UTF-8 pass as they are; each counts as a character.
      {"caf\xe9", "caf\xe9"},
      {"", ""},
  };
  for (const auto& [held, shown] : cases) EXPECT_EQ(shownText(held), shown) << held;

  // Through both readers, also for a text of 20 MB.
  const std::string huge(20 << 20, 'x');
  auto list = RecordList::parse(nlohmann::json::array({{{"retailer", huge}}}).dump());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(displayText(list->at(0), "retailer"), std::string(kMaxShownChars, 'x') + "\u2026");
  EXPECT_EQ(displayText(nlohmann::json{{"no1", "1\n2"}}, "no1"), "1 2");
}

TEST(Records, TotoNumbersAsNumbersOrDigitTexts) {
  auto list = RecordList::parse(
      R"([{"n":7,"t":"7","z":"07","f":7.0,"x":"7a","e":"","s":" 7","h":7.5,"b":true}])");
  ASSERT_NE(list, nullptr);
  const auto r = list->at(0);
  for (const char* key : {"n", "t", "z", "f"}) EXPECT_EQ(numberValue(r, key), 7) << key;
  for (const char* key : {"x", "e", "s", "h", "b", "missing"})
    EXPECT_EQ(numberValue(r, key), std::nullopt) << key;
}

TEST(Records, FourDigitPrizesMatchOnlyAsTexts) {
  auto list = RecordList::parse(R"([{"text":"0123","number":123,"short":"123"}])");
  ASSERT_NE(list, nullptr);
  const auto r = list->at(0);
  EXPECT_TRUE(textEquals(r, "text", "0123"));
  EXPECT_FALSE(textEquals(r, "number", "0123"));
  EXPECT_FALSE(textEquals(r, "number", "123"));
  EXPECT_FALSE(textEquals(r, "short", "0123"));
  EXPECT_FALSE(textEquals(r, "missing", ""));
}

}  // namespace
}  // namespace pollora
