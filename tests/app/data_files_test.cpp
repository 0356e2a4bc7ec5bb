#include "app/data_files.h"

#include <gtest/gtest.h>

#include <set>

namespace pollora {
namespace {

TEST(DataFiles, TheNineFilesAndTheSixDownloadsInTheirOrder) {
  std::vector<std::string> files, downloads;
  for (const DataFile& f : dataFiles()) {
    files.emplace_back(f.file);
    if (!f.path.empty()) downloads.emplace_back(std::string(f.path) + " " + std::string(f.file));
  }
  EXPECT_EQ(
      std::set<std::string>(files.begin(), files.end()),
      (std::set<std::string>{"hotnumber1.json", "coldnumber1.json", "draw_history_type1.json",
                             "draw_history_type2.json", "draw_history_type3.json", "user_fav.json",
                             "hitnumbers.json", "d4statics.json", "toto_hit_retailer.json"}));
  EXPECT_EQ(files.size(), 9u);
  EXPECT_EQ(downloads, (std::vector<std::string>{
                           "/drawvane/4d_draw_list.php? draw_history_type1.json",
                           "/drawvane/toto_draw_list.php? draw_history_type2.json",
                           "/drawvane/sweep_draw_list.php? draw_history_type3.json",
                           "/drawvane/toto_statics.php? hitnumbers.json",
                           "/drawvane/hotnumber.php? hotnumber1.json",
                           "/drawvane/coldnumber.php? coldnumber1.json",
                       }));
}

TEST(DataFiles, EachListHasOneFileAndEveryDownloadAList) {
  const RecordListPtr Lists::*lists[] = {&Lists::draw_history_type1, &Lists::draw_history_type2,
                                         &Lists::draw_history_type3, &Lists::hitnumbers,
                                         &Lists::hotnumber1,         &Lists::coldnumber1,
                                         &Lists::toto_hit_retailer};
  for (auto member : lists) {
    int rows = 0;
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
