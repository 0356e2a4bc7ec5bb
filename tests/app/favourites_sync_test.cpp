// Saves and deletions of favourites where documents are kept elsewhere (as a browser keeps them)
// and where two pages of the app share one documents folder.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "backends/desktop/synced_storage.h"
#include "display_tree.h"
#include "favourite_records.h"
#include "manual_sync.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;
using testsupport::ManualSync;

// One page of the app: saves 4D numbers on the checking screen, deletes on the favourites screen.
struct Page {
  explicit Page(HarnessOptions o) : h(std::move(o)) { h.startAndLoad(); }

  void save(const std::string& number) {
    if (h.app->composer().currentName() != "scr_checking_draw") {
      h.open("scr_checking_draw");
      tap("btn_4d");
    }
    for (int p = 1; p <= 4; ++p)
      tap("digit_" + std::to_string(p) + "_" + number.substr(static_cast<size_t>(p - 1), 1));
    tap("btn_save");
  }
  void remove(int row) {
    h.open("scr_favourite");
    auto* list = dynamic_cast<pollora::engine::TableView*>(h.find("list_fav"));
    ASSERT_NE(list, nullptr);
    list->update();
    ASSERT_NE(list->row(row), nullptr);
    h.tap(*findInside(*list->row(row), "btn_delete"));
  }
  void tap(const std::string& name) {
    pollora::engine::DisplayObject* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    h.tap(*o);
  }
  // The open alert's message, and the alert closed; "" when none is open.
  std::string takeAlert() {
    pollora::engine::Text* message = h.text("dialog_message");
    if (!message) return "";
    std::string text = message->text();
    tap("dialog_button");
    return text;
  }
  std::string saved() { return h.context().text(TextKey::MyFavoriteNumberSaved); }
  std::string notSaved() { return h.context().text(FaultKey::FavouriteNotSaved); }
  // The 4D numbers of the list the page holds, in order.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    const Favourites& f = h.context().lists.favourite_draw;
    for (int i = 1; i <= static_cast<int>(f.size()); ++i) out.push_back(f.at(i)->display("no1"));
    return out;
  }

  AppHarness h;
};

std::vector<std::string> numbersOf(const std::string& text) {
  std::vector<std::string> out;
  for (const json& r : json::parse(text)) out.push_back(r.value("no1", ""));
  return out;
}

HarnessOptions keptBy(ManualSync& sync) {
  HarnessOptions o;
  o.storage = [&sync](pollora::engine::Runtime& rt, const fs::path& documents,
                      const fs::path& resources) {
    sync.folder = documents;
    return std::make_unique<backends::desktop::SyncedStorage>(rt, sync, documents, resources);
  };
  return o;
}

TEST(KeptElsewhere, ASaveIsToldSavedOnlyOnceItIsKept) {
  ManualSync sync;
  Page page(keptBy(sync));
  page.save("1234");
  EXPECT_EQ(page.takeAlert(), "");
  ASSERT_EQ(sync.acquires().size(), 1u);
  EXPECT_EQ(sync.acquires()[0]->names, std::vector<std::string>{"user_fav.json"});
  sync.grant();
  ASSERT_EQ(sync.commits().size(), 1u);
  page.h.wait(1000);
  EXPECT_EQ(page.takeAlert(), "");
  sync.keep();
  EXPECT_EQ(page.takeAlert(), page.saved());
  EXPECT_EQ(numbersOf(sync.kept["user_fav.json"]), std::vector<std::string>{"1234"});
  EXPECT_EQ(sync.releases().size(), 1u);
}

TEST(KeptElsewhere, ASyncThatFailsOrNeverAnswersIsAFailedSaveAndTheNextGoesOn) {
  struct Case {
    const char* what;
    std::function<void(ManualSync&, Page&)> fail;
  } cases[] = {
      {"refused", [](ManualSync& s, Page&) { s.keep(false); }},
      {"no answer",
       [](ManualSync&, Page& p) {
         p.h.wait(backends::desktop::SyncedStorage::kSyncLimitMs - 100);
         EXPECT_EQ(p.takeAlert(), "");
         p.h.wait(200);
       }},
      {"not read", [](ManualSync& s, Page&) { s.grant(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ManualSync sync;
    Page page(keptBy(sync));
    page.save("1111");
    if (std::string(k.what) != "not read") sync.grant();
    k.fail(sync, page);
    EXPECT_EQ(page.takeAlert(), page.notSaved());
    EXPECT_EQ(sync.kept.count("user_fav.json"), 0u);
    // The lock is given back, and the next save is kept by itself.
    EXPECT_EQ(sync.releases().size(), 1u);
    page.save("2222");
    sync.grant();
    sync.keep();
    EXPECT_EQ(page.takeAlert(), page.saved());
  }
}

TEST(KeptElsewhere, TwoSavesDuringASyncAreKeptTogetherInTheNext) {
  ManualSync sync;
  Page page(keptBy(sync));
  page.save("1111");
  sync.grant();
  page.save("2222");
  page.save("3333");
  page.h.wait(100);
  EXPECT_EQ(sync.acquires().size(), 1u);
  sync.keep();
  EXPECT_EQ(page.takeAlert(), page.saved());
  page.h.wait(0);
  ASSERT_EQ(sync.acquires().size(), 2u);
  sync.grant();
  ASSERT_EQ(sync.commits().size(), 2u);
  sync.keep();
  EXPECT_EQ(sync.commits().size(), 2u);
  EXPECT_EQ(numbersOf(sync.kept["user_fav.json"]),
            (std::vector<std::string>{"1111", "2222", "3333"}));
  EXPECT_EQ(page.takeAlert(), page.saved());
  EXPECT_EQ(page.takeAlert(), page.saved());
  EXPECT_EQ(page.takeAlert(), "");
}

TEST(KeptElsewhere, AChangeStartsFromTheDocumentAsKeptNotFromThePagesCopy) {
  ManualSync sync;
  Page page(keptBy(sync));
  // Another page kept two favourites since this one read the file.
  sync.kept["user_fav.json"] = json::array({fourDFavourite("5555"), fourDFavourite("6666")}).dump();
  page.save("1234");
  sync.grant();
  sync.keep();
  EXPECT_EQ(page.takeAlert(), page.saved());
  EXPECT_EQ(numbersOf(sync.kept["user_fav.json"]),
            (std::vector<std::string>{"5555", "6666", "1234"}));
  EXPECT_EQ(page.listed(), (std::vector<std::string>{"5555", "6666", "1234"}));
}

TEST(KeptElsewhere, AnOpenFavouritesScreenShowsAChangeMadeElsewhereAtOnce) {
  ManualSync sync;
  HarnessOptions o = keptBy(sync);
  o.seeds["user_fav.json"] = json::array({fourDFavourite("1111")}).dump();
  Page page(std::move(o));
  page.h.open("scr_favourite");
  auto* list = dynamic_cast<pollora::engine::TableView*>(page.h.find("list_fav"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->numRows(), 1);
  // Another tab kept a deletion and two saves; the folder now holds what it kept.
  writeText(page.h.documents() / "user_fav.json",
            json::array({fourDFavourite("2222"), fourDFavourite("3333")}).dump());
  auto& storage = dynamic_cast<backends::desktop::SyncedStorage&>(*page.h.storage);
  storage.changedElsewhere("other.json");
  EXPECT_EQ(list->numRows(), 1);
  storage.changedElsewhere("user_fav.json");
  ASSERT_EQ(list->numRows(), 2);
  list->update();
  ASSERT_NE(list->row(2), nullptr);
  auto* number = dynamic_cast<pollora::engine::Text*>(findInside(*list->row(2), "fav_no1"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(), "3333");
  // Its delete button acts on the record it shows.
  page.h.tap(*findInside(*list->row(2), "btn_delete"));
  sync.grant();
  sync.keep();
  EXPECT_EQ(numbersOf(sync.kept["user_fav.json"]), std::vector<std::string>{"2222"});
  EXPECT_EQ(page.listed(), std::vector<std::string>{"2222"});
}

// Two pages on one documents folder, each with the list it read at its start: every save and
// deletion of each is kept, in either order.
TEST(SharedFolder, TwoPagesKeepEachOthersSavesAndDeletions) {
  const json three =
      json::array({fourDFavourite("1111"), fourDFavourite("2222"), fourDFavourite("3333")});
  struct Case {
    const char* what;
    std::function<void(Page& a, Page& b)> steps;
    std::vector<std::string> kept;
    bool aLast;  // whether A changed last
  } cases[] = {
      {"A saves H, then B saves G",
       [](Page& a, Page& b) {
         a.save("8888");
         a.h.wait(0);
         b.save("7777");
       },
       {"1111", "2222", "3333", "8888", "7777"},
       false},
      {"B saves G, then A deletes the third",
       [](Page& a, Page& b) {
         b.save("7777");
         b.h.wait(0);
         a.remove(3);
       },
       {"1111", "2222", "7777"},
       true},
      {"A deletes the third, then B saves G",
       [](Page& a, Page& b) {
         a.remove(3);
         a.h.wait(0);
         b.save("7777");
       },
       {"1111", "2222", "7777"},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HarnessOptions o;
    o.seeds["user_fav.json"] = three.dump();
    Page a(o);
    fs::path shared = a.h.documents();
    o.storage = [shared](pollora::engine::Runtime& rt, const fs::path&, const fs::path& resources) {
      return std::make_unique<backends::desktop::FolderStorage>(rt, shared, resources);
    };
    Page b(o);
    ASSERT_EQ(b.listed(), (std::vector<std::string>{"1111", "2222", "3333"}));
    k.steps(a, b);
    a.h.wait(0);
    b.h.wait(0);
    EXPECT_EQ(numbersOf(readText(shared / "user_fav.json")), k.kept);
    // The page that changed last lists what the file holds.
    EXPECT_EQ((k.aLast ? a : b).listed(), k.kept);
  }
}

}  // namespace
}  // namespace pollora::testing
