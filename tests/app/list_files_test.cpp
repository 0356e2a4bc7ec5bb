// A list file that a screen reads itself is read again only when the file changed.
#include "app/logic/list_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "app/logic/stored_files.h"
#include "sample_files.h"

namespace pollora::testing {
namespace {

const std::string kOne = R"([{"draw_no":1}])";

TEST(ListFiles, ReadAgainOnlyWhenTheFileChanged) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool readAgain;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, false},
      {"replaced by a download's rename",
       [](const fs::path& p) { ASSERT_TRUE(writeFileAtomically(p, R"([{"draw_no":2}])")); }, true},
      {"the same bytes renamed into place",
       [](const fs::path& p) { ASSERT_TRUE(writeFileAtomically(p, kOne)); }, true},
      {"rewritten in place, same size, another time",
       [](const fs::path& p) {
         // This text is exactly as long as kOne, so the size cannot give the change away. The
         // modification time is then set to 12345 s by hand, because two quick writes could
         // otherwise carry the same time; UTIME_OMIT leaves the access time as it is.
         writeText(p, R"([{"draw_no":3}])");
         const timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       },
       true},
      {"grown in place",
       [](const fs::path& p) { writeText(p, R"([{"draw_no":1},{"draw_no":0}])"); }, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir.path() / "draw_history_type2.json";
    writeText(path, kOne);
    ListFiles files;
    const RecordListPtr first = files.read(path);
    ASSERT_NE(first, nullptr) << c.what;
    c.change(path);
    const RecordListPtr second = files.read(path);
    ASSERT_NE(second, nullptr) << c.what;
    // Compares the two pointers, not what the lists hold: the case that renames the same bytes
    // into place expects a new list although its contents equal the first one's.
    EXPECT_EQ(second != first, c.readAgain) << c.what;
    EXPECT_EQ(second->bytes(), readText(path)) << c.what;
  }
}

// One ListFiles goes through all three states, so a list it read successfully before must not be
// handed out once the text no longer parses or the file is gone.
TEST(ListFiles, AFileThatGoesOrBreaksIsNoList) {
  TempDir dir;
  const fs::path path = dir.path() / "draw_history_type2.json";
  writeText(path, kOne);
  ListFiles files;
  ASSERT_NE(files.read(path), nullptr);
  ASSERT_TRUE(writeFileAtomically(path, "[{"));
  EXPECT_EQ(files.read(path), nullptr);
  fs::remove(path);
  EXPECT_EQ(files.read(path), nullptr);
}

}  // namespace
}  // namespace pollora::testing
