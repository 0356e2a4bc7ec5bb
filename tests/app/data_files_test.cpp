/*
 * Checks the table that dataFiles() returns, row by row: file names are unique, a list belongs to
 * exactly one row, and a row with a download path names the list that receives it. The lookup
 * fileOf is checked against that same table, routeOf against rows made by hand. The tests share no
 * state and may run in any order.
 */
#include "app/logic/data_files.h"

#include <gtest/gtest.h>

#include <set>

namespace pollora {
namespace {

// Which files download, in what order, and what start-up reads are pinned by the downloads' and
// the start-up's tests; here only what every row must keep for the table to be read by name.
TEST(DataFiles, FileNamesAreUniqueAndEachListFindsItsOwn) {
  std::set<std::string_view> files;
  for (const DataFile& f : dataFiles()) {
    EXPECT_TRUE(files.insert(f.file).second) << f.file << " twice";
    if (f.member) {
      // If two rows named the same list, fileOf could match just one of their file names, so the
      // other row fails here.
      EXPECT_EQ(fileOf(f.member), f.file);
    }
  }
  EXPECT_TRUE(files.count(kFavouritesFile));
}

TEST(DataFiles, EachListHasOneFileAndEveryDownloadAList) {
  const RecordListPtr Lists::*lists[] = {&Lists::draw_history_type1, &Lists::draw_history_type2,
                                         &Lists::draw_history_type3, &Lists::hitnumbers,
                                         &Lists::hotnumber1,         &Lists::coldnumber1,
                                         &Lists::toto_hit_retailer};
  for (auto member : lists) {
    int rows = 0;
    // The comparison adds 1 or 0, so a list without a row ends at 0 and one with two rows at 2;
    // both fail.
    for (const DataFile& f : dataFiles()) rows += f.member == member;
    EXPECT_EQ(rows, 1);
  }
  for (const DataFile& f : dataFiles()) {
    if (!f.path.empty()) {
      EXPECT_NE(f.member, nullptr) << f.file;
    }
  }
}

TEST(DataFiles, WhatIsReadWhen) {
  struct Case {
    std::string_view file;
    ReadAt read;
  } cases[] = {
      {"hotnumber1.json", ReadAt::StartAndLoading},
      {"coldnumber1.json", ReadAt::StartAndLoading},
      {"draw_history_type1.json", ReadAt::Loading},
      {"toto_hit_retailer.json", ReadAt::Loading},
      {"user_fav.json", ReadAt::Loading},
      {"hitnumbers.json", ReadAt::Never},
      {"d4statics.json", ReadAt::Never},
  };
  for (const Case& c : cases) {
    const DataFile* row = nullptr;
    for (const DataFile& f : dataFiles())
      if (f.file == c.file) row = &f;
    // A name that no row has leaves the pointer null, and the next line dereferences it.
    ASSERT_NE(row, nullptr) << c.file;
    EXPECT_EQ(row->read, c.read) << c.file;
  }
}

TEST(DataFiles, RouteDropsTheTrailingQuestionMark) {
  EXPECT_EQ(routeOf({"/drawvane/hotnumber.php?", "f", nullptr, ReadAt::Never}),
            "/drawvane/hotnumber.php");
  EXPECT_EQ(routeOf({"/plain", "f", nullptr, ReadAt::Never}), "/plain");
}

}  // namespace
}  // namespace pollora
