#include "app/logic/records.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include "dom_list.h"

namespace pollora {
namespace {

using namespace std::string_literals;

TEST(RecordList, AcceptsEveryArrayAndKeepsItsObjectsAsRecords) {
  struct Case {
    const char* text;
    std::vector<std::string> drawNumbers;  // of the records, in order
  };
  const Case lists[] = {
      {"[]", {}},
      {R"([{"draw_no":1},{"draw_no":2}])", {"1", "2"}},
      {R"([{"draw_no":"4001"},null])", {"4001"}},
      {R"([null,{"draw_no":"4001"}])", {"4001"}},
      {R"([{"draw_no":3}, 2, "x", true, [], [{"draw_no":9}], {}, {"draw_no":4}])", {"3", "", "4"}},
      {"[1]", {}},
      {"[[]]", {}},
      {"[null, null]", {}},
  };
  for (const Case& c : lists) {
    const auto list = RecordList::parse(c.text);
    ASSERT_NE(list, nullptr) << c.text;
    EXPECT_EQ(list->bytes(), c.text);
    std::vector<std::string> shown;
    for (size_t i = 0; i < list->size(); ++i) shown.push_back(displayText(list->at(i), "draw_no"));
    EXPECT_EQ(shown, c.drawNumbers) << c.text;
  }
  for (const char* bad : {"", "{}", "null", "\"[]\"", "7", "[{]", "[1,]", "[nul]", "[[1,]]",
                          "[\"\\x\"]", "[{\"a\":1}] 2"})
    EXPECT_EQ(RecordList::parse(bad), nullptr) << bad;
}

TEST(RecordList, KeepsTheBytesItValidated) {
  // The odd spaces and the nested array are there to show up any rewriting: bytes() has to give
  // back this text exactly, not an equal document written anew.
  const std::string text = R"([ {"draw_no": "01", "extra": [1, 2]} ])";
  auto list = RecordList::parse(text);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bytes(), text);
  EXPECT_EQ(displayText(list->at(5), "draw_no"), "");  // out of range: an empty record
}

// A download's body becomes the list's bytes where it lies: no second copy of a long list.
TEST(RecordList, TakesABodyWithRoomForThePaddingWithoutACopy) {
  std::string body = R"([{"draw_no":"4001","prize":"1234"},{"draw_no":"4002"}])";
  body.reserve(body.size() + PaddedBytes::kPadding);
  const std::string text = body;
  const char* const at = body.data();
  PaddedBytes bytes(std::move(body));
  EXPECT_EQ(bytes.data(), at);
  PaddedBytes moved(std::move(bytes));
  EXPECT_EQ(moved.data(), at);
  EXPECT_EQ(bytes.data(), nullptr);
  const auto list = RecordList::parse(std::move(moved));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bytes().data(), at);
  EXPECT_EQ(list->bytes(), text);
  EXPECT_EQ(displayText(list->at(1), "draw_no"), "4002");
}

// Any string is taken, with or without room, and is followed by the padding's zeros.
TEST(RecordList, PadsTheStringItTakes) {
  for (size_t room : {size_t{0}, size_t{1}, PaddedBytes::kPadding - 1, PaddedBytes::kPadding}) {
    std::string body(100, 'x');
    body.reserve(body.size() + room);
    PaddedBytes bytes(std::move(body));
    EXPECT_EQ(bytes.view(), std::string(100, 'x')) << room;
    EXPECT_EQ(std::string_view(bytes.data() + 100, PaddedBytes::kPadding),
              std::string(PaddedBytes::kPadding, '\0'))
        << room;
  }
}

TEST(Records, DisplayFormOfValues) {
  // Strings keep their commas and leading zeros, while numbers lose an empty fraction: 12.0 reads
  // "12" but 12.5 stays. The value of "big" is the largest unsigned 64-bit number, which a signed
  // read could not hold.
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

  // Values held by nlohmann follow the same display rules. An absent key gives an empty text, and
  // so does a lookup by key in a value that is no object.
  const nlohmann::json fav = {{"no1", 7}, {"no2", "0007"}, {"no3", 7.5}, {"no4", nullptr}};
  EXPECT_EQ(displayText(fav, "no1"), "7");
  EXPECT_EQ(displayText(fav, "no2"), "0007");
  EXPECT_EQ(displayText(fav, "no3"), "7.5");
  EXPECT_EQ(displayText(fav, "no4"), "");
  EXPECT_EQ(displayText(fav, "no9"), "");
  EXPECT_EQ(displayText(nlohmann::json::array(), "no1"), "");
}

// Every screen writes an amount one way: "$" straight before what is held, nothing without one.
TEST(Records, AmountsWithTheirSign) {
  // The sign goes before the displayed text and nothing is regrouped: 500000 becomes "$500000",
  // and the leading space of " 250,000" stays behind the sign. Empty, null and absent values share
  // one result, no sign at all.
  auto list = RecordList::parse(
      R"([{"text":"2,000,000","whole":500000,"spaced":" 250,000","empty":"","null":null}])");
  ASSERT_NE(list, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"text", "$2,000,000"}, {"whole", "$500000"}, {"spaced", "$ 250,000"},
      {"empty", ""},          {"null", ""},         {"missing", ""}};
  for (const auto& [key, shown] : cases) EXPECT_EQ(amountText(list->at(0), key), shown) << key;
}

TEST(Records, AShownTextStaysOnItsLineAndWithinItsCap) {
  // A text of exactly the cap is shown whole; with one character more it is cut to the cap and the
  // ellipsis is added on top. The Chinese text has three bytes to a character, so it would be cut
  // early if the cap counted bytes.
  const std::string at(kMaxShownChars, 'a');
  std::string chinese;
  for (size_t i = 0; i < kMaxShownChars; ++i) chinese += "開";
  // Each control character turns into one space and runs are not merged: the three between "a" and
  // "b" leave three spaces, and the trailing 0x7f leaves one.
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
  // The text goes in by way of dump and parse, so the cap must be applied on reading; the list
  // itself takes all 20,971,520 characters.
  auto list = RecordList::parse(nlohmann::json::array({{{"retailer", huge}}}).dump());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(displayText(list->at(0), "retailer"), std::string(kMaxShownChars, 'x') + "\u2026");
  EXPECT_EQ(displayText(nlohmann::json{{"no1", "1\n2"}}, "no1"), "1 2");
}

TEST(Records, TotoNumbersAsNumbersOrDigitTexts) {
  // A number counts when its value is whole, so 7.0 passes and 7.5 does not. A text counts when it
  // holds digits alone, read by value, so "07" is 7; a space, a letter or an empty text gives no
  // number, and neither does a boolean.
  auto list = RecordList::parse(
      R"([{"n":7,"t":"7","z":"07","f":7.0,"x":"7a","e":"","s":" 7","h":7.5,"b":true}])");
  ASSERT_NE(list, nullptr);
  const auto r = list->at(0);
  for (const char* key : {"n", "t", "z", "f"}) EXPECT_EQ(numberValue(r, key), 7) << key;
  for (const char* key : {"x", "e", "s", "h", "b", "missing"})
    EXPECT_EQ(numberValue(r, key), std::nullopt) << key;
}

TEST(Records, DigitTextsOfAnyLength) {
  struct Case {
    std::string held;  // the JSON value
    std::optional<long long> value;
  };
  const Case cases[] = {
      {R"("0000000000000000007")", 7},
      {R"("000000000000000000000000000000000000000045")", 45},
      {'"' + std::string(100000, '0') + "12\"", 12},
      {R"("\u0030\u00307")", 7},
      {R"("0000000000000000000")", 0},
      {R"("9223372036854775807")", INT64_MAX},
      {R"("09223372036854775807")", INT64_MAX},
      {R"("9223372036854775808")", std::nullopt},
      {R"("123456789012345678901234567890")", std::nullopt},
      {'"' + std::string(30, '9') + "x\"", std::nullopt},
      {R"("0000000000000000007 ")", std::nullopt},
      {R"("-7")", std::nullopt},
      {R"("00000000000000000000x")", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto list = RecordList::parse(R"([{"no1":)" + c.held + "}]");
    ASSERT_NE(list, nullptr) << c.held.substr(0, 40);
    EXPECT_EQ(numberValue(list->at(0), "no1"), c.value) << c.held.substr(0, 40);
  }
}

TEST(Records, FourDigitPrizesMatchOnlyAsTexts) {
  // Only a JSON string can match. The number 123 equals neither "0123" nor its own digits, and an
  // absent key does not even equal the empty text, unlike in displayText, where absent and empty
  // look alike.
  auto list = RecordList::parse(R"([{"text":"0123","number":123,"short":"123"}])");
  ASSERT_NE(list, nullptr);
  const auto r = list->at(0);
  EXPECT_TRUE(textEquals(r, "text", "0123"));
  EXPECT_FALSE(textEquals(r, "number", "0123"));
  EXPECT_FALSE(textEquals(r, "number", "123"));
  EXPECT_FALSE(textEquals(r, "short", "0123"));
  EXPECT_FALSE(textEquals(r, "missing", ""));
}

// The lists are validated whole and read on demand from their bytes; simdjson's DOM, which reads
// them whole, is the oracle: the same documents are lists, and every value reads the same.
using testing::domAcceptsList;
using testing::withBigNumbersAsZero;

// Gives the text displayText should show for a value the DOM parser has read. The switch has
// settled the type before each value_unsafe call, which skips the error check. Strings and doubles
// go through the app's own formatting, so for these the comparison proves that the same value was
// read, not how it is formatted. Null, arrays and objects fall to the default and show nothing.
std::string domShown(simdjson::dom::element v) {
  switch (v.type()) {
    case simdjson::dom::element_type::STRING:
      return shownText(v.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64:
      return std::to_string(v.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return std::to_string(v.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
      return displayText(nlohmann::json{{"d", v.get_double().value_unsafe()}}, "d");
    case simdjson::dom::element_type::BOOL:
      return v.get_bool().value_unsafe() ? "true" : "false";
    default:
      return "";
  }
}

// The list holds what simdjson's DOM reads from the same bytes, or is none when the DOM takes
// no list from them.
void expectReadAsTheDomReads(const std::string& text) {
  const auto list = RecordList::parse(text);
  ASSERT_EQ(list != nullptr, domAcceptsList(text)) << text.substr(0, 200);
  if (!list) return;
  EXPECT_EQ(list->bytes(), text);
  simdjson::dom::parser parser;
  const auto array = parser.parse(simdjson::padded_string(text)).get_array().value_unsafe();
  size_t objects = 0;
  for (auto element : array) objects += element.is_object();
  ASSERT_EQ(list->size(), objects) << text.substr(0, 200);
  size_t i = 0;
  for (auto element : array) {
    simdjson::dom::object object;
    if (element.get_object().get(object)) continue;
    const Record r = list->at(i++);
    std::vector<std::string> keys;
    for (auto [key, value] : object) keys.emplace_back(key);
    EXPECT_EQ(r.keys(), keys) << text.substr(0, 200);
    for (const std::string& key : keys) {
      const auto value = object.at_key(key).value_unsafe();  // the first of that key
      EXPECT_EQ(displayText(r, key), domShown(value)) << text.substr(0, 200) << " " << key;
      std::string_view held;
      const bool isText = value.get_string().get(held) == simdjson::SUCCESS;
      EXPECT_EQ(textEquals(r, key, held), isText) << text.substr(0, 200) << " " << key;
    }
  }
}

TEST(RecordList, ReadsWhatAWholeDocumentParserReads) {
  const std::string docs[] = {
      R"([{"draw_no":"01"}])",
      " \n[ { \"a\" : 1 , \"b\" :\t\"x\" } ,\r\n{ } ] \n",
      R"([{"esc":"a\"b\\c\/d\b\f\n\r\t","u":"\u00e9\u4e2d\ud83d\ude00"}])",
      R"([{"dr\u0061w_no":"escaped key","draw_no":"second"}])",  // the first match counts
      R"([{"k":"first","k":"second"}])",
      R"([{"n":-0,"f":1.5E+2,"g":12.0,"i":-9223372036854775808,"u":18446744073709551615}])",
      R"([{"nested":{"a":[1,{"b":null}],"c":"x"},"list":[],"t":true,"f":false,"z":null}])",
      R"([{"long":1234567890123456789012.5e-3,"longer":12345678901234567890.5,"tiny":1e-400}])",
      R"([{"":"empty key","long":"abcdefghijklmnopqrstuvwxyz0123456789"}])",
      "[{\"utf8\":\"\xe9\x96\x8b\xe5\xa7\x8b\"}]",
      // Not lists, or no JSON at all:
      "",
      "[",
      "]",
      "[] []",
      "[] x",
      "[{}] {}",
      "[{},]",
      "[,{}]",
      "[{\"a\"}]",
      "[{\"a\":}]",
      "[{\"a\":1,}]",
      "[{\"a\":tru}]",
      "[{\"a\":nul}]",
      "[{\"a\":01}]",
      "[{\"a\":1.}]",
      "[{\"a\":1e400x}]",
      "[{\"a\":01e400}]",
      "[{\"a\":1e}]",
      "[{\"a\":123456789012345678901234567890.}]",
      "[{\"a\":--18446744073709551616}]",
      "[{\"a\":\"\\x\"}]",
      "[{\"a\":\"\\ud800\"}]",
      "[{\"a\":\"\\udc00\"}]",
      "[{\"a\\q\":1}]",
      "[{\"a\":\"\x01\"}]",
      "[{\"a\":\"\xff\"}]",
      "[{\"a\":{\"b\":[}}]",
      "[{\"a\":{\"b\\x\":1}}]",
      "[{\"a\":[\"\\x\"]}]",
      "[1]",
      "[[]]",
      "[{\"a\":1},null,2,\"x\",[{\"b\":2}],{\"c\":3}]",
      "[null,]",
      "[\"\\ud800\"]",
      "[01]",
      "[[1,{\"a\":}]]",
      "[1.5e300,-0.5]",
      "{}",
      "null",
      "[{\"a\":1}] \x00",
      "[{\"a\":\"1\":2}]",
      "[{\"a\":\"x\" \"b\":1}]",
      "[{\"a\":[\"x\":1]}]",
      "[{\"a\":\"x\"]",
      "[{\"a\":{\"b\":\"x\" 1}}]",
      // Where the common shape ends and the full check takes over:
      "[ ]",
      "[{ },{}]",
      "[{\"a\":-0,\"b\":0,\"c\":-7,\"d\":123456789012345678,\"e\":1234567890123456789}]",
      "[{\"a\":-}]",
      "[{\"a\":00}]",
      "[{\"a\":-01}]",
      "[{\"a\":1e5,\"b\":-2.5}]",
      "[{\"a\":truex}]",
      "[{\"a\":true1}]",
      "[{\"a\":nulll}]",
      "[{\"a\":false,\"b\":null,\"c\":true}]",
      "[{\"a\":1}]x",
      "[{\"a\":\"x\"}",
      "[{\"a\":\"x\"}]]",
      "[{\"a\":\"\x7f\"}]",
      "[{\"a\":\"\xc3\"}]",
      "[{\"a\":\"x\x1fy\"}]",
      "[{\"\x1f\":1}]",
      "[{\"a\":\"x\\\"y\"}]",
      "[{\"a\":\"x\" , \"b\" : 1 }\t,\n{\"c\":\"\"}]\r\n",
      "[{\"a\":\"x\"}]\v",
      // Texts of every length around eight bytes, and their ends at every place in a word.
      R"([{"":"1","k":"12","ke":"123","key":"1234567","key4":"12345678","key45":"123456789",)"
      R"("key456":"1234567890123456","key4567":"12345678901234567","key45678":""}])",
      "[{\"a\":\"x\"}]\0"s,
      "[{\"a\":\"x\0y\"}]"s,
      "[{\"a\0\":1}]"s,
  };
  for (const std::string& text : docs) expectReadAsTheDomReads(text);
}

// Long lists, megabytes of records with one odd stretch in their middle: what the DOM reads
// from the whole, whatever is at the places where a list may be split to be read.
TEST(RecordList, LongListsReadAsTheWholeDocumentIs) {
  struct Case {
    std::string record, comma, middle, end;  // "[" record, record, ... middle, ... record end
  };
  const std::string plain = R"({"draw_no":"4001","prize":"1234","amount":2000000})";
  const Case cases[] = {
      {plain, ",", plain, "]"},
      {plain, " ,\n ", plain, " ]\n"},
      // Commas between braces inside texts and nested records, where no record ends.
      {R"({"a":"x},{y","b":"},{"})", ",", plain, "]"},
      {R"({"a":[{"b":1},{"c":2}],"d":{"e":{}}})", ",", plain, "]"},
      {plain, ",", R"({"a":"\"},{\""})", "]"},
      {plain, ",", R"(1,null,"},{",[{}])", "]"},
      {plain, ",", "{\"esc\":\"a\\u00e9\\n\"}", "]"},
      // Not lists:
      {plain, ",", R"({"a":})", "]"},
      {plain, ",", plain + "{}", "]"},
      {plain, ",", R"({"a":"x)", "]"},
      {plain, ",", "{\"a\":\"\xff\"}", "]"},
      {plain, ",", R"({"a":1]})", "]"},
      {plain, ",", plain, ""},
      {plain, ",", plain, R"(,{"a":1)"},
      {plain, ",", plain, ",]"},
      {plain, ",", plain, "] x"},
      {plain, ",", plain, "]]"},
  };
  for (const Case& c : cases) {
    const size_t count = (size_t{3} << 20) / c.record.size();
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) text += c.comma;
      text += i == count / 2 ? c.middle : c.record;
    }
    text += c.end;
    expectReadAsTheDomReads(text);
  }
}

// simdjson will not convert these; a list takes them as the texts they are written as, shows them
// so, and reads no TOTO number from them.
TEST(RecordList, NumbersTooBigFor64BitsAreTheTextTheyAreWrittenAs) {
  // The first two lie one past the ends of the 64-bit ranges, unsigned above and signed below. The
  // ones with an exponent exceed the largest double, about 1.8e308.
  const char* const numbers[] = {"18446744073709551616",
                                 "-9223372036854775809",
                                 "123456789012345678901234567890",
                                 "1E400",
                                 "-1e+400",
                                 "1e309"};
  for (const char* n : numbers) {
    // The number stands both as a direct value and inside a nested array, because it must not make
    // the list fail in a place that is only skipped over either.
    const std::string text = std::string(R"([{"draw_no":)") + n + R"(,"extra":[)" + n + "]}]";
    ASSERT_TRUE(domAcceptsList(text)) << text;
    const auto list = RecordList::parse(text);
    ASSERT_NE(list, nullptr) << text;
    EXPECT_EQ(displayText(list->at(0), "draw_no"), n);
    EXPECT_EQ(numberValue(list->at(0), "draw_no"), std::nullopt) << n;
    // It is displayed as written but remains a number, so it does not equal a text with the same
    // digits.
    EXPECT_FALSE(textEquals(list->at(0), "draw_no", n));
  }
}

// As deep as a parser that reads the whole document goes and no deeper (no value below 1,024
// levels, the list being the first and a number inside the deepest array one more), at any
// nesting and without the call stack growing with it; the same for an element that is no record.
TEST(RecordList, NestingBeyondTheParsersLimitIsNoList) {
  // `levels` arrays or objects, the list and its record among them, around a 1 or nothing.
  auto nested = [](size_t levels, bool objects, bool empty) {
    std::string text = R"([{"draw_no":"1","x":)";
    for (size_t i = 2; i < levels; ++i) text += objects ? R"({"a":)" : "[";
    if (empty)
      text.replace(text.size() - (objects ? 5 : 1), std::string::npos, objects ? "{" : "[");
    else
      text += "1";
    for (size_t i = 2; i < levels; ++i) text += objects ? "}" : "]";
    return text + "}]";
  };
  for (bool objects : {false, true}) {
    for (bool empty : {false, true}) {
      for (size_t levels : {3, 1023, 1024, 1025, 100000, 1000000}) {
        const std::string text = nested(levels, objects, empty);
        const auto list = RecordList::parse(text);
        EXPECT_EQ(list != nullptr, levels + (empty ? 0 : 1) <= 1024)
            << levels << (objects ? " objects" : " arrays") << (empty ? " empty" : "");
        EXPECT_EQ(list != nullptr, domAcceptsList(text)) << levels;
      }
    }
  }
  // `levels` arrays, the list among them, around a 1, after a record.
  for (size_t levels : {2, 1023, 1024, 1025, 100000}) {
    const std::string text =
        R"([{"draw_no":"1"},)" + std::string(levels - 1, '[') + "1" + std::string(levels, ']');
    const auto list = RecordList::parse(text);
    EXPECT_EQ(list != nullptr, levels + 1 <= 1024) << levels << " arrays in the list";
    EXPECT_EQ(list != nullptr, domAcceptsList(text)) << levels;
    if (list) {
      EXPECT_EQ(list->size(), 1u);
    }
  }
}

}  // namespace
}  // namespace pollora
