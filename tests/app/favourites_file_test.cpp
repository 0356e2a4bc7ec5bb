// Favourites files that other versions, editors or a restored backup leave behind: a save on the
// checking screen and a deletion on the favourites screen keep every element the file held, or
// keep the file's bytes whole beside the new one, or leave a file that cannot be opened alone.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/logic/stored_files.h"
#include "app_harness.h"
#include "build_settings.h"
#include "display_tree.h"
#include "pollora/engine/widgets/table_view.h"
#include "temp_folder.h"

namespace pollora::testing {
namespace {

using nlohmann::json;

const std::string kRecord = R"({"drawtype":2,"no1":"1111","used":true})";
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

enum class Outcome {
  Kept,        // the same file holds every earlier element and the change
  KeptBeside,  // the earlier bytes are kept whole beside a file holding only the new pick
  Untouched,   // the file is left as it is, and the save says it was not stored
};

struct OddFile {
  const char* what;
  std::function<void(const fs::path& fav, const fs::path& folder)> make;
  Outcome outcome;
  int rows;                       // favourites listed
  std::vector<std::string> kept;  // texts the file holds after the save and after the deletion
};

std::function<void(const fs::path&, const fs::path&)> holding(std::string text) {
  return [text](const fs::path& fav, const fs::path&) { writeText(fav, text); };
}
std::function<void(const fs::path&, const fs::path&)> linkTo(std::string text) {
  return [text](const fs::path& fav, const fs::path& folder) {
    writeText(folder / "elsewhere.json", text);
    fs::create_symlink(folder / "elsewhere.json", fav);
  };
}

std::vector<OddFile> oddFiles() {
  return {
      {"elements that are no record",
       holding("[" + kRecord + R"(,null,"a text",42,[1,[2]],{"drawtype":1,"no1":3,"note":"x"}])"),
       Outcome::Kept,
       2,
       {"null", R"("a text")", "42", "[1,[2]]", R"("note":"x")"}},
      {"numbers too big for 64 bits and for a double",
       holding("[" + kRecord +
               R"(,{"drawtype":2,"no1":"2222","c":123456789012345678901234567890,"x":-1E400}])"),
       Outcome::Kept,
       2,
       {"123456789012345678901234567890", "-1E400", R"("no1":"2222")"}},
      {"nesting a hundred thousand levels deep",
       holding("[" + kRecord + "," + kDeep + "]"),
       Outcome::Kept,
       1,
       {kDeep}},
      {"a link to a file of favourites",
       linkTo("[" + kRecord + R"(,"seven",)" + kRecord + "]"),
       Outcome::Kept,
       2,
       {R"("seven")"}},
      {"a list wrapped in an object",
       holding(R"({"favourites":[)" + kRecord + "]}"),
       Outcome::KeptBeside,
       0,
       {}},
      {"a byte that is not UTF-8",
       holding(R"([{"drawtype":2,"no1":"11)"
               "\xFF"
               R"(1"}])"),
       Outcome::KeptBeside,
       0,
       {}},
      {"a list cut short", holding("[" + kRecord + ",[[[["), Outcome::KeptBeside, 0, {}},
      {"a link to a file that is no list", linkTo("{" + kRecord), Outcome::KeptBeside, 0, {}},
      {"empty", holding(""), Outcome::Kept, 0, {}},
      {"only blanks", holding(" \n\t\n"), Outcome::Kept, 0, {}},
      {"a folder",
       [](const fs::path& fav, const fs::path&) { fs::create_directory(fav); },
       Outcome::Untouched,
       0,
       {}},
      {"a FIFO",
       [](const fs::path& fav, const fs::path&) { ASSERT_EQ(::mkfifo(fav.c_str(), 0644), 0); },
       Outcome::Untouched,
       0,
       {}},
      {"a link to nothing",
       [](const fs::path& fav, const fs::path& folder) {
         fs::create_symlink(folder / "gone.json", fav);
       },
       Outcome::Untouched,
       0,
       {}},
  };
}

// What is at `p`, whatever it is: its type, and a regular file's bytes.
std::string describe(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  return "file: " + readText(p);
}

struct OddFavourites {
  explicit OddFavourites(const OddFile& f) {
    f.make(fav(), h.dir.path());
    // What the favourites file is, read where a link leads.
    real = fs::is_symlink(fav()) ? fs::path(h.dir.path() / "elsewhere.json") : fav();
    before = describe(fav());
    bytes = fs::is_regular_file(real) ? readText(real) : "";
    h.startAndLoad();
  }
  fs::path fav() const { return h.documents() / "user_fav.json"; }
  // The kept copies of an unreadable file beside `real`.
  std::vector<std::string> keptBeside() const {
    return testsupport::namesStartingWith(real.parent_path(),
                                          real.filename().string() + ".unreadable-");
  }
  std::string alert() {
    pollora::engine::Text* message = h.text("dialog_message");
    if (!message) return "";
    std::string text = message->text();
    h.tap(*h.find("dialog_button"));
    return text;
  }
  // A 4D pick saved on the checking screen; the message it shows.
  std::string save(const char* digits) {
    h.open("scr_checking_draw");
    h.tap(*h.find("btn_4d"));
    for (int p = 1; p <= 4; ++p)
      h.tap(*h.find("digit_" + std::to_string(p) + "_" + std::string(1, digits[p - 1])));
    h.tap(*h.find("btn_save"));
    return alert();
  }
  pollora::engine::TableView& list() {
    h.open("scr_favourite");
    auto* t = dynamic_cast<pollora::engine::TableView*>(h.find("list_fav"));
    EXPECT_NE(t, nullptr);
    t->update();
    return *t;
  }
  void deleteFirst() {
    pollora::engine::TableView& t = list();
    h.tap(*findInside(*t.row(1), "btn_delete"));
  }

  AppHarness h;
  fs::path real;
  std::string before, bytes;
};

TEST(FavouritesFile, ASaveKeepsWhatAnOddFileHeld) {
  for (const OddFile& f : oddFiles()) {
    SCOPED_TRACE(f.what);
    OddFavourites o(f);
    EXPECT_EQ(o.list().numRows(), f.rows);
    const std::string message = o.save("0042");
    switch (f.outcome) {
      case Outcome::Kept: {
        EXPECT_EQ(message, "My Favorite Number Saved!");
        const std::string now = readText(o.real);
        for (const std::string& text : f.kept)
          EXPECT_NE(now.find(text), std::string::npos) << text.substr(0, 40);
        EXPECT_NE(now.find(R"("no1":"0042")"), std::string::npos);
        EXPECT_EQ(o.keptBeside(), std::vector<std::string>{}) << "nothing needed keeping";
        EXPECT_EQ(o.list().numRows(), f.rows + 1);
        break;
      }
      case Outcome::KeptBeside: {
        EXPECT_EQ(message, "My Favorite Number Saved!");
        const auto kept = o.keptBeside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readText(o.real.parent_path() / kept[0]), o.bytes) << "the bytes whole";
        const json now = json::parse(readText(o.real));
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0]["no1"], "0042");
        // The file is the app's own now: the next save keeps nothing more.
        EXPECT_EQ(o.save("0043"), "My Favorite Number Saved!");
        EXPECT_EQ(o.keptBeside(), kept);
        EXPECT_EQ(json::parse(readText(o.real)).size(), 2u);
        break;
      }
      case Outcome::Untouched:
        EXPECT_EQ(message, o.h.context().text(FaultKey::FavouriteNotSaved));
        EXPECT_EQ(describe(o.fav()), o.before);
        EXPECT_EQ(o.keptBeside(), std::vector<std::string>{});
        break;
    }
    // A link stays a link, whatever became of its file.
    if (o.before.starts_with("link")) {
      EXPECT_TRUE(fs::is_symlink(o.fav()));
    }
  }
}

TEST(FavouritesFile, ADeletionKeepsWhatAnOddFileHeld) {
  for (const OddFile& f : oddFiles()) {
    if (f.rows == 0) continue;
    SCOPED_TRACE(f.what);
    OddFavourites o(f);
    o.deleteFirst();
    EXPECT_EQ(o.h.find("alert_window"), nullptr) << "no message";
    const std::string now = readText(o.real);
    for (const std::string& text : f.kept)
      EXPECT_NE(now.find(text), std::string::npos) << text.substr(0, 40);
    EXPECT_EQ(o.list().numRows(), f.rows - 1);
    EXPECT_EQ(o.keptBeside(), std::vector<std::string>{});
    if (o.before.starts_with("link")) {
      EXPECT_TRUE(fs::is_symlink(o.fav()));
    }
    // Read again at the next start, the file gives the same list.
    AppHarness again;
    fs::create_directories(again.documents());
    writeText(again.documents() / "user_fav.json", now);
    again.startAndLoad();
    EXPECT_EQ(again.context().lists.favourite_draw.text(), now);
  }
}

// A file that could not be read at start holds favourites the run never saw, even once it can
// be read: the first save keeps its bytes whole beside it before its change is written.
TEST(FavouritesFile, AFileUnreadableAtStartIsKeptBesideWhenReadableAtTheSave) {
  const std::string three = "[" + kRecord + "," + R"({"drawtype":2,"no1":"2222","used":true})" +
                            "," + R"({"drawtype":1,"no1":3,"no2":9,"used":true})" + "]";
  struct Case {
    const char* what;
    std::function<void(const fs::path&fav, const fs::path&elsewhere)> unreadable, readable;
  };
  std::vector<Case> cases = {
      {"a link to nothing, then to a file",
       [](const fs::path& fav, const fs::path& e) { fs::create_symlink(e, fav); },
       [&](const fs::path&, const fs::path& e) { writeText(e, three); }},
      {"a file over the cap, then cut back",
       [&](const fs::path& fav, const fs::path&) {
         writeText(fav, three);
         fs::resize_file(fav, static_cast<uintmax_t>(settings::kMaxListBytes) + 1);
       },
       [&](const fs::path& fav, const fs::path&) { fs::resize_file(fav, three.size()); }},
  };
  // Permissions do not stop root.
  if (::geteuid() != 0)
    cases.push_back({"a file without read permission",
                     [&](const fs::path& fav, const fs::path&) {
                       writeText(fav, three);
                       fs::permissions(fav, fs::perms::none);
                     },
                     [](const fs::path& fav, const fs::path&) {
                       fs::permissions(fav, fs::perms::owner_read | fs::perms::owner_write);
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness h;
    const fs::path fav = h.documents() / "user_fav.json";
    const fs::path elsewhere = h.dir.path() / "elsewhere.json";
    c.unreadable(fav, elsewhere);
    h.startAndLoad();
    EXPECT_TRUE(h.context().lists.favourite_draw.empty()) << "the seed's, for this run";
    c.readable(fav, elsewhere);
    const fs::path real = fs::is_symlink(fav) ? elsewhere : fav;
    ASSERT_EQ(readText(real), three);

    h.open("scr_checking_draw");
    h.tap(*h.find("btn_4d"));
    for (int p = 1; p <= 4; ++p) h.tap(*h.find("digit_" + std::to_string(p) + "_0"));
    h.tap(*h.find("btn_save"));
    pollora::engine::Text* message = h.text("dialog_message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "My Favorite Number Saved!");
    h.tap(*h.find("dialog_button"));

    const auto kept = testsupport::namesStartingWith(real.parent_path(),
                                                     real.filename().string() + ".unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readText(real.parent_path() / kept[0]), three) << "the three favourites, whole";
    // The save is one change to the file as it reads now: its three favourites and the new one.
    const json now = json::parse(readText(real));
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[3]["no1"], "0000");
    EXPECT_EQ(json(std::vector<json>(now.begin(), now.begin() + 3)), json::parse(three));
    EXPECT_EQ(fs::is_symlink(fav), real != fav);
  }
}

// Folders left at a temporary file's old names, the fixed one and those a count would give,
// block none of the writes that once went there.
TEST(FavouritesFile, AFolderAtATemporaryNameBlocksNoWrite) {
  OddFavourites o({"a plain list", holding("[" + kRecord + "]"), Outcome::Kept, 1, {}});
  for (const char* name : {"user_fav.json", "draw_history_type1.json"}) {
    const fs::path stem = temporaryFor(o.h.documents() / name);
    fs::create_directories(stem / "inside");
    for (int n = 0; n < 200; ++n)
      fs::create_directories(stem.string() + "-" + std::to_string(::getpid()) + "-" +
                             std::to_string(n));
  }
  EXPECT_EQ(o.save("0042"), "My Favorite Number Saved!");
  EXPECT_EQ(json::parse(readText(o.fav())).size(), 2u);
  o.deleteFirst();
  EXPECT_EQ(json::parse(readText(o.fav())).size(), 1u);
  EXPECT_TRUE(fs::is_directory(temporaryFor(o.fav()) / "inside")) << "not ours to remove";
}

}  // namespace
}  // namespace pollora::testing
