#include "app/favourite_list.h"

#include <gtest/gtest.h>

#include "favourite_records.h"

namespace pollora {
namespace {

using nlohmann::json;

using testing::fourDFavourite;
using testing::totoFavourite;

// The record with some fields changed.
json with(json record, const json& changes) {
  record.update(changes);
  return record;
}

TEST(FavouriteList, DeletionRenumbersAndKeepsEveryOtherField) {
  json withDate = totoFavourite({1, 2, 3, 4, 5, 6});
  withDate["cdate"] = "2026-12-01";
  withDate["note"] = {{"kept", true}};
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
  };
  for (const auto& c : cases) {
    const auto stored = favouritesAfterDeletion(c.list, c.position);
    ASSERT_TRUE(stored.has_value()) << c.what;
    EXPECT_EQ(*stored, c.stored) << c.what << "\n" << stored->dump();
  }
}

TEST(FavouriteList, DeletionOutsideTheListDeletesNothing) {
  const json two = json::array({fourDFavourite("1111"), fourDFavourite("2222")});
  for (int position : {0, -1, 3, 1000}) EXPECT_FALSE(favouritesAfterDeletion(two, position));
  EXPECT_FALSE(favouritesAfterDeletion(json::array(), 1));
  EXPECT_FALSE(favouritesAfterDeletion(json::object(), 1));
}

TEST(FavouriteList, OnlyDrawtypeOneIsToto) {
  const std::pair<json, FavouriteGame> cases[] = {
      {{{"drawtype", 1}}, FavouriteGame::Toto},
      {{{"drawtype", 1.0}}, FavouriteGame::Toto},
      {{{"drawtype", 2}}, FavouriteGame::FourD},
      {{{"drawtype", 7}}, FavouriteGame::FourD},
      {{{"drawtype", "1"}}, FavouriteGame::FourD},
      {json::object(), FavouriteGame::FourD},
      {json(), FavouriteGame::FourD},
  };
  for (const auto& [record, game] : cases) EXPECT_EQ(favouriteGame(record), game) << record;
}

TEST(FavouriteList, FavouriteAtCountsFromOne) {
  const json two = json::array({fourDFavourite("1111"), fourDFavourite("2222")});
  EXPECT_EQ(favouriteAt(two, 1)["no1"], "1111");
  EXPECT_EQ(favouriteAt(two, 2)["no1"], "2222");
  EXPECT_TRUE(favouriteAt(two, 0).is_null());
  EXPECT_TRUE(favouriteAt(two, 3).is_null());
}

TEST(FavouriteList, NumberSetTakesNoOneToSixAsNumbers) {
  auto members = [](const json& fav) {
    std::vector<int> out;
    const auto set = favouriteNumberSet(fav);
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
  json odd = totoFavourite({0, 46, -1, 45, 9, 9});
  odd["no1"] = 7.5;

  EXPECT_EQ(members(totoFavourite({1, 2, 3, 4, 5, 6})), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(members(extra), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "no7, no8 take no part";
  EXPECT_EQ(members(texts), (std::vector<int>{1, 4, 5, 6})) << "a text is no saved number";
  EXPECT_EQ(members(odd), (std::vector<int>{9, 45})) << "outside 1..45 or not whole";
  EXPECT_EQ(members(json::object()), std::vector<int>{});
  EXPECT_EQ(members(json()), std::vector<int>{});
}

}  // namespace
}  // namespace pollora
