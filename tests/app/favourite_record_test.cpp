/*
 * Checks how a pick is saved into a Favourites list. chooseSlot looks at the first record and
 * decides between starting the list, filling that record and appending; addFavourite changes the
 * list in place and returns the position of the saved record, counted from 1 among the records.
 */
#include "app/logic/favourite_record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "favourite_records.h"

namespace pollora {
namespace {

using nlohmann::json;
using testing::asJson;

// The read result is not asked for, so text that is no list simply arrives as a list without
// records.
Favourites listOf(const char* text) {
  return Favourites::parse(text);
}

const FavouritePick kToto = TotoFavourite{{3, 9, 14, 22, 40, 41}};
const FavouritePick k4d = FourDFavourite{"0007"};

TEST(FavouriteRecord, FreeSlotRule) {
  // The first record is free when used is missing or is the boolean false; with no record the pick
  // is inserted first, and otherwise it is appended.
  struct Case {
    const char* list;
    SaveSlot slot;
  } cases[] = {
      {R"([])", SaveSlot::InsertFirst},
      {R"([{"used":false,"no1":5}])", SaveSlot::FillFirst},
      {R"([{"no1":5}])", SaveSlot::FillFirst},  // no `used`: free
      {R"([{"used":true}])", SaveSlot::Append},
      {R"([{"used":true},{"used":false}])", SaveSlot::Append},  // only the first record counts
      {R"([{"used":"false"}])", SaveSlot::Append},              // odd values never free a record
      {R"([{"used":0}])", SaveSlot::Append},
      {R"([{"used":null}])", SaveSlot::Append},
      {R"([7])", SaveSlot::InsertFirst},               // no record at all
      {R"([7,{"used":false}])", SaveSlot::FillFirst},  // the first record
      {R"({})", SaveSlot::InsertFirst},                // not a list: read as none
  };
  for (const Case& c : cases) EXPECT_EQ(chooseSlot(listOf(c.list)), c.slot) << c.list;
}

TEST(FavouriteRecord, NewRecordsAsTheTableSays) {
  Favourites favourites;
  EXPECT_EQ(addFavourite(favourites, kToto), 1);
  EXPECT_EQ(addFavourite(favourites, k4d), 2);
  // Both new records have an empty draw_no: saving gives no number, and the numbers come when a
  // deletion renumbers the list.
  const json list = asJson(favourites);
  EXPECT_EQ(list, json::parse(R"([
    {"draw_no":"","drawtype":1,"no1":3,"no2":9,"no3":14,"no4":22,"no5":40,"no6":41,
     "no7":"","no8":"","used":true},
    {"draw_no":"","drawtype":2,"no1":"0007","no2":"","no3":"","no4":"","no5":"","no6":"",
     "no7":"","no8":"","used":true}
  ])"));
  // TOTO numbers are JSON numbers, the 4D number a text of four characters.
  EXPECT_TRUE(list[0]["no1"].is_number_integer());
  EXPECT_TRUE(list[1]["no1"].is_string());
}

TEST(FavouriteRecord, FreeSlotFilledInPlaceThenAppend) {
  Favourites favourites = listOf(R"([
    {"used":false,"draw_no":4,"no7":"x","no8":9,"cdate":"2019-01-01","extra":"kept"},
    {"used":true,"drawtype":2,"no1":"1234"}
  ])");
  // Filling the slot writes drawtype, used and the six numbers and removes cdate, while draw_no,
  // no7, no8 and unknown keys stay. The slot is then in use, so the next save is appended as
  // record 3.
  EXPECT_EQ(addFavourite(favourites, kToto), 1);
  ASSERT_EQ(favourites.size(), 2u);
  EXPECT_EQ(asJson(favourites)[0], json::parse(R"(
    {"used":true,"draw_no":4,"no7":"x","no8":9,"extra":"kept","drawtype":1,
     "no1":3,"no2":9,"no3":14,"no4":22,"no5":40,"no6":41})"));
  EXPECT_EQ(addFavourite(favourites, k4d), 3);
  const json list = asJson(favourites);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2]["no1"], "0007");
  EXPECT_EQ(list[1], json::parse(R"({"used":true,"drawtype":2,"no1":"1234"})"));
}

TEST(FavouriteRecord, FourDInAFreeSlotKeepsTheOtherNumbers) {
  Favourites list = listOf(R"([{"no1":1,"no2":2,"no6":6}])");
  // A 4D pick has one number, so no1 is overwritten and the old no2 and no6 remain in the record.
  addFavourite(list, k4d);
  EXPECT_EQ(asJson(list)[0],
            json::parse(R"({"no1":"0007","no2":2,"no6":6,"drawtype":2,"used":true})"));
}

TEST(FavouriteRecord, ASaveKeepsEveryElementThatIsNoRecord) {
  Favourites list = listOf(R"([7,null,{"used":true,"no1":"1111"},"x"])");
  // The returned 2 counts records, although the new one is the fifth element: 7, null and "x" are
  // not counted.
  EXPECT_EQ(addFavourite(list, k4d), 2);
  const json stored = asJson(list);
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[0], 7);
  EXPECT_TRUE(stored[1].is_null());
  EXPECT_EQ(stored[2]["no1"], "1111");
  EXPECT_EQ(stored[3], "x");
  EXPECT_EQ(stored[4]["no1"], "0007");
}

}  // namespace
}  // namespace pollora
