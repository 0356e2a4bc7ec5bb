/*
 * Checks how a change to the favourites is carried over to a list that may have altered since the
 * user saw it. Records are compared by content, a deletion looks for its record by text with the
 * old place as a hint, and changeFavourites reads the file, applies the edit and writes the
 * outcome. The tests follow that order, from two record texts, through a list in memory, to a file
 * on disk.
 */
#include "app/logic/favourite_edit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace pollora {
namespace {

// The no1 texts in list order, enough to tell which records are left and where. Places run from 1
// to size().
std::vector<std::string> numbers(const Favourites& f) {
  std::vector<std::string> out;
  for (int i = 1; i <= static_cast<int>(f.size()); ++i) out.push_back(f.at(i)->display("no1"));
  return out;
}

TEST(FavouriteEdit, TheSameFavouriteWhateverItsPlaceAndUse) {
  struct Case {
    const char* a;
    const char* b;
    // draw_no and used may differ or be missing without making two records different. Any other
    // difference counts, such as an extra cdate, and so does the JSON type: 1 is not "1".
    bool same;
  } cases[] = {
      {R"({"drawtype":2,"no1":"1111","draw_no":"","used":true})",
       R"({"drawtype":2,"no1":"1111","draw_no":3,"used":true})", true},
      {R"({"drawtype":2,"no1":"1111","used":false})", R"({"drawtype":2,"no1":"1111"})", true},
      {R"({"drawtype":2,"no1":"1111"})", R"({"drawtype":2,"no1":"1112"})", false},
      {R"({"drawtype":2,"no1":"1111","cdate":"x"})", R"({"drawtype":2,"no1":"1111"})", false},
      {R"({"drawtype":1,"no1":1})", R"({"drawtype":1,"no1":"1"})", false},
  };
  for (const Case& k : cases) EXPECT_EQ(sameFavourite(k.a, k.b), k.same) << k.a << " " << k.b;
}

TEST(FavouriteEdit, ADeletionFindsItsRecordWhereverItMovedAndTheNearestTwin) {
  const std::string one = R"({"drawtype":2,"no1":"1111","draw_no":"","used":true})";
  const std::string two = R"({"drawtype":2,"no1":"2222","draw_no":"","used":true})";
  const std::string three = R"({"drawtype":2,"no1":"3333","draw_no":"","used":true})";
  // The deletion holds the place and the text the record had when it was chosen. An after without
  // a value means that no record matched, which is distinct from a list left empty.
  struct Case {
    const char* what;
    std::string file;  // the list as kept now
    FavouriteDeletion deletion;
    std::optional<std::vector<std::string>> after;
  } cases[] = {
      {"in place", "[" + one + "," + two + "," + three + "]", {3, three}, {{"1111", "2222"}}},
      // Another tab deleted the first: what is kept was renumbered.
      {"moved up and renumbered",
       Favourites::parse("[" + one + "," + two + "," + three + "]").without(1)->text(),
       {3, three},
       {{"2222"}}},
      {"moved down",
       "[" + two + "," + one + "," + two + "," + three + "]",
       {1, one},
       {{"2222", "2222", "3333"}}},
      {"the twin nearest its place, last",
       "[" + one + "," + two + "," + one + "]",
       {3, one},
       {{"1111", "2222"}}},
      {"the twin nearest its place, first",
       "[" + one + "," + two + "," + one + "]",
       {1, one},
       {{"2222", "1111"}}},
      {"gone", "[" + one + "," + two + "]", {3, three}, std::nullopt},
      {"an empty list", "[]", {1, one}, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto after = applyEdit(Favourites::parse(k.file), k.deletion);
    // Must stop the test on a mismatch, since the block below dereferences both optionals on the
    // strength of after alone.
    ASSERT_EQ(after.has_value(), k.after.has_value());
    if (after) {
      EXPECT_EQ(numbers(*after), *k.after);
    }
  }
}

TEST(FavouriteEdit, AChangeStartsFromTheFileAsItIsNow) {
  testsupport::TempFolder dir;
  const auto path = dir.path() / "user_fav.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // change reads it.
  std::ofstream(path) << R"([{"drawtype":2,"no1":"5555","used":true},"kept"])";
  const FavouritesChange c =
      changeFavourites(path, FavouritePick{FourDFavourite{"1234"}}, PriorFile::Ours);
  EXPECT_TRUE(c.stored());
  EXPECT_TRUE(c.written);
  // The bare text "kept" is no record, so it has no place in the list, yet the file must still
  // hold it after the write.
  EXPECT_EQ(numbers(c.list), (std::vector<std::string>{"5555", "1234"}));
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("\"kept\""), std::string::npos) << text;
  // The list handed back is exactly what was written, so a caller can go on with it without
  // reading the file again.
  EXPECT_EQ(c.list.text(), text);

  // A deletion of what is no longer there writes nothing and gives the list as it is.
  const FavouritesChange gone = changeFavourites(
      path, FavouriteDeletion{1, R"({"drawtype":2,"no1":"9999","used":true})"}, PriorFile::Ours);
  // Having nothing to write counts as success: stored() is true while written is false.
  EXPECT_TRUE(gone.stored());
  EXPECT_FALSE(gone.written);
  EXPECT_EQ(numbers(gone.list), (std::vector<std::string>{"5555", "1234"}));

  // A file that cannot be read is never written over.
  const auto folder = dir.path() / "a_folder.json";
  // A folder cannot be read as a file even by root, whom permission bits would not stop.
  std::filesystem::create_directory(folder);
  const FavouritesChange refused =
      changeFavourites(folder, FavouritePick{FourDFavourite{"1234"}}, PriorFile::Ours);
  EXPECT_EQ(refused.result, FavouritesStore::Refused);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace pollora
