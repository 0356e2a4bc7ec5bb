// The file operations of the module utility against odd and hostile files.
#include "app/logic/stored_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "sample_files.h"
#include "temp_folder.h"
#include "unreadable_files.h"

namespace pollora::testing {
namespace {

// Gives each test a temporary folder of its own, with an empty documents folder and a resources
// folder holding every default seed. A file in documents therefore exists only if the test, or the
// code under test, put it there.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(documents());
    for (const auto& [name, text] : defaultSeeds()) writeText(resources() / name, text);
  }
  fs::path documents() const { return dir.path() / "documents"; }
  fs::path resources() const { return dir.path() / "resources"; }
  TempDir dir;
};

TEST_F(Files, ASeedIsCopiedOnlyWhereNothingIsThere) {
  // Missing: seeded. Readable: kept, even when it differs from the seed.
  EXPECT_TRUE(setup_FILE(documents(), resources(), "user_fav.json").seeded);
  // "[]" is the default seed for the favourites. The same name is then filled with other text, to
  // tell a kept file from one seeded again.
  EXPECT_EQ(readText(documents() / "user_fav.json"), "[]");
  writeText(documents() / "user_fav.json", kFavourites);
  const SeedResult kept = setup_FILE(documents(), resources(), "user_fav.json");
  EXPECT_FALSE(kept.seeded);
  // `before` is the state found on entry. Together with `seeded` it lets a caller tell a kept file
  // from one that could not be read, as `seeded` is false for both.
  EXPECT_EQ(kept.before, FileState::Readable);
  EXPECT_EQ(readText(documents() / "user_fav.json"), kFavourites);

  for (const Unreadable& u : unreadableFiles()) {
    const fs::path p = documents() / "draw_history_type1.json";
    // The previous kind may have left something other than a plain file, so the name is cleared
    // whole before the next is made. On the first pass nothing is there, which remove_all accepts.
    fs::remove_all(p);
    u.make(p);
    const std::string before = describe(p);
    const SeedResult r = setup_FILE(documents(), resources(), "draw_history_type1.json");
    EXPECT_FALSE(r.seeded) << u.what;
    EXPECT_EQ(r.before, FileState::Unreadable) << u.what;
    // An unreadable file has to come with a reason in words.
    EXPECT_NE(r.reason, "") << u.what;
    EXPECT_EQ(describe(p), before) << u.what;
  }
}

// With no descriptor left, open() fails although the file exists. Taken for a missing file, it
// would be seeded and the favourites lost to "[]".
TEST_F(Files, NoFreeFileDescriptorIsNoMissingFile) {
  writeText(documents() / "user_fav.json", kFavourites);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again, and
  // 32 keeps the loop that uses up the descriptors short.
  low.rlim_cur = 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  const SeedResult r = setup_FILE(documents(), resources(), "user_fav.json");
  // The descriptors are given back and the limit restored before any check, because readText needs
  // a descriptor itself.
  for (int fd : taken) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(r.before, FileState::Unreadable);
  EXPECT_FALSE(r.seeded);
  EXPECT_EQ(readText(documents() / "user_fav.json"), kFavourites);
}

TEST_F(Files, OnlyRegularFilesAreReadAndNeverWithoutEnd) {
  for (const Unreadable& u : unreadableFiles()) {
    const fs::path p = documents() / "x.json";
    fs::remove_all(p);
    u.make(p);
    const StoredFile f = readStoredFile(p);
    EXPECT_EQ(f.state, FileState::Unreadable) << u.what;
    // No part of the content is handed out with the state, so a caller that looks only at the
    // bytes gets no half-read text.
    EXPECT_EQ(f.bytes, "") << u.what;
    EXPECT_FALSE(jsonFile("x.json", documents()).has_value()) << u.what;
  }
  // Missing is a state apart from Unreadable, and setup_FILE depends on the difference: the first
  // is seeded, the second left alone.
  EXPECT_EQ(readStoredFile(documents() / "absent.json").state, FileState::Missing);
  // A link to a regular file is followed.
  writeText(documents() / "real.json", "[1]");
  fs::create_symlink(documents() / "real.json", documents() / "link.json");
  EXPECT_EQ(jsonFile("link.json", documents()), "[1]");
}

TEST_F(Files, AnUnreadableFavouritesFileIsNeverSavedOver) {
  for (const Unreadable& u : unreadableFiles()) {
    const fs::path p = documents() / "user_fav.json";
    fs::remove_all(p);
    u.make(p);
    const std::string before = describe(p);
    // The text to save is good, so the refusal comes from what stands at the target. It has to
    // leave no temporary file behind either.
    EXPECT_FALSE(savedata(Favourites::parse(kFavourites), "user_fav.json", documents())) << u.what;
    EXPECT_EQ(describe(p), before) << u.what;
    EXPECT_EQ(testsupport::namesStartingWith(documents(), temporaryFor(p).filename().string()),
              std::vector<std::string>{})
        << u.what;
  }
}

// Whatever holds a temporary name (a killed write's leftover, a folder, a FIFO, a planted link)
// blocks no write and is never followed; the write uses a name of its own.
TEST_F(Files, ATemporaryNameTakenByAnythingBlocksNoWrite) {
  // Stands outside the documents folder as the target of a planted link. A write that followed the
  // link would change its text, which is checked after all the kinds.
  const fs::path victim = dir.path() / "victim.txt";
  writeText(victim, "keep me");
  const std::pair<const char*, std::function<void(const fs::path&)>> kinds[] = {
      {"a leftover", [](const fs::path& p) { writeText(p, "[half"); }},
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         writeText(p / "inside", "x");
       }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }},
  };
  // Each kind would stop a careless write in its own way: the folder is not empty, so a plain
  // remove fails on it; opening a FIFO for writing waits for a reader; and every write to
  // /dev/full fails for lack of space.
  for (const auto& [what, make] : kinds) {
    for (const char* name : {"user_fav.json", "draw_history_type1.json"}) {
      const fs::path target = documents() / name;
      const std::string stem = temporaryFor(target).string();
      // The old fixed name, and the first names a count in this process would give.
      std::vector<fs::path> taken = {stem};
      // Makes four taken names in all. For process 4242 they are the stem itself and the stem
      // followed by "-4242-0", "-4242-1" and "-4242-2", so the write has to go on past several
      // names in use.
      for (int k = 0; k < 3; ++k)
        taken.push_back(stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(k));
      for (const fs::path& t : taken) make(t);
      // The list holds the four taken names. Finding the same list after the write shows both that
      // none was removed and that the write's own temporary file is gone.
      const auto before =
          testsupport::namesStartingWith(documents(), temporaryFor(target).filename().string());
      EXPECT_TRUE(writeFileAtomically(target, "[1]")) << what << " " << name;
      EXPECT_EQ(readText(target), "[1]") << what << " " << name;
      EXPECT_EQ(
          testsupport::namesStartingWith(documents(), temporaryFor(target).filename().string()),
          before)
          << what << " " << name << ": what was there stays, and nothing is added";
      // remove_all deletes a symbolic link itself and not what it points to, so the victim file
      // and /dev/full are untouched by the clean-up.
      for (const fs::path& t : taken) fs::remove_all(t);
      fs::remove(target);
    }
  }
  EXPECT_EQ(readText(victim), "keep me");
}

// A write replaces only a regular file, also where a link leads: anything else fails the write
// and stays, the link with it.
TEST_F(Files, AWriteReplacesOnlyARegularFile) {
  // The far end of the links. Each kind that needs something there makes it anew, so it is removed
  // after every pass; a FIFO left over would make the next create_directory fail.
  const fs::path elsewhere = dir.path() / "elsewhere";
  const std::pair<const char*, std::function<void(const fs::path&)>> kinds[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a link to a FIFO",
       [&](const fs::path& p) {
         ASSERT_EQ(::mkfifo(elsewhere.c_str(), 0644), 0);
         fs::create_symlink(elsewhere, p);
       }},
      {"a link to a folder",
       [&](const fs::path& p) {
         fs::create_directory(elsewhere);
         fs::create_symlink(elsewhere, p);
       }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); }},
  };
  for (const auto& [what, make] : kinds) {
    const fs::path target = documents() / "draw_history_type1.json";
    make(target);
    // Both ends are recorded, also where `elsewhere` does not exist: for the link to nothing, the
    // second check shows that the write did not create the target.
    const std::string before = describe(target), beyond = describe(elsewhere);
    EXPECT_FALSE(writeFileAtomically(target, "[1]")) << what;
    EXPECT_EQ(describe(target), before) << what;
    EXPECT_EQ(describe(elsewhere), beyond) << what;
    // Temporary names begin with a dot, so an empty list means that the failed write left none.
    EXPECT_EQ(testsupport::namesStartingWith(documents(), "."), std::vector<std::string>{}) << what;
    fs::remove_all(target);
    fs::remove_all(elsewhere);
  }
  writeText(elsewhere, "[0]");
  // The one link a write goes through. The new text has to land in the file it leads to while the
  // link stays a link; renaming a temporary file onto the link's own name would put a regular file
  // in its place.
  fs::create_symlink(elsewhere, documents() / "user_fav.json");
  EXPECT_TRUE(writeFileAtomically(documents() / "user_fav.json", "[2]"));
  EXPECT_TRUE(fs::is_symlink(documents() / "user_fav.json"));
  EXPECT_EQ(readText(elsewhere), "[2]");
}

TEST_F(Files, CreatingOnlyWhereNothingIs) {
  const fs::path target = documents() / "user_fav.json";
  writeText(target, "[2]");
  // With CreateOnly an existing file counts as failure, even one that an ordinary write could
  // replace, and its text stays.
  EXPECT_FALSE(writeFileAtomically(target, "[3]", WriteMode::CreateOnly));
  EXPECT_EQ(readText(target), "[2]");
  EXPECT_TRUE(writeFileAtomically(documents() / "new.json", "[4]", WriteMode::CreateOnly));
  EXPECT_EQ(readText(documents() / "new.json"), "[4]");
  EXPECT_EQ(testsupport::namesStartingWith(documents(), "."), std::vector<std::string>{});
}

TEST_F(Files, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
  for (const char* name : {"user_fav.json", "draw_history_type1.json", "hitnumbers.json"}) {
    writeText(temporaryFor(documents() / name), "[half");
    // Leftovers come in two shapes, for example ".user_fav.json.tmp" and
    // ".user_fav.json.tmp-4242-7". The number in the second is that of some other process, so
    // removal cannot depend on the running one's.
    writeText(temporaryFor(documents() / name).string() + "-4242-7", "[half");
  }
  // A link under a leftover's name is removed as a name, without reading through it: /dev/zero
  // never comes to an end.
  fs::create_symlink("/dev/zero", temporaryFor(documents() / "d4statics.json"));
  fs::create_symlink("/dev/zero", temporaryFor(documents() / "d4statics.json").string() + "-1-1");
  // A folder is nothing a write of the app leaves: it stays, and blocks nothing.
  fs::create_directory(temporaryFor(documents() / "hotnumber1.json").string() + "-1-1");
  // Shaped like a temporary name, but "notes" is no file of the app. The shape alone must not be
  // enough for removal.
  writeText(documents() / ".notes.tmp", "mine");
  writeText(documents() / ".notes.tmp-1-1", "mine");
  writeText(documents() / "user_fav.json", kFavourites);
  writeText(documents() / "user_fav.json.unreadable-20261224-101010", "{");
  removeLeftovers(documents());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(documents()))
    left.push_back(e.path().filename().string());
  // A directory iterator gives its entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".hotnumber1.json.tmp-1-1", ".notes.tmp",
                                            ".notes.tmp-1-1", "user_fav.json",
                                            "user_fav.json.unreadable-20261224-101010"}));
}

TEST(AtomicWrite, ReplacesTheFileWhole) {
  TempDir d;
  const auto path = d.path() / "user_fav.json";
  writeText(path, "[1]");
  EXPECT_TRUE(writeFileAtomically(path, "[2,3]"));
  EXPECT_EQ(readText(path), "[2,3]");
  // One entry in the folder means that no temporary file remains beside the new one.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFile) {
  TempDir d;
  const auto path = d.path() / "user_fav.json";
  const std::string old = R"([{"drawtype":1,"no1":3,"used":true}])";
  writeText(path, old);
  // A file size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // The text has 4096 bytes and the limit is 64, so the write can begin but not finish. SIGXFSZ is
  // ignored above because its default action would end the test process; ignored, it lets the
  // write return an error instead.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = writeFileAtomically(path, std::string(4096, 'x'));
  // Restored straight after the write, so that nothing else this process writes runs into the
  // limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(readText(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
  // A folder that does not exist: nothing is written, nothing is created.
  EXPECT_FALSE(writeFileAtomically(d.path() / "missing" / "x.json", "[]"));
  EXPECT_FALSE(fs::exists(d.path() / "missing"));
}

// The file is absent at first, so saving has to create it. "0007" is text and must keep its
// leading zeros, and the entry has no "used" field, which must not be added on the way through
// Favourites.
TEST(Savedata, WritesTheFavouritesWhateverTheName) {
  TempDir d;
  const nlohmann::json favs = nlohmann::json::array({{{"drawtype", 2}, {"no1", "0007"}}});
  EXPECT_TRUE(savedata(Favourites::parse(favs.dump()), "other.json", d.path()));
  EXPECT_EQ(nlohmann::json::parse(readText(d.path() / "other.json")), favs);
}

TEST(Utility, JsonFile) {
  TempDir d;
  // An absent file gives no value at all, which differs from a file whose text is an empty list.
  EXPECT_FALSE(jsonFile("absent.json", d.path()).has_value());
  writeText(d.path() / "a.json", "[]");
  EXPECT_EQ(jsonFile("a.json", d.path()), "[]");
}

}  // namespace
}  // namespace pollora::testing
