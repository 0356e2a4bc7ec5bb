#include "app_harness.h"
#include "engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;

json totoFav(std::vector<int> n) {
  json r = {{"drawtype", 1}, {"no7", ""}, {"no8", ""}, {"used", true}, {"draw_no", ""}};
  for (size_t i = 0; i < n.size(); ++i) r["no" + std::to_string(i + 1)] = n[i];
  return r;
}

json fourDFav(const std::string& number, json drawtype = 2) {
  return {{"drawtype", drawtype},
          {"no1", number},
          {"no2", ""},
          {"no3", ""},
          {"no4", ""},
          {"no5", ""},
          {"no6", ""},
          {"no7", ""},
          {"no8", ""},
          {"used", true},
          {"draw_no", ""}};
}

HarnessOptions withFavourites(const json& favourites, HarnessOptions o = {}) {
  o.seeds["user_fav.json"] = favourites.dump();
  return o;
}

engine::DisplayObject* findIn(engine::DisplayObject& node, const std::string& name) {
  if (node.name == name) return &node;
  if (auto* g = dynamic_cast<engine::Group*>(&node))
    for (auto* c : g->children())
      if (auto* hit = findIn(*c, name)) return hit;
  return nullptr;
}

// The favourites screen opened as its tab opens it.
struct FavouritesScreen {
  explicit FavouritesScreen(HarnessOptions o) : h(std::move(o)) {
    h.startAndLoad();
    h.open("scr_favourite");
  }
  engine::TableView& list() {
    auto* t = dynamic_cast<engine::TableView*>(h.find("list_fav"));
    EXPECT_NE(t, nullptr);
    return *t;
  }
  engine::TableRow& row(int index) {
    list().update();
    engine::TableRow* r = list().row(index);
    EXPECT_NE(r, nullptr) << "row " << index << " is not rendered";
    return *r;
  }
  std::string rowText(int index, const std::string& name) {
    auto* t = dynamic_cast<engine::Text*>(findIn(row(index), name));
    return t ? t->text() : "(none)";
  }
  // The numbers a row shows, in order: a TOTO row's balls, or a 4D row's number.
  std::vector<std::string> rowNumbers(int index) {
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i)
      if (auto* t = dynamic_cast<engine::Text*>(findIn(row(index), "fav_no" + std::to_string(i))))
        out.push_back(t->text());
    return out;
  }
  std::string rowLogo(int index) {
    for (auto* c : row(index).children())
      if (auto* img = dynamic_cast<engine::Image*>(c)) return img->path;
    return "";
  }
  void tapButton(int index, const std::string& name) { h.tap(*findIn(row(index), name)); }
  json storedFile() { return json::parse(readText(h.documents() / "user_fav.json")); }
  json& favourites() { return h.context().lists.favourite_draw; }

  AppHarness h;
};

TEST(ScrFavourite, AnEmptyListShowsTheTitleAlone) {
  FavouritesScreen s(withFavourites(json::array()));
  EXPECT_EQ(s.h.text("title")->text(), "My Favourite");
  EXPECT_EQ(s.list().numRows(), 0);
  EXPECT_EQ(s.h.visibleTexts().front(), "My Favourite");
}

TEST(ScrFavourite, OneRowPerRecordWhateverItsFields) {
  json extra = totoFav({1, 2, 3, 4, 5, 6});
  extra["no7"] = 44;
  extra["no8"] = 45;
  json freeSlot = fourDFav("0042");
  freeSlot["used"] = false;
  const json favs = json::array({totoFav({3, 9, 14, 22, 40, 41}), extra, fourDFav("0123"),
                                 fourDFav("8888", 7), freeSlot, json::object()});
  FavouritesScreen s(withFavourites(favs));
  ASSERT_EQ(s.list().numRows(), 6);
  EXPECT_EQ(s.rowNumbers(1), (std::vector<std::string>{"3", "9", "14", "22", "40", "41"}));
  EXPECT_EQ(s.rowLogo(1), "logo/toto_logo_white.png");
  EXPECT_EQ(s.rowNumbers(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}))
      << "no7 and no8 are not shown";
  EXPECT_EQ(s.rowNumbers(3), std::vector<std::string>{"0123"});
  EXPECT_EQ(s.rowLogo(3), "logo/4d_logo_white.png");
  EXPECT_EQ(s.rowNumbers(4), std::vector<std::string>{"8888"}) << "drawtype 7 is a 4D row";
  EXPECT_EQ(s.rowLogo(4), "logo/4d_logo_white.png");
  EXPECT_EQ(s.rowNumbers(5), std::vector<std::string>{"0042"}) << "used false is listed";
  EXPECT_EQ(s.rowNumbers(6), std::vector<std::string>{""}) << "a bare record shows empty";

  auto* number = dynamic_cast<engine::Text*>(findIn(s.row(3), "fav_no1"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->style().size, 18);
  EXPECT_EQ(number->style().font, s.h.context().fontBold);
  EXPECT_EQ(number->style().color, engine::Color::rgb(0, 0, 139));
  // Six balls 30 points apart.
  auto* first = findIn(s.row(1), "fav_no1");
  auto* sixth = findIn(s.row(1), "fav_no6");
  EXPECT_FLOAT_EQ(sixth->x - first->x, 5 * 30);
  // Every part of a row stands inside the content width.
  for (int i : {1, 3}) {
    const auto b = findIn(s.row(i), "btn_check")->worldBounds();
    EXPECT_LE(b.x + b.w, s.h.context().metrics.W);
    EXPECT_GE(findIn(s.row(i), "btn_delete")->worldBounds().x, 0);
  }
}

TEST(ScrFavourite, DeletingTheOnlyFavouriteStoresAnEmptyList) {
  FavouritesScreen s(withFavourites(json::array({fourDFav("1234")})));
  s.tapButton(1, "btn_delete");
  EXPECT_EQ(s.list().numRows(), 0);
  EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), "[]");
  EXPECT_EQ(s.favourites(), json::array());
  EXPECT_EQ(s.h.find("alert_window"), nullptr) << "no confirmation, no message";
  EXPECT_TRUE(s.h.platform.alerts.alerts.empty());
}

TEST(ScrFavourite, DeletingTheFirstOfThreeRenumbersTheRest) {
  json freeSlot = totoFav({5, 10, 15, 20, 25, 30});
  freeSlot["used"] = false;
  json dated = fourDFav("0007", 7);
  dated["cdate"] = "2026-12-01";
  dated.erase("no8");
  FavouritesScreen s(withFavourites(json::array({fourDFav("1111"), freeSlot, dated})));
  s.tapButton(1, "btn_delete");

  ASSERT_EQ(s.list().numRows(), 2);
  EXPECT_EQ(s.rowNumbers(1), (std::vector<std::string>{"5", "10", "15", "20", "25", "30"}));
  EXPECT_EQ(s.rowNumbers(2), std::vector<std::string>{"0007"});
  json expected = json::array({freeSlot, dated});
  expected[0]["draw_no"] = 1;
  expected[0]["used"] = true;
  expected[1]["draw_no"] = 2;
  EXPECT_EQ(s.storedFile(), expected);
  EXPECT_FALSE(s.storedFile()[1].contains("no8")) << "a field the record lacks stays absent";
  EXPECT_EQ(s.favourites(), expected) << "the list is read back from the file";

  // The row now at the bottom deletes what it shows, at its new position.
  s.tapButton(2, "btn_delete");
  EXPECT_EQ(s.list().numRows(), 1);
  EXPECT_EQ(s.storedFile(), json::array({expected[0]}));
}

TEST(ScrFavourite, TheListIsTheOneLoadedWhenTheScreenOpens) {
  FavouritesScreen s(withFavourites(json::array({fourDFav("1111")})));
  s.favourites().push_back(fourDFav("2222"));
  s.h.open("scr_home");
  s.h.open("scr_favourite");
  ASSERT_EQ(s.list().numRows(), 2);
  EXPECT_EQ(s.rowNumbers(2), std::vector<std::string>{"2222"});
}

TEST(ScrFavourite, ADragThatStartsOnAButtonScrollsAndDoesNothingElse) {
  json favs = json::array();
  for (int i = 0; i < 20; ++i) favs.push_back(fourDFav(std::to_string(1000 + i)));
  FavouritesScreen s(withFavourites(favs));
  const std::string before = readText(s.h.documents() / "user_fav.json");
  for (const char* button : {"btn_delete", "btn_check"}) {
    const auto b = findIn(s.row(3), button)->worldBounds();
    const engine::Vec2 start{b.x + b.w / 2, b.y + b.h / 2};
    const float pos = s.list().getContentPosition();
    auto& stage = s.h.app->stage();
    stage.touch(engine::TouchPhase::Began, start);
    for (int step = 1; step <= 10; ++step) {
      s.h.wait(16);
      stage.touch(engine::TouchPhase::Moved, {start.x, start.y - 8.0f * step});
    }
    stage.touch(engine::TouchPhase::Ended, {start.x, start.y - 80});
    s.h.wait(2000);
    EXPECT_LT(s.list().getContentPosition(), pos - 70) << button << " the list scrolled";
    EXPECT_EQ(s.list().numRows(), 20) << button;
    EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), before) << button;
    EXPECT_EQ(s.h.app->composer().overlayName(), "") << button;
    s.list().scrollToY(0);
  }
}

TEST(ScrFavourite, AFailedWriteKeepsTheRowAndSaysSo) {
  for (const char* locale : {"en-US", "zh-Hant-TW", "zh-Hans-CN"}) {
    HarnessOptions o;
    o.locale = locale;
    FavouritesScreen s(withFavourites(json::array({fourDFav("1111"), fourDFav("2222")}), o));
    const std::string before = readText(s.h.documents() / "user_fav.json");
    // The atomic write's temporary file cannot be made: nothing can be written.
    fs::create_directories(s.h.documents() / ".user_fav.json.tmp");
    s.tapButton(1, "btn_delete");

    EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), before) << locale;
    EXPECT_EQ(s.favourites(), json::parse(before)) << locale;
    ASSERT_EQ(s.list().numRows(), 2) << locale;
    EXPECT_EQ(s.rowNumbers(1), std::vector<std::string>{"1111"}) << locale;
    ASSERT_NE(s.h.find("alert_window"), nullptr) << locale;
    const auto texts = s.h.visibleTexts();
    const std::string message = s.h.context().text("Favourite not deleted");
    EXPECT_FALSE(message.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), message), texts.end()) << locale;

    // Once the fault is gone and the alert closed, the same row deletes.
    s.h.tap(*s.h.find("dialog_button"));
    EXPECT_EQ(s.h.find("alert_window"), nullptr) << locale;
    fs::remove(s.h.documents() / ".user_fav.json.tmp");
    s.tapButton(1, "btn_delete");
    EXPECT_EQ(s.list().numRows(), 1) << locale;
  }
}

}  // namespace
}  // namespace pollora::testing
