#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "app/logic/stored_files.h"
#include "app/scene_play.h"
#include "app_harness.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "temp_folder.h"

namespace pollora::testing {
namespace {

using pollora::engine::platform::HttpResponse;
using pollora::services::AdEvent;
using pollora::services::AdKind;

// The expected addresses are built on this, so it must equal the base address the harness gives
// the app.
const std::string kBase = "http://results.test";

// The second field marks a transport failure: the failure cases below set it to true with status
// 0, while a good answer has false and 200.
HttpResponse ok(std::string body) {
  return {"", false, 200, std::move(body)};
}

TEST(Downloads, FiresTheSixRequestsInOrder) {
  AppHarness h;
  h.start();
  // The whole vector is compared, so an extra, missing or reordered request fails.
  EXPECT_EQ(h.platform.http.requests,
            (std::vector<std::string>{
                kBase + "/drawvane/4d_draw_list.php?", kBase + "/drawvane/toto_draw_list.php?",
                kBase + "/drawvane/sweep_draw_list.php?", kBase + "/drawvane/toto_statics.php?",
                kBase + "/drawvane/hotnumber.php?", kBase + "/drawvane/coldnumber.php?"}));
}

TEST(Downloads, ReadsTheStoredFilesButNotTheHitNumbers) {
  AppHarness h;
  h.start();
  // The lists are read on the worker once the first frame is on screen: not before it.
  h.wait(0);
  EXPECT_EQ(h.context().lists.draw_history_type1->size(), 0u);
  h.wait(2 * pollora::engine::Runtime::kFrameMs);
  auto& t = h.context().lists;
  EXPECT_EQ(t.draw_history_type1->size(), 1u);
  EXPECT_EQ(t.draw_history_type2->size(), 1u);
  EXPECT_EQ(t.draw_history_type3->size(), 1u);
  EXPECT_EQ(t.toto_hit_retailer->size(), 1u);
  EXPECT_EQ(t.hitnumbers->size(), 0u);
  EXPECT_TRUE(t.favourite_draw.empty());
}

TEST(Downloads, SuccessReplacesEachTableAndItsFile) {
  AppHarness h;
  h.start();
  const std::string toto = nlohmann::json::array({totoDraw(4002, {1, 2, 3, 4, 5, 6, 7}),
                                                  totoDraw(4001, {8, 9, 10, 11, 12, 13, 14})})
                               .dump();
  const std::string fourD = nlohmann::json::array({fourDDraw("5102", "0001", "0002", "0003"),
                                                   fourDDraw("5101", "1001", "1002", "1003")})
                                .dump();
  const std::string sweep = nlohmann::json::array({sweepDraw("3102"), sweepDraw("3101")}).dump();
  // The argument of stats shows up in the first record: stats(2) displays "2" and stats(40)
  // displays "40" below, which tells the hot list from the cold one if the two were swapped.
  const std::string hits = stats(20).dump(), hot = stats(2).dump(), cold = stats(40).dump();
  // Answers may come in any order, and before the stored lists were read: they are applied
  // after them all the same.
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/coldnumber.php?", ok(cold)));
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_draw_list.php?", ok(toto)));
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", ok(fourD)));
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/sweep_draw_list.php?", ok(sweep)));
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_statics.php?", ok(hits)));
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/hotnumber.php?", ok(hot)));
  h.wait(100);
  auto& t = h.context().lists;
  // The stored lists hold one draw each and the answers two, so 2 means replaced: appending would
  // give 3, and ignoring the answer would leave 1.
  EXPECT_EQ(t.draw_history_type2->size(), 2u);
  EXPECT_EQ(t.draw_history_type1->size(), 2u);
  EXPECT_EQ(t.draw_history_type3->size(), 2u);
  EXPECT_EQ(t.hitnumbers->size(), 10u);
  EXPECT_EQ(displayText(h.context().lists.hotnumber1->at(0), "numbers"), "2");
  EXPECT_EQ(displayText(h.context().lists.coldnumber1->at(0), "numbers"), "40");
  // Each file must hold the text of its answer byte for byte, not just equal data.
  EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"), toto);
  EXPECT_EQ(readText(h.documents() / "draw_history_type1.json"), fourD);
  EXPECT_EQ(readText(h.documents() / "draw_history_type3.json"), sweep);
  EXPECT_EQ(readText(h.documents() / "hitnumbers.json"), hits);
  EXPECT_EQ(readText(h.documents() / "hotnumber1.json"), hot);
  EXPECT_EQ(readText(h.documents() / "coldnumber1.json"), cold);
  for (const auto& line : h.platform.console.lines) EXPECT_NE(line, "Network error!");
}

// The TOTO check reads the history file; what the loading scene read from it, and what a
// download wrote to it, is the shared table itself: the first check of a run reads nothing again
// and keeps no second copy. A file changed behind the app's back is read as it is.
TEST(Downloads, TheTotoFileIsTheSharedTableUntilItChanges) {
  AppHarness h;
  h.startAndLoad();
  AppContext& ctx = h.context();
  const fs::path file = h.documents() / "draw_history_type2.json";
  ASSERT_EQ(ctx.lists.draw_history_type2->size(), 1u);
  EXPECT_EQ(ctx.listFiles.read(file), ctx.lists.draw_history_type2);

  const std::string toto = nlohmann::json::array({totoDraw(4002, {1, 2, 3, 4, 5, 6, 7}),
                                                  totoDraw(4001, {8, 9, 10, 11, 12, 13, 14})})
                               .dump();
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_draw_list.php?", ok(toto)));
  h.wait(100);
  ASSERT_EQ(ctx.lists.draw_history_type2->size(), 2u);
  EXPECT_EQ(ctx.listFiles.read(file), ctx.lists.draw_history_type2);

  const std::string other = nlohmann::json::array({totoDraw(9, {1, 2, 3, 4, 5, 6, 7})}).dump();
  ASSERT_TRUE(writeFileAtomically(file, other));
  const RecordListPtr read = ctx.listFiles.read(file);
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read, ctx.lists.draw_history_type2);
  EXPECT_EQ(read->bytes(), other);
}

// An answer that holds what the stored file holds leaves the list read from it in place and
// the file as it was; any other answer, or one like a seed that no file holds, replaces both.
TEST(Downloads, AnAnswerLikeTheStoredFileKeepsTheListReadFromIt) {
  const std::string fourD =
      nlohmann::json::array({fourDDraw("5102", "0001", "0002", "0003")}).dump();
  struct Case {
    bool stored;  // the documents folder holds `fourD`
    std::string answer;
    bool kept;  // the list and file stay as they were
  };
  const Case cases[] = {
      {true, fourD, true},
      {true, fourD + " ", false},
      {true, nlohmann::json::array({fourDDraw("5102", "0001", "0002", "0004")}).dump(), false},
      {false, fourD, false},
  };
  // The answer after the stored lists were read, or before: then it waits for them.
  for (const bool early : {false, true})
    for (const Case& c : cases) {
      AppHarness h;
      const fs::path file = h.documents() / "draw_history_type1.json";
      if (c.stored) writeText(file, fourD);
      const std::optional<FileStamp> stamp = stampOf(file);
      RecordListPtr before;
      if (early) {
        h.start();
        ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", ok(c.answer)));
      } else {
        h.startAndLoad();
        before = h.context().lists.draw_history_type1;
        ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", ok(c.answer)));
      }
      h.wait(100);
      AppContext& ctx = h.context();
      if (!early) {
        EXPECT_EQ(ctx.lists.draw_history_type1 == before, c.kept) << c.answer;
      }
      EXPECT_EQ(ctx.lists.draw_history_type1->bytes(), c.answer);
      EXPECT_EQ(stampOf(file) == stamp, c.kept) << c.answer;
      EXPECT_EQ(readText(file), c.answer);
      EXPECT_EQ(ctx.listFiles.read(file), ctx.lists.draw_history_type1);
    }
}

// A documents copy that cannot be read leaves the seed's list in the shared table; the check
// still reads the file itself and finds no list there.
TEST(Downloads, AnUnreadableTotoFileIsNotTakenForTheSeed) {
  AppHarness h;
  const fs::path file = h.documents() / "draw_history_type2.json";
  writeText(file, "not json");
  h.startAndLoad();
  EXPECT_EQ(h.context().listFiles.read(file), nullptr);
}

// Answers are parsed and written on the runtime's worker; their effects still come one answer
// after another in the order the answers came, each in full before the next event: a look taken
// between the answers sees the earlier ones applied, list and file, and the later ones not.
TEST(Downloads, EffectsComeInTheOrderOfTheAnswers) {
  AppHarness h;
  h.start();
  // 3000 draws, numbered 9000 down to 6001, take far longer to parse than the short hot number
  // answer sent later. Effects applied in the order of finishing could therefore show the hot
  // numbers too early.
  std::string fourD = "[";
  for (int d = 0; d < 3000; ++d)
    fourD += (d ? "," : "") + fourDDraw(std::to_string(9000 - d), "0001", "0002", "0003").dump();
  fourD += "]";
  const std::string hot = stats(2).dump();
  auto& lists = h.context().lists;
  std::vector<std::string> seen;
  // The inner function runs when the runtime reaches it in its queue, not at the call, so it sees
  // the state between two answers. It holds references to the locals of this test, which is why
  // the wait that runs it must come before they go out of scope.
  auto look = [&] {
    h.runtime().post([&] {
      seen.push_back(std::to_string(lists.draw_history_type1->size()) + " 4D draws, " +
                     std::to_string(readText(h.documents() / "draw_history_type1.json").size()) +
                     " bytes, hot " + displayText(lists.hotnumber1->at(0), "numbers") + ", " +
                     std::to_string(h.platform.console.lines.size()) + " lines");
    });
  };
  // Start-up may have printed lines already, so the expected counts are taken relative to this
  // number.
  const size_t lines = h.platform.console.lines.size();
  const std::string hotBefore = displayText(lists.hotnumber1->at(0), "numbers");
  const std::string fourDBefore =
      std::to_string(readText(h.documents() / "draw_history_type1.json").size());
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", ok(fourD)));
  look();
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_draw_list.php?", {"", true, 0, ""}));
  look();
  ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/hotnumber.php?", ok(hot)));
  look();
  h.wait(100);
  const std::string bytes = std::to_string(fourD.size());
  const auto n = [&](size_t k) { return std::to_string(lines + k) + " lines"; };
  // The first look finds the 4D list and file complete and the old hot number. The second differs
  // by one console line, from the failed TOTO answer. The third shows hot number 2 and no further
  // line.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "3000 4D draws, " + bytes + " bytes, hot " + hotBefore + ", " + n(0),
                      "3000 4D draws, " + bytes + " bytes, hot " + hotBefore + ", " + n(1),
                      "3000 4D draws, " + bytes + " bytes, hot 2, " + n(1)}));
  // Were the stored file as long as the new one, the byte counts above would prove nothing about
  // when it was written.
  EXPECT_NE(fourDBefore, bytes);
  EXPECT_EQ(h.platform.console.lines.back(), "Network error!");
  EXPECT_EQ(readText(h.documents() / "hotnumber1.json"), hot);
  EXPECT_EQ(h.runtime().backgroundJobs(), 0u);
}

TEST(Downloads, FailuresKeepTheStoredData) {
  struct Case {
    const char* what;
    HttpResponse response;
  };
  const std::string anArray = nlohmann::json::array({totoDraw(1, {1, 2, 3, 4, 5, 6, 7})}).dump();
  const Case cases[] = {
      {"transport error", {"", true, 0, ""}},
      {"not an array", {"", false, 200, R"({"error":"busy"})"}},
      {"not JSON", {"", false, 200, "<html>busy</html>"}},
      {"not found without a body", {"", false, 404, ""}},
      {"server error with a page", {"", false, 500, "<html>error</html>"}},
      {"truncated array", {"", false, 200, anArray.substr(0, anArray.size() - 1)}},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.start();
    h.wait(2 * pollora::engine::Runtime::kFrameMs);
    const std::string before = readText(h.documents() / "draw_history_type2.json");
    const auto table = h.context().lists.draw_history_type2;
    while (h.platform.http.respond("", c.response)) {
    }
    h.wait(100);
    EXPECT_EQ(std::count(h.platform.console.lines.begin(), h.platform.console.lines.end(),
                         "Network error!"),
              6)
        << c.what;
    EXPECT_EQ(h.context().lists.draw_history_type2->bytes(), table->bytes()) << c.what;
    EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"), before) << c.what;
    EXPECT_EQ(h.context().lists.hitnumbers->size(), 0u) << c.what;
    EXPECT_FALSE(fs::exists(h.documents() / "hitnumbers.json") &&
                 readText(h.documents() / "hitnumbers.json") != defaultSeeds()["hitnumbers.json"])
        << c.what;
  }
}

// A list read from its file is let go before an answer that differs from it is parsed; an
// answer that is then no list has the file read again, and the latest results show what was
// stored, the file untouched.
TEST(Downloads, ABadAnswerAfterTheStoredListWasFreedShowsItAgain) {
  const std::string stored =
      nlohmann::json::array({fourDDraw("5200", "1111", "2222", "3333")}).dump();
  const std::string other =
      nlohmann::json::array({fourDDraw("5201", "4444", "5555", "6666")}).dump();
  struct Case {
    const char* what;
    HttpResponse response;
  };
  const Case cases[] = {
      {"not an array", ok(R"({"error":"busy"})")},
      {"not JSON", ok("<html>busy</html>")},
      {"a truncated array", ok(other.substr(0, other.size() - 2))},
      {"not found without a body", {"", false, 404, ""}},
  };
  for (const auto swap : {AppContext::ListSwap::StoredFreedFirst, AppContext::ListSwap::Beside})
    for (const Case& c : cases) {
      const bool freed = swap == AppContext::ListSwap::StoredFreedFirst;
      SCOPED_TRACE(freed ? "stored list freed first" : "answer parsed beside it");
      AppHarness h;
      h.context().listSwap = swap;
      const fs::path file = h.documents() / "draw_history_type1.json";
      writeText(file, stored);
      const std::optional<FileStamp> stamp = stampOf(file);
      h.startAndLoad();
      AppContext& ctx = h.context();
      ASSERT_EQ(h.text("4d_draw_no")->text(), "Draw Number:5200") << c.what;
      const std::weak_ptr<const RecordList> before = ctx.lists.draw_history_type1;
      ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", c.response));
      h.wait(100);
      EXPECT_EQ(before.expired(), freed) << c.what;
      EXPECT_EQ(h.platform.console.lines.back(), "Network error!") << c.what;
      EXPECT_EQ(ctx.lists.draw_history_type1->bytes(), stored) << c.what;
      EXPECT_EQ(readText(file), stored) << c.what;
      EXPECT_EQ(stampOf(file), stamp) << c.what;
      // Kept as the file's list again: the check finds it without reading the file.
      EXPECT_TRUE(ctx.listFiles.holds(file, ctx.lists.draw_history_type1)) << c.what;
      pressTab(ctx, 1);
      h.wait(1000);
      pressTab(ctx, 0);
      h.wait(1000);
      ASSERT_EQ(h.app->composer().currentName(), "scr_home") << c.what;
      EXPECT_EQ(h.text("4d_draw_no")->text(), "Draw Number:5200") << c.what;
      EXPECT_EQ(h.text("4d_prize1")->text(), "1111") << c.what;
    }
}

// A body held outside the app's memory, as a browser holds one: it notes when it is taken and
// whether the list it replaces was still alive then.
struct HeldAnswer : engine::platform::HeldBody {
  explicit HeldAnswer(std::string b) : bytes(std::move(b)) {}
  size_t size() const override { return bytes.size(); }
  bool sameAs(const fs::path& file) const override {
    return fs::is_regular_file(file) && readText(file) == bytes;
  }
  void moveInto(char* to) override {
    ++taken;
    replacedAliveWhenTaken = !replaced.expired();
    std::memcpy(to, bytes.data(), bytes.size());
    bytes.clear();
  }
  std::string bytes;
  std::weak_ptr<const RecordList> replaced;
  int taken = 0;
  bool replacedAliveWhenTaken = false;
};

// Where the stored list is freed first, a held body like the stored file is never brought in,
// and any other comes in only once that list is gone. A list its file no longer holds, and the
// other way of swapping, take the body at once and parse it beside the list shown.
TEST(Downloads, AHeldBodyComesInOnlyOnceTheStoredListIsFreed) {
  const std::string stored =
      nlohmann::json::array({fourDDraw("5300", "1111", "2222", "3333")}).dump();
  const std::string other =
      nlohmann::json::array({fourDDraw("5301", "4444", "5555", "6666")}).dump();
  const std::string bad = other.substr(0, other.size() - 1);
  using Swap = AppContext::ListSwap;
  struct Case {
    const char* what;
    Swap swap;
    bool fileHoldsList;  // else the file was changed after the list was read from it
    std::string answer;
    int taken;
    bool takenBeforeFreed;
    std::string shown;  // the list afterwards, and the file
  };
  const Case cases[] = {
      {"the same bytes", Swap::StoredFreedFirst, true, stored, 0, false, stored},
      {"other bytes", Swap::StoredFreedFirst, true, other, 1, false, other},
      {"no list", Swap::StoredFreedFirst, true, bad, 1, false, stored},
      {"a file changed since", Swap::StoredFreedFirst, false, other, 1, true, other},
      {"parsed beside", Swap::Beside, true, other, 1, true, other},
      {"the same bytes, parsed beside", Swap::Beside, true, stored, 1, true, stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness h;
    h.context().listSwap = c.swap;
    const fs::path file = h.documents() / "draw_history_type1.json";
    writeText(file, stored);
    h.startAndLoad();
    AppContext& ctx = h.context();
    if (!c.fileHoldsList) writeText(file, stored + "\n");
    const std::optional<FileStamp> stamp = stampOf(file);
    auto held = std::make_shared<HeldAnswer>(c.answer);
    held->replaced = ctx.lists.draw_history_type1;
    ASSERT_TRUE(
        h.platform.http.respond(kBase + "/drawvane/4d_draw_list.php?", {"", false, 200, "", held}));
    h.wait(100);
    EXPECT_EQ(held->taken, c.taken);
    if (c.taken) {
      EXPECT_EQ(held->replacedAliveWhenTaken, c.takenBeforeFreed);
    }
    EXPECT_EQ(ctx.lists.draw_history_type1->bytes(), c.shown);
    EXPECT_EQ(readText(file), c.shown);
    EXPECT_EQ(stampOf(file) == stamp, c.shown == stored);
  }
}

// Any answer whose body is a JSON array replaces the table and its file, whatever its status
// and whatever its elements: the records are its objects.
TEST(Downloads, EveryArrayReplacesTheTable) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::vector<std::string> drawNumbers;  // the records' draw numbers, in order
  };
  const std::string good = totoDraw(4100, {1, 2, 3, 4, 5, 6, 7}).dump();
  const std::string older = totoDraw(4099, {8, 9, 10, 11, 12, 13, 14}).dump();
  const Case cases[] = {
      {"ok", 200, "[" + good + "," + older + "]", {"4100", "4099"}},
      {"server error", 500, "[" + good + "]", {"4100"}},
      {"not found", 404, "[" + good + "]", {"4100"}},
      {"a null after a draw", 200, "[" + good + ",null]", {"4100"}},
      {"odd elements between draws",
       200,
       "[null," + good + R"(,7,"x",[],)" + older + "]",
       {"4100", "4099"}},
      {"no objects at all", 200, "[1,2,3]", {}},
      {"empty", 503, "[]", {}},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.start();
    h.wait(2 * pollora::engine::Runtime::kFrameMs);
    ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_draw_list.php?",
                                        {"", false, c.status, c.body}));
    h.wait(100);
    const auto& list = *h.context().lists.draw_history_type2;
    std::vector<std::string> shown;
    for (size_t i = 0; i < list.size(); ++i) shown.push_back(displayText(list.at(i), "draw_no"));
    EXPECT_EQ(shown, c.drawNumbers) << c.what;
    EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"), c.body) << c.what;
    for (const auto& line : h.platform.console.lines) EXPECT_NE(line, "Network error!") << c.what;
  }
}

// What a download writes goes only to a regular file: a stored list that is, or leads to,
// anything else stays as it is, and so does what its link leads to. The list still replaces
// the table for the run, as with any file that cannot be written.
TEST(Downloads, WriteOnlyARegularFileWhereverALinkLeads) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& list, const fs::path& elsewhere)> make;
    bool written;
  };
  const auto link = [](const fs::path& list, const fs::path& elsewhere) {
    fs::create_symlink(elsewhere, list);
  };
  std::vector<Case> cases = {
      {"a link to a FIFO",
       [&](const fs::path& l, const fs::path& e) {
         ASSERT_EQ(::mkfifo(e.c_str(), 0644), 0);
         link(l, e);
       },
       false},
      {"a link to a folder",
       [&](const fs::path& l, const fs::path& e) {
         fs::create_directory(e);
         link(l, e);
       },
       false},
      {"a FIFO",
       [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); }, false},
      {"a link to a file",
       [&](const fs::path& l, const fs::path& e) {
         writeText(e, "[]");
         link(l, e);
       },
       true},
  };
  // A device node of the test's own (only root may make one): the real ones are not risked.
  if (::geteuid() == 0)
    cases.push_back({"a link to a device",
                     [&](const fs::path& l, const fs::path& e) {
                       ASSERT_EQ(::mknod(e.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
                       link(l, e);
                     },
                     false});
  const std::string toto = nlohmann::json::array({totoDraw(4002, {1, 2, 3, 4, 5, 6, 7})}).dump();
  for (const Case& c : cases) {
    AppHarness h;
    fs::create_directories(h.documents());
    const fs::path list = h.documents() / "draw_history_type2.json";
    const fs::path elsewhere = h.dir.path() / "elsewhere";
    c.make(list, elsewhere);
    struct stat before {};
    ASSERT_EQ(::lstat(elsewhere.c_str(), &before) == 0, fs::is_symlink(list)) << c.what;
    const bool wasLink = fs::is_symlink(list);
    h.start();
    ASSERT_TRUE(h.platform.http.respond(kBase + "/drawvane/toto_draw_list.php?", ok(toto)));
    h.wait(100);
    EXPECT_EQ(h.context().lists.draw_history_type2->bytes(), toto) << c.what;
    EXPECT_EQ(fs::is_symlink(list), wasLink) << c.what;
    if (c.written) {
      EXPECT_EQ(readText(elsewhere), toto) << c.what;
    } else if (wasLink) {
      struct stat after {};
      ASSERT_EQ(::lstat(elsewhere.c_str(), &after), 0) << c.what;
      EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": the same node, never replaced";
      EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    } else {
      EXPECT_TRUE(fs::is_fifo(list)) << c.what;
    }
    EXPECT_EQ(testsupport::namesStartingWith(h.documents(), "."), std::vector<std::string>{})
        << c.what;
  }
}

TEST(LoadingScene, ShowsTheLoadingTextThenTheLatestResults) {
  AppHarness h;
  h.start();
  EXPECT_EQ(h.app->composer().currentName(), "scene_play");
  auto* loading = h.text("loading_text");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->text(), "Loading Data....!");
  EXPECT_EQ(loading->style().size, 22);
  EXPECT_EQ(loading->style().font, "Droid Sans Bold");
  EXPECT_EQ(loading->style().weight, pollora::engine::FontWeight::Bold);
  EXPECT_FLOAT_EQ(loading->y, h.context().metrics.H / 2 + 80);
  ASSERT_NE(h.find("activity_indicator"), nullptr);
  // Touches are ignored while loading, the tab bar's included.
  h.tap(*h.find("tab_bar"));
  EXPECT_EQ(h.app->composer().currentName(), "scene_play");
  h.wait(2499);
  EXPECT_EQ(h.app->composer().currentName(), "scene_play");
  h.wait(1);
  EXPECT_EQ(h.app->composer().currentName(), "scr_home");
  EXPECT_EQ(h.find("loading_text"), nullptr);
  EXPECT_EQ(h.find("activity_indicator"), nullptr);
  // Now a finger on a tab opens its screen as soon as it touches.
  auto* bar = dynamic_cast<pollora::engine::TabBar*>(h.find("tab_bar"));
  ASSERT_NE(bar, nullptr);
  const auto b = bar->tab(1).worldBounds();
  h.app->stage().touch(pollora::engine::TouchPhase::Began, {b.x + b.w / 2, b.y + b.h / 2});
  EXPECT_EQ(h.app->composer().currentName(), "scr_drawhistory");
}

TEST(TabBar, SitsAtTheBottomOfTheVisibleScreen) {
  AppHarness h({.device = {"iPad", pollora::engine::platform::Platform::Ios, 1536, 2200, false}});
  h.startAndLoad();
  const auto* bar = h.find("tab_bar");
  ASSERT_NE(bar, nullptr);
  const auto& m = h.context().metrics;
  EXPECT_GT(m.oy, 0);
  const auto b = bar->worldBounds();
  EXPECT_NEAR(b.y, m.H - 50 + m.oy, 0.5);
  EXPECT_NEAR(b.w, m.W, 0.5);
}

// Fixture for the tab and advert tests. It holds static helpers and no state, so each test makes
// its own harness and passes it in.
class TabPresses : public ::testing::Test {
 protected:
  // Presses tab `index` as a finger does: the tab acts when the touch begins.
  static void press(AppHarness& h, int index) {
    // Callers look at the scene and the advert calls straight after a press, so the runtime is
    // pumped here before returning.
    pressTab(h.context(), index);
    h.runtime().pump();
  }
  // Call name and advert kind must both match, because the log is shared by the different kinds.
  static size_t count(AppHarness& h, const std::string& call, AdKind kind) {
    size_t n = 0;
    for (const auto& c : h.platform.ads.calls) n += c.call == call && c.kind == kind;
    return n;
  }
};

TEST_F(TabPresses, OpenTheirScreens) {
  AppHarness h;
  h.startAndLoad();
  const char* scenes[] = {"scr_home",     "scr_drawhistory", "scr_checking_draw",
                          "scr_analyst1", "scr_favourite",   "scr_freq_numbers"};
  // Loading ends on tab 0, so going from 5 down to 0 makes each press a real change of screen, the
  // return to the first tab included.
  for (int i = 5; i >= 0; --i) {
    press(h, i);
    EXPECT_EQ(h.app->composer().currentName(), scenes[i]);
    EXPECT_EQ(h.app->composer().hiddenCount(), 0u);
  }
}

TEST_F(TabPresses, NeverShowAdvertsOffAndroid) {
  AppHarness h;
  h.startAndLoad();
  // With an advert ready to show, a missing one cannot be put down to nothing being loaded.
  h.platform.ads.loaded[AdKind::Interstitial] = true;
  for (int i = 0; i < 60; ++i) press(h, i % 6);
  EXPECT_EQ(count(h, "show", AdKind::Interstitial), 0u);
  EXPECT_EQ(count(h, "load", AdKind::Interstitial), 0u);
}

TEST_F(TabPresses, OnAndroidAChanceRequestsThenShows) {
  AppHarness h(
      {.device = {"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false},
       .seed = 7});
  h.startAndLoad();
  int presses = 0;
  // The full-screen advert asked for at start-up never loaded: a chance asks again.
  while (count(h, "load", AdKind::Interstitial) == 0 && presses < 60) press(h, 0), ++presses;
  ASSERT_EQ(count(h, "load", AdKind::Interstitial), 1u);
  EXPECT_EQ(count(h, "show", AdKind::Interstitial), 0u);
  h.platform.ads.emit({pollora::services::AdPhase::Loaded, AdKind::Interstitial, false});
  presses = 0;
  while (count(h, "show", AdKind::Interstitial) == 0 && presses < 60) press(h, 0), ++presses;
  EXPECT_EQ(count(h, "show", AdKind::Interstitial), 1u);
  EXPECT_EQ(count(h, "load", AdKind::Interstitial), 1u);
  // Pressing the tab already shown drew those chances: the screen is still the first tab.
  EXPECT_EQ(h.app->composer().currentName(), "scr_home");
}

TEST_F(TabPresses, DrawTheChanceOnEveryPlatform) {
  // The generator moves on alike whether or not the platform can show adverts.
  AppHarness ios({.seed = 11});
  AppHarness android(
      {.device = {"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false},
       .seed = 11});
  ios.startAndLoad();
  android.startAndLoad();
  for (int i = 0; i < 12; ++i) {
    press(ios, i % 6);
    press(android, i % 6);
  }
  EXPECT_EQ(ios.context().rng(), android.context().rng());
  AppHarness untouched({.seed = 11});
  untouched.startAndLoad();
  EXPECT_NE(untouched.context().rng(), ios.context().rng());
}

}  // namespace
}  // namespace pollora::testing
