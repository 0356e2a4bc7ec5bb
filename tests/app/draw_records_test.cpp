/*
 * Reads small JSON objects through the typed views of a draw record and through a favourite, and
 * compares what each accessor shows with a table of expected texts. Each view test puts a row's
 * text through one(), builds the view over the resulting record and asks for its fields; the
 * favourite test parses a one-element list itself. Where a field has a Shown, the text and the
 * whole number it stands for are checked together, so a field can show text yet have no value. The
 * rows lean on absent keys, wrong JSON types, positions past the end and overlong text, which must
 * give empty or cut results, not errors.
 */
#include "app/logic/draw_records.h"

#include <gtest/gtest.h>

#include "app/logic/favourite_list.h"

namespace pollora {
namespace {

// The one record of `json`, an object's text; the list stays alive with the test.
Record one(const std::string& json) {
  // Grows with each call and is never emptied, so records handed out by earlier calls keep their
  // lists as well. A list held only in a local variable would be released on return.
  static std::vector<RecordListPtr> kept;
  kept.push_back(RecordList::parse("[" + json + "]"));
  // A null list becomes a default Record, so the test goes on to its expectations instead of
  // dereferencing null.
  return kept.back() ? kept.back()->at(0) : Record();
}

const std::string kLong(300, 'x');
// 300 characters are cut to the first 200 and one ellipsis is added, so the shown text is 201
// characters long.
const std::string kLongShown = std::string(200, 'x') + "\u2026";

TEST(TotoDraw, NumbersShownAsHeldBesideTheirValue) {
  struct Case {
    const char* no1;  // the value of no1 as written, or nullptr for no key
    Shown shown;
  };
  // The value exists only when the whole text is an integer that fits. Leading zeros stay in the
  // text and do not count as overflow, while a blank, a letter or a fraction leaves the text
  // without a value. 7.0 is shown as "7" because the number is whole. Twenty nines exceed 64 bits
  // and stay text only. Null, lists and objects show nothing at all.
  const Case cases[] = {
      {"7", {"7", 7}},
      {"\"07\"", {"07", 7}},
      {"\"0000000000000000007\"", {"0000000000000000007", 7}},
      {"7.0", {"7", 7}},
      {"-3", {"-3", -3}},
      {"\"7a\"", {"7a", std::nullopt}},
      {"\" 7\"", {" 7", std::nullopt}},
      {"\"\"", {"", std::nullopt}},
      {"null", {"", std::nullopt}},
      {"true", {"true", std::nullopt}},
      {"[7]", {"", std::nullopt}},
      {"{\"n\":7}", {"", std::nullopt}},
      {"7.5", {"7.5", std::nullopt}},
      {"99999999999999999999", {"99999999999999999999", std::nullopt}},
      {nullptr, {"", std::nullopt}},
  };
  for (const Case& c : cases) {
    // no7 is 45 in each record, so an odd or missing no1 is seen not to disturb its neighbours.
    // Positions count from 0 and keys from 1: number(6) reads no7.
    const std::string json =
        c.no1 ? std::string("{\"no1\":") + c.no1 + ",\"no7\":45}" : "{\"no7\":45}";
    const TotoDraw draw(one(json));
    EXPECT_EQ(draw.number(0), c.shown) << json;
    EXPECT_EQ(draw.number(6), (Shown{"45", 45})) << json;
    // Only seven numbers: the eighth is nothing, whatever the record holds.
    EXPECT_EQ(draw.number(7), Shown{}) << json;
  }
}

TEST(TotoDraw, GroupOneAmountSharesAndHeader) {
  struct Case {
    std::string json;
    std::string amount, shares, drawNo, drawDate;
  };
  // The "$" goes in front of the text as held: "1,234,567" keeps its commas and 1000000 gains
  // none. The cut to 200 characters is made before the sign is added, so a long amount is "$" plus
  // the full cut text.
  const Case cases[] = {
      {R"({"pz_gp1_amt":"1,234,567","pz_gp1_unit":2,"draw_no":3901,"draw_date":"Mon, 01 Jan"})",
       "$1,234,567", "2", "3901", "Mon, 01 Jan"},
      {R"({"pz_gp1_amt":1000000,"pz_gp1_unit":"-","draw_no":"3901"})", "$1000000", "-", "3901", ""},
      // No amount is no amount, never a lone "$".
      {R"({"pz_gp1_amt":"","pz_gp1_unit":null})", "", "", "", ""},
      {R"({"pz_gp1_amt":null})", "", "", "", ""},
      {"{}", "", "", "", ""},
      // A line break shows as a blank; a long text is cut.
      {R"({"pz_gp1_amt":"1\n2","draw_date":")" + kLong + "\"}", "$1 2", "", "", kLongShown},
      {R"({"pz_gp1_amt":")" + kLong + "\"}", "$" + kLongShown, "", "", ""},
      // The keys are exact: a near miss is no field.
      {R"({"PZ_GP1_AMT":"1","pz_gp1_amt ":"2","Draw_No":"3"})", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const TotoDraw draw(one(c.json));
    EXPECT_EQ(draw.group1Amount(), c.amount) << c.json;
    EXPECT_EQ(draw.group1Shares(), c.shares) << c.json;
    EXPECT_EQ(draw.drawNo(), c.drawNo) << c.json;
    EXPECT_EQ(draw.drawDate(), c.drawDate) << c.json;
  }
}

TEST(FourDDraw, PrizesShownAsHeldAndMatchedOnlyAsTexts) {
  struct Case {
    const char* value;  // of the field under test, as written
    const char* shown;
    const char* pick;
    bool is;
  };
  // prize() shows numbers and texts alike, but prizeIs() needs a JSON string equal to the pick,
  // character for character. Leading zeros and trailing blanks therefore count, and an escaped
  // first digit matches because the comparison is made after decoding.
  const Case cases[] = {
      {"\"0123\"", "0123", "0123", true},
      {"\"0123\"", "0123", "123", false},
      {"123", "123", "0123", false},
      {"123", "123", "123", false},  // a number is never the pick, even written alike
      {"\"123\"", "123", "123", true},
      {"\"\\u0030123\"", "0123", "0123", true},  // the text as decoded
      {"\"0123 \"", "0123 ", "0123", false},
      {"\"\"", "", "", true},
      {"null", "", "0123", false},
      {"[\"0123\"]", "", "0123", false},
  };
  // The key is looked up by position, so the field written and the prize asked for stay paired.
  // Each position goes through all the rows.
  for (size_t i : {size_t{0}, size_t{3}, size_t{12}, size_t{13}, size_t{22}}) {
    const std::string key(record_keys::kFourDPrizes[i]);
    for (const Case& c : cases) {
      const std::string json = "{\"" + key + "\":" + c.value + "}";
      const FourDDraw draw(one(json));
      EXPECT_EQ(draw.prize(i), c.shown) << json;
      EXPECT_EQ(draw.prizeIs(i, c.pick), c.is) << json << " " << c.pick;
      // Another prize of the same record is not there.
      EXPECT_EQ(draw.prize(i == 0 ? 1 : 0), "") << json;
      // For the row whose pick is "", this shows that an absent prize does not match an empty
      // pick, although prize() gives "" for it. Only a field that holds an empty string does.
      EXPECT_FALSE(draw.prizeIs(i == 0 ? 1 : 0, c.pick)) << json;
    }
  }
  // One position past the last prize behaves like an absent field: it shows "" and matches
  // nothing, not even "". The pick "9999" is held under cons10, so a read that slipped back to
  // that field would fail here.
  const FourDDraw full(one(R"({"prize1":"1111","cons10":"9999"})"));
  EXPECT_EQ(full.prize(FourDDraw::kPrizes), "");
  EXPECT_FALSE(full.prizeIs(FourDDraw::kPrizes, ""));
  EXPECT_FALSE(full.prizeIs(FourDDraw::kPrizes, "9999"));
}

TEST(SweepDraw, PrizesAndAmounts) {
  struct Case {
    std::string json;
    std::array<std::string, 3> prizes, amounts;
  };
  // An empty or null amount gives no "$", but false is shown as the text "false" and so becomes
  // "$false". Prizes take no sign, and the number 7654321 shows like a text.
  const Case cases[] = {
      {R"({"prize1":"1234567","prize2":7654321,"prize3":"","prize_amt1":"2,000,000",)"
       R"("prize_amt2":500000,"prize_amt3":""})",
       {"1234567", "7654321", ""},
       {"$2,000,000", "$500000", ""}},
      {R"({"prize_amt1":null,"prize_amt2":false,"prize_amt3":")" + kLong + "\"}",
       {"", "", ""},
       {"", "$false", "$" + kLongShown}},
      {"{}", {"", "", ""}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    const SweepDraw draw(one(c.json));
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(draw.prize(i), c.prizes[i]) << c.json << " " << i;
      EXPECT_EQ(draw.amount(i), c.amounts[i]) << c.json << " " << i;
    }
    // There are three prizes, at 0 to 2; position 3 must give "" for both, with no lone "$".
    EXPECT_EQ(draw.prize(3), "") << c.json;
    EXPECT_EQ(draw.amount(3), "") << c.json;
  }
}

TEST(HotColdEntryAndOutlet, ShownBesideTheirValues) {
  struct Case {
    std::string json;
    Shown number, total;
  };
  // Text and number forms of the same count give the same value, while the shown text keeps its
  // own form: "07" and 7 both have the value 7. A missing field equals a default Shown.
  const Case entries[] = {
      {R"({"numbers":"07","total":"123"})", {"07", 7}, {"123", 123}},
      {R"({"numbers":7,"total":123})", {"7", 7}, {"123", 123}},
      {R"({"numbers":"seven","total":-1})", {"seven", std::nullopt}, {"-1", -1}},
      {R"({"total":1.5})", {"", std::nullopt}, {"1.5", std::nullopt}},
      {"{}", {}, {}},
  };
  for (const Case& c : entries) {
    const HotColdEntry entry(one(c.json));
    EXPECT_EQ(entry.number(), c.number) << c.json;
    EXPECT_EQ(entry.total(), c.total) << c.json;
  }

  struct OutletCase {
    std::string json;
    std::string retailer;
    Shown frequency;
  };
  // A tab becomes a blank just as a line break does, and a numeric retailer is shown as text.
  const OutletCase outlets[] = {
      {R"({"retailer":"Blk 1\tLorong 2","frequency_win":"3"})", "Blk 1 Lorong 2", {"3", 3}},
      {R"({"retailer":12,"frequency_win":3})", "12", {"3", 3}},
      {R"({"retailer":")" + kLong + R"(","frequency_win":"many"})",
       kLongShown,
       {"many", std::nullopt}},
      {R"({"Retailer":"x"})", "", {}},
  };
  for (const OutletCase& c : outlets) {
    const Outlet outlet(one(c.json));
    EXPECT_EQ(outlet.retailer(), c.retailer) << c.json;
    EXPECT_EQ(outlet.frequency(), c.frequency) << c.json;
  }
}

// A position a list no longer holds gives the empty record: every view of it is empty.
TEST(DrawViews, TheEmptyRecordShowsNothing) {
  // Asking an empty list for position 0 is allowed and needs no check by the caller.
  const Record none = RecordList::empty()->at(0);
  const TotoDraw toto(none);
  for (size_t i = 0; i < TotoDraw::kNumbers; ++i) EXPECT_EQ(toto.number(i), Shown{});
  EXPECT_EQ(toto.group1Amount(), "");
  EXPECT_EQ(toto.drawNo(), "");
  const FourDDraw fourD(none);
  for (size_t i = 0; i < FourDDraw::kPrizes; ++i) {
    EXPECT_EQ(fourD.prize(i), "");
    // The empty pick is the telling one: comparing shown texts alone would make it match.
    EXPECT_FALSE(fourD.prizeIs(i, ""));
  }
  EXPECT_EQ(SweepDraw(none).amount(0), "");
  EXPECT_EQ(HotColdEntry(none).total(), Shown{});
  EXPECT_EQ(Outlet(none).retailer(), "");
}

TEST(Favourite, NumbersShownAndTheFourDNumberOnlyAsAText) {
  struct Case {
    const char* json;
    std::array<std::string, 8> numbers;
    std::optional<std::string> fourD;
  };
  // Entry i of numbers belongs to the key no(i+1). The 4D number is absent for the drawtype 1 row,
  // for the unquoted 42 and for a missing no1, even where number(0) shows text. It is given
  // decoded, with its quote and backslash unescaped.
  const Case cases[] = {
      {R"({"drawtype":1,"no1":3,"no2":14,"no3":"15","no4":null,"no5":true,"no6":45})",
       {"3", "14", "15", "", "true", "45", "", ""},
       std::nullopt},
      {R"({"drawtype":2,"no1":"0042","no2":"","no8":"x\ny"})",
       {"0042", "", "", "", "", "", "", "x y"},
       "0042"},
      {R"({"drawtype":2,"no1":42})", {"42", "", "", "", "", "", "", ""}, std::nullopt},
      {R"({"drawtype":2,"no1":"\u00e9\"\\"})",
       {"\u00e9\"\\", "", "", "", "", "", "", ""},
       "\u00e9\"\\"},
      {R"({"drawtype":2})", {"", "", "", "", "", "", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    const Favourites list = Favourites::parse(std::string("[") + c.json + "]");
    // Places in a Favourites count from 1, whereas a RecordList counts from 0.
    const Favourite* fav = list.at(1);
    ASSERT_NE(fav, nullptr) << c.json;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(fav->number(i), c.numbers[i]) << c.json << " " << i;
    // Eight numbers sit at 0 to 7, so 8 is the first position out of range.
    EXPECT_EQ(fav->number(8), "") << c.json;
    EXPECT_EQ(fav->fourDNumber(), c.fourD) << c.json;
  }
}

}  // namespace
}  // namespace pollora
