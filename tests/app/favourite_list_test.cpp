/*
 * Pins how Favourites turns the text of a file into records, counts and deletes them, and writes
 * text back, and how a single Favourite gives out its fields. Text goes through parse; at reads
 * one record by position, without gives the list lacking one, and text writes the elements out.
 * Positions start at 1 and count just the records, while other elements are carried along. Fields
 * are kept as written, so numbers that fit no machine type survive a round trip.
 */
#include "app/logic/favourite_list.h"

#include <gtest/gtest.h>

#include "favourite_records.h"

namespace pollora {
namespace {

using nlohmann::json;

using testing::asJson;
using testing::favouritesOf;
using testing::fourDFavourite;
using testing::totoFavourite;

// The record with some fields changed.
json with(json record, const json& changes) {
  // The record is a copy, so the caller's value stays as it was. update replaces keys that exist
  // and adds those that do not.
  record.update(changes);
  return record;
}

TEST(FavouriteList, DeletionRenumbersAndKeepsEveryOtherField) {
  json withDate = totoFavourite({1, 2, 3, 4, 5, 6});
  withDate["cdate"] = "2026-12-01";
  withDate["note"] = {{"kept", true}};
  // After the deletion this record gains draw_no and used and nothing else; the fields it lacks
  // are not filled in.
  json bare = {{"drawtype", 2}, {"no1", "0042"}};  // lacks every other field
  json freeSlot = totoFavourite({7, 8, 9, 10, 11, 12}, false);
  json noUsed = fourDFavourite("1234", 7);
  noUsed.erase("used");

  struct Case {
    const char* what;
    json list;
    int position;
    json stored;
  };
  // Deleting one record gives the remaining ones draw_no 1, 2 and so on in list order, and sets
  // used to true. In the second case, removing 1111 from the front makes the TOTO record number 1
  // and 0007 number 2.
  const Case cases[] = {
      {"the only favourite", json::array({fourDFavourite("1234")}), 1, json::array()},
      {"the first of three",
       json::array(
           {fourDFavourite("1111"), totoFavourite({1, 2, 3, 4, 5, 6}), fourDFavourite("0007", 7)}),
       1,
       json::array({with(totoFavourite({1, 2, 3, 4, 5, 6}), {{"draw_no", 1}}),
                    with(fourDFavourite("0007", 7), {{"draw_no", 2}})})},
      {"the last: the others are renumbered all the same",
       json::array({fourDFavourite("1111"), fourDFavourite("2222"), fourDFavourite("3333")}), 3,
       json::array({with(fourDFavourite("1111"), {{"draw_no", 1}}),
                    with(fourDFavourite("2222"), {{"draw_no", 2}})})},
      {"cdate and unknown keys stay, absent fields stay absent",
       json::array({fourDFavourite("9999"), withDate, bare}), 1,
       json::array({with(withDate, {{"draw_no", 1}}),
                    {{"drawtype", 2}, {"no1", "0042"}, {"draw_no", 2}, {"used", true}}})},
      {"a free slot or a record without used is stored in use",
       json::array({freeSlot, fourDFavourite("5555"), noUsed}), 2,
       json::array({with(freeSlot, {{"draw_no", 1}, {"used", true}}),
                    with(noUsed, {{"draw_no", 2}, {"used", true}})})},
      {"elements that are no record keep their places among the records",
       json::array({nullptr, fourDFavourite("1111"), "text", fourDFavourite("2222"), 7,
                    json::array({1, 2})}),
       1,
       json::array({nullptr, "text", with(fourDFavourite("2222"), {{"draw_no", 1}}), 7,
                    json::array({1, 2})})},
  };
  for (const auto& c : cases) {
    const auto stored = favouritesOf(c.list).without(c.position);
    // The result is dereferenced next, so an empty one has to stop the test here.
    ASSERT_TRUE(stored.has_value()) << c.what;
    // Compared as JSON values, so the order of keys within a record does not matter here; the
    // reading test below checks the exact text.
    EXPECT_EQ(asJson(*stored), c.stored) << c.what << "\n" << stored->text();
  }
}

TEST(FavouriteList, DeletionOutsideTheListDeletesNothing) {
  const Favourites two =
      favouritesOf(json::array({fourDFavourite("1111"), fourDFavourite("2222")}));
  // Two records make 1 and 2 the valid positions. An empty optional says that nothing was deleted,
  // which differs from deleting the last favourite, where the result is an empty list.
  for (int position : {0, -1, 3, 1000}) EXPECT_FALSE(two.without(position)) << position;
  EXPECT_FALSE(Favourites().without(1));
  // Positions count the records only: the null is no favourite to delete.
  EXPECT_FALSE(favouritesOf(json::array({nullptr})).without(1));
}

// What a file holds, read: the records as the screens count them, every other element kept, and
// the text written back holding every element as it stood, numbers of any size and depth included.
TEST(FavouriteList, ReadingKeepsEveryElementAsItStands) {
  // The brackets balance, so this is one valid element that is no record. A reader that called
  // itself once per level could run out of stack on it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* what;
    std::string file;
    FavouritesRead read;
    size_t records, others;
  };
  // A well-formed array reads as List, even an empty one; a file of nothing but blanks is Blank;
  // the remaining rows are NotUnderstood and give no records at all, also when the text begins
  // with a complete record, as in the list cut short.
  const Case cases[] = {
      {"records", R"([{"drawtype":2,"no1":"1111"},{"drawtype":1,"no1":3}])", FavouritesRead::List,
       2, 0},
      {"null, a text, a number", R"([{"no1":"1111"},null,"x",5])", FavouritesRead::List, 1, 3},
      {"spaces, line ends and a byte order mark", "\xEF\xBB\xBF [ {\"no1\" : \"1\"} ,\n 7 ]\n",
       FavouritesRead::List, 1, 1},
      {"a number too big for 64 bits, and one too big for a double",
       R"([{"no1":"1111","cdate":123456789012345678901234567890,"x":1E400}])", FavouritesRead::List,
       1, 0},
      {"a list nested a hundred thousand levels", "[{\"no1\":\"1\"}," + deep + "]",
       FavouritesRead::List, 1, 1},
      {"an empty list", "[]", FavouritesRead::List, 0, 0},
      {"empty", "", FavouritesRead::Blank, 0, 0},
      {"blanks", " \n\t ", FavouritesRead::Blank, 0, 0},
      {"an object", R"({"favourites":[{"no1":"1111"}]})", FavouritesRead::NotUnderstood, 0, 0},
      {"a byte that is not UTF-8", "[{\"no1\":\"11\xFF\"}]", FavouritesRead::NotUnderstood, 0, 0},
      {"an encoded surrogate", "[\"\xED\xA0\x80\"]", FavouritesRead::NotUnderstood, 0, 0},
      {"a list cut short", R"([{"no1":"1111"})", FavouritesRead::NotUnderstood, 0, 0},
      {"a list nested without end", std::string(5000, '['), FavouritesRead::NotUnderstood, 0, 0},
      {"two lists", "[][]", FavouritesRead::NotUnderstood, 0, 0},
      {"a bare number", "7", FavouritesRead::NotUnderstood, 0, 0},
      {"a trailing comma", "[1,]", FavouritesRead::NotUnderstood, 0, 0},
      {"a number with a leading zero", "[01]", FavouritesRead::NotUnderstood, 0, 0},
      {"a control character in a text", "[\"a\tb\"]", FavouritesRead::NotUnderstood, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from NotUnderstood makes the List and Blank rows fail if parse leaves the result
    // unset.
    FavouritesRead read = FavouritesRead::NotUnderstood;
    const Favourites f = Favourites::parse(c.file, &read);
    EXPECT_EQ(read, c.read) << c.what;
    EXPECT_EQ(f.size(), c.records) << c.what;
    EXPECT_EQ(f.others(), c.others) << c.what;
    if (read != FavouritesRead::List) continue;
    // Unedited, the elements are written back as they stood, only the blanks between them go.
    FavouritesRead again = FavouritesRead::NotUnderstood;
    // Reading the written text and writing it again must change nothing, so repeated saves cannot
    // wear the file down.
    const Favourites back = Favourites::parse(f.text(), &again);
    EXPECT_EQ(again, FavouritesRead::List) << c.what;
    EXPECT_EQ(back.text(), f.text()) << c.what;
  }
  // The first number needs more than 64 bits and 1E400 is beyond the largest double, about
  // 1.8E308. Converting either to a number would lose it, so both the written text and the display
  // must come from the original characters.
  const Favourites big =
      Favourites::parse(R"([{"no1":"1111","cdate":123456789012345678901234567890,"x":1E400}])");
  EXPECT_EQ(big.text(), R"([{"no1":"1111","cdate":123456789012345678901234567890,"x":1E400}])");
  EXPECT_EQ(big.at(1)->display("cdate"), "123456789012345678901234567890");
  EXPECT_EQ(big.at(1)->display("x"), "1E400");
  // Renumbering cuts the two fields wherever they stand, however spaced or repeated.
  const std::pair<std::string, std::string> renumbered[] = {
      {R"({ "used" : false , "no1" : "1" , "draw_no" : 5 })",
       R"({"no1" : "1","draw_no":1,"used":true})"},
      {R"({"draw_no":"","used":true})", R"({"draw_no":1,"used":true})"},
      {R"({"used":1,"used":2,"draw_no":3,"x":{"used":4}})",
       R"({"x":{"used":4},"draw_no":1,"used":true})"},
      {R"({"x":[1,{"draw_no":2}],"draw_no":3})",
       R"({"x":[1,{"draw_no":2}],"draw_no":1,"used":true})"},
      {R"({})", R"({"draw_no":1,"used":true})"},
  };
  // The record stands second behind an empty one, so deleting position 1 renumbers it to 1. Its
  // own draw_no and used are cut out, repeats included, and the new pair is added at the end.
  // Fields of the same name inside a nested value stay, as {"used":4} does under x.
  for (const auto& [record, written] : renumbered)
    EXPECT_EQ(Favourites::parse("[{}," + record + "]").without(1)->text(), "[" + written + "]")
        << record;
  // Deleting keeps them as written too.
  const Favourites two = Favourites::parse("[{\"no1\":\"1\"}," + deep + ",{\"n\":1E400}]");
  // The nested list keeps its place but takes no number, so the record after it becomes 1, not 2.
  EXPECT_EQ(two.without(1)->text(), "[" + deep + ",{\"n\":1E400,\"draw_no\":1,\"used\":true}]");
}

TEST(FavouriteList, FieldsInTheirDisplayForm) {
  const Favourites f = Favourites::parse(
      R"([{"no1":"0042","no2":7,"no3":7.0,"no4":-0,"no5":2.5,"no6":true,"no7":null,
           "no8":[1],"n\u006f9":"esc\u00e9\n","dup":1,"dup":2}])");
  const Favourite& r = *f.at(1);
  const std::pair<const char*, const char*> cases[] = {
      {"no1", "0042"},         {"no2", "7"},    {"no3", "7"}, {"no4", "0"},
      {"no5", "2.5"},          {"no6", "true"}, {"no7", ""},  {"no8", ""},
      {"no9", "esc\xC3\xA9 "}, {"dup", "2"},    {"none", ""},
  };
  for (const auto& [key, shown] : cases) EXPECT_EQ(r.display(key), shown) << key;
  // A record that is not there shows empty texts.
  const Favourite none;
  EXPECT_EQ(none.display("no1"), "");
  EXPECT_TRUE(none.value("no1").is_null());
  // With no drawtype to read, the game falls back to 4D, as it does for a record without that
  // field.
  EXPECT_EQ(none.game(), Game::FourD);
  EXPECT_EQ(r.value("no1"), "0042");
  EXPECT_EQ(r.value("no2"), 7);
  // A list gives null just as a missing field does, so null from value does not tell the two
  // apart.
  EXPECT_TRUE(r.value("no8").is_null());
  EXPECT_TRUE(r.value("none").is_null());
}

TEST(FavouriteList, OnlyDrawtypeOneIsToto) {
  // The value counts, not the spelling: 1, 1.0 and 1e0 are the same number, while the text "1" is
  // not a number and so means 4D.
  const std::pair<const char*, Game> cases[] = {
      {R"({"drawtype":1})", Game::Toto},
      {R"({"drawtype":1.0})", Game::Toto},
      {R"({"drawtype":1e0})", Game::Toto},
      {R"({"drawtype":2})", Game::FourD},
      {R"({"drawtype":7})", Game::FourD},
      {R"({"drawtype":"1"})", Game::FourD},
      {R"({"drawtype":1,"drawtype":2})", Game::FourD},  // the last of a repeated key
      {R"({})", Game::FourD},
  };
  for (const auto& [record, game] : cases)
    EXPECT_EQ(Favourites::parse(std::string("[") + record + "]").at(1)->game(), game) << record;
}

TEST(FavouriteList, AtCountsTheRecordsFromOne) {
  // 2222 is the fourth element but the second record, so it is at position 2. Position 0 and those
  // past the last record give a null pointer.
  const Favourites f = favouritesOf(
      json::array({"not one", fourDFavourite("1111"), nullptr, fourDFavourite("2222")}));
  EXPECT_EQ(f.size(), 2u);
  EXPECT_EQ(f.at(1)->display("no1"), "1111");
  EXPECT_EQ(f.at(2)->display("no1"), "2222");
  EXPECT_EQ(f.at(0), nullptr);
  EXPECT_EQ(f.at(3), nullptr);
}

TEST(FavouriteList, NumberSetTakesNoOneToSixAsNumbers) {
  auto members = [](const json& fav) {
    std::vector<int> out;
    // The set is copied out, because the list it comes from is a temporary that ends with this
    // statement.
    const auto set = favouritesOf(json::array({fav})).at(1)->numberSet();
    for (int n = 1; n <= 45; ++n)
      if (set[n]) out.push_back(n);
    return out;
  };
  json extra = totoFavourite({1, 2, 3, 4, 5, 6});
  extra["no7"] = 40;
  extra["no8"] = 41;
  json texts = totoFavourite({1, 2, 3, 4, 5, 6});
  texts["no2"] = "2";
  texts["no3"] = "03";
  // Once no1 becomes 7.5, the values are 7.5, 46, -1, 45, 9 and 9. The first is not whole, the
  // next two lie outside 1 to 45, and the repeated 9 counts once, which leaves 9 and 45.
  json odd = totoFavourite({0, 46, -1, 45, 9, 9});
  odd["no1"] = 7.5;

  EXPECT_EQ(members(totoFavourite({1, 2, 3, 4, 5, 6})), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(members(extra), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "no7, no8 take no part";
  EXPECT_EQ(members(texts), (std::vector<int>{1, 4, 5, 6})) << "a text is no saved number";
  EXPECT_EQ(members(odd), (std::vector<int>{9, 45})) << "outside 1..45 or not whole";
  EXPECT_EQ(members(json::object()), std::vector<int>{});
  // 12.0 and 3e1 are whole numbers, 12 and 30, however they are written; 1E400 is out of range and
  // is left out without spoiling the others.
  const Favourites big = Favourites::parse(R"([{"no1":1E400,"no2":12.0,"no3":3e1}])");
  const auto set = big.at(1)->numberSet();
  EXPECT_EQ(set.count(), 2u);
  EXPECT_TRUE(set[12] && set[30]);
}

}  // namespace
}  // namespace pollora
