/*
 * Tests the favourites list and the two overlays that compare a saved pick with past draws,
 * driving the real app through a harness. JSON seeds go in as files, the app loads them, and the
 * tests then tap row buttons and compare three views of the same data: the rows on screen, the
 * list in the app's context and the file on disk. FavouritesScreen wraps the start, the row
 * lookups and the taps; FavouriteChecks adds the overlays and needs time to pass after a tap
 * before their rows exist. Row numbers start at 1, while JSON indexes start at 0.
 */
#include "app/logic/favourite_record.h"
#include "app/logic/stored_files.h"
#include "app_harness.h"
#include "check_rows.h"
#include "favourite_records.h"
#include "file_size_limit.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;

// Takes the options by value and changes just the favourites seed, so settings already made, such
// as the locale, survive, and withDraws can add more seeds to the result.
HarnessOptions withFavourites(const json& favourites, HarnessOptions o = {}) {
  o.seeds["user_fav.json"] = favourites.dump();
  return o;
}

// The favourites screen opened as its tab opens it.
struct FavouritesScreen {
  // Loading comes before opening because the screen shows the list held in the app's context, not
  // one it reads from the file itself.
  explicit FavouritesScreen(HarnessOptions o) : h(std::move(o)) {
    h.startAndLoad();
    h.open("scr_favourite");
  }
  // Looks the table up again at every call, so a test can leave the screen, reopen it and go on
  // using the helper without holding a reference to the earlier table.
  pollora::engine::TableView& list() {
    auto* t = dynamic_cast<pollora::engine::TableView*>(h.find("list_fav"));
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // The table is updated first so that rows exist for the current scroll position. A row scrolled
  // out of view is not rendered and fails here, so a test must scroll to it beforehand.
  pollora::engine::TableRow& row(int index) {
    list().update();
    pollora::engine::TableRow* r = list().row(index);
    EXPECT_NE(r, nullptr) << "row " << index << " is not rendered";
    return *r;
  }
  std::string rowText(int index, const std::string& name) {
    auto* t = dynamic_cast<pollora::engine::Text*>(findInside(row(index), name));
    return t ? t->text() : "(none)";
  }
  // The numbers a row shows, in order: a TOTO row's balls, or a 4D row's number.
  std::vector<std::string> rowNumbers(int index) {
    // Asks for eight names although a TOTO row shows six, so a seventh or eighth ball would appear
    // in the result and fail the comparison. Names that are absent are skipped, while a text that
    // is present but empty is kept as "".
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i)
      if (auto* t = dynamic_cast<pollora::engine::Text*>(
              findInside(row(index), "fav_no" + std::to_string(i))))
        out.push_back(t->text());
    return out;
  }
  std::string rowLogo(int index) {
    // Looks at direct children only and takes the first image, so the logo has to come before any
    // other image placed directly in the row.
    for (auto* c : row(index).children())
      if (auto* img = dynamic_cast<pollora::engine::Image*>(c)) return img->path;
    return "";
  }
  // The row is resolved at the moment of the tap. After a deletion the same index therefore means
  // the record that has moved up into that place.
  void tapButton(int index, const std::string& name) { h.tap(*findInside(row(index), name)); }
  json storedFile() { return json::parse(readText(h.documents() / "user_fav.json")); }
  // A reference to the app's live list, not a copy: what a test adds through it is what the screen
  // sees at its next opening.
  Favourites& favourites() { return h.context().lists.favourite_draw; }

  AppHarness h;
};

TEST(ScrFavourite, AnEmptyListShowsTheTitleAlone) {
  FavouritesScreen s(withFavourites(json::array()));
  EXPECT_EQ(s.h.text("title")->text(), "My Favourite");
  EXPECT_EQ(s.list().numRows(), 0);
  EXPECT_EQ(s.h.visibleTexts().front(), "My Favourite");
}

// Seven records that differ in type, used flag and completeness must give seven rows, in file
// order. None may be dropped for being odd, since a hidden record would shift the row numbers
// against the list positions that deletion works on.
TEST(ScrFavourite, OneRowPerRecordWhateverItsFields) {
  json extra = totoFavourite({1, 2, 3, 4, 5, 6});
  extra["no7"] = 44;
  extra["no8"] = 45;
  json freeSlot = fourDFavourite("0042");
  freeSlot["used"] = false;
  json planted = totoFavourite({1, 2, 3, 4, 5, 6});
  planted["no3"] = std::string(5000, '7');
  const json favs =
      json::array({totoFavourite({3, 9, 14, 22, 40, 41}), extra, fourDFavourite("0123"),
                   fourDFavourite("8888", 7), freeSlot, json::object(), planted});
  FavouritesScreen s(withFavourites(favs));
  ASSERT_EQ(s.list().numRows(), 7);
  EXPECT_EQ(s.rowNumbers(1), (std::vector<std::string>{"3", "9", "14", "22", "40", "41"}));
  EXPECT_EQ(s.rowLogo(1), "logo/toto_logo_white.png");
  EXPECT_EQ(s.rowNumbers(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}))
      << "no7 and no8 are not shown";
  EXPECT_EQ(s.rowNumbers(3), std::vector<std::string>{"0123"});
  EXPECT_EQ(s.rowLogo(3), "logo/4d_logo_white.png");
  EXPECT_EQ(s.rowNumbers(4), std::vector<std::string>{"8888"}) << "drawtype 7 is a 4D row";
  EXPECT_EQ(s.rowLogo(4), "logo/4d_logo_white.png");
  EXPECT_EQ(s.rowNumbers(5), std::vector<std::string>{"0042"}) << "used false is listed";
  // An object with no fields still gets a row with a single empty number, which differs from a row
  // with no number text at all.
  EXPECT_EQ(s.rowNumbers(6), std::vector<std::string>{""}) << "a bare record shows empty";
  // A planted long value keeps to its ball.
  s.list().scrollToIndex(7);
  EXPECT_LE(findInside(s.row(7), "fav_no3")->worldBounds().w, 30);

  auto* number = dynamic_cast<pollora::engine::Text*>(findInside(s.row(3), "fav_no1"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->style().size, 18);
  EXPECT_EQ(number->style().font, s.h.context().fontBold);
  EXPECT_EQ(number->style().color, pollora::engine::Color::rgb(0, 0, 139));
  // Six balls 30 points apart.
  auto* first = findInside(s.row(1), "fav_no1");
  auto* sixth = findInside(s.row(1), "fav_no6");
  // From the first ball to the sixth there are five gaps, so 5 * 30 = 150 points between their
  // left edges.
  EXPECT_FLOAT_EQ(sixth->x - first->x, 5 * 30);
  // Every part of a row stands inside the content width.
  for (int i : {1, 3}) {
    // Row 1 is a TOTO row and row 3 a 4D row, so both layouts are measured: the right edge of the
    // check button and the left edge of the delete button.
    const auto b = findInside(s.row(i), "btn_check")->worldBounds();
    EXPECT_LE(b.x + b.w, s.h.context().metrics.W);
    EXPECT_GE(findInside(s.row(i), "btn_delete")->worldBounds().x, 0);
  }
}

TEST(ScrFavourite, DeletingTheOnlyFavouriteStoresAnEmptyList) {
  FavouritesScreen s(withFavourites(json::array({fourDFavourite("1234")})));
  s.tapButton(1, "btn_delete");
  EXPECT_EQ(s.list().numRows(), 0);
  // Compared as raw text, so that an emptied list is written as an array and not as null or an
  // empty object.
  EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), "[]");
  EXPECT_TRUE(s.favourites().empty());
  EXPECT_EQ(s.h.find("alert_window"), nullptr) << "no confirmation, no message";
  EXPECT_TRUE(s.h.platform.alerts.alerts.empty());
}

TEST(ScrFavourite, DeletingTheFirstOfThreeRenumbersTheRest) {
  json freeSlot = totoFavourite({5, 10, 15, 20, 25, 30});
  freeSlot["used"] = false;
  // This record carries a field the others lack (cdate) and lacks one they may have (no8). Both
  // differences must survive the rewrite of the file.
  json dated = fourDFavourite("0007", 7);
  dated["cdate"] = "2026-12-01";
  dated.erase("no8");
  FavouritesScreen s(withFavourites(json::array({fourDFavourite("1111"), freeSlot, dated})));
  s.tapButton(1, "btn_delete");

  ASSERT_EQ(s.list().numRows(), 2);
  EXPECT_EQ(s.rowNumbers(1), (std::vector<std::string>{"5", "10", "15", "20", "25", "30"}));
  EXPECT_EQ(s.rowNumbers(2), std::vector<std::string>{"0007"});
  // The records keep their order and content; deletion rewrites only draw_no, counted from 1, and
  // sets used. The free slot moves from second to first, so it becomes draw_no 1 with used true,
  // and the dated record becomes draw_no 2.
  json expected = json::array({freeSlot, dated});
  expected[0]["draw_no"] = 1;
  expected[0]["used"] = true;
  expected[1]["draw_no"] = 2;
  EXPECT_EQ(s.storedFile(), expected);
  EXPECT_FALSE(s.storedFile()[1].contains("no8")) << "a field the record lacks stays absent";
  EXPECT_EQ(asJson(s.favourites()), expected) << "the list holds what the file holds";

  // The row now at the bottom deletes what it shows, at its new position.
  s.tapButton(2, "btn_delete");
  EXPECT_EQ(s.list().numRows(), 1);
  // The record left was already number 1, so removing the one below it changes nothing in it.
  EXPECT_EQ(s.storedFile(), json::array({expected[0]}));
}

TEST(ScrFavourite, TheListIsTheOneLoadedWhenTheScreenOpens) {
  FavouritesScreen s(withFavourites(json::array({fourDFavourite("1111")})));
  // Added in memory with no save, so the second row can come only from the app's list and not from
  // the seeded file.
  addFavourite(s.favourites(), FourDFavourite{"2222"});
  s.h.open("scr_home");
  s.h.open("scr_favourite");
  ASSERT_EQ(s.list().numRows(), 2);
  EXPECT_EQ(s.rowNumbers(2), std::vector<std::string>{"2222"});
}

TEST(ScrFavourite, ADragThatStartsOnAButtonScrollsAndDoesNothingElse) {
  json favs = json::array();
  // Twenty rows, numbered 1000 to 1019, give the list enough length to scroll.
  for (int i = 0; i < 20; ++i) favs.push_back(fourDFavourite(std::to_string(1000 + i)));
  FavouritesScreen s(withFavourites(favs));
  const std::string before = readText(s.h.documents() / "user_fav.json");
  for (const char* button : {"btn_delete", "btn_check"}) {
    const auto b = findInside(s.row(3), button)->worldBounds();
    // The touch begins at the button's centre, so the button is what is hit first and the list has
    // to take the gesture over from it.
    const pollora::engine::Vec2 start{b.x + b.w / 2, b.y + b.h / 2};
    const float pos = s.list().getContentPosition();
    auto& stage = s.h.app->stage();
    stage.touch(pollora::engine::TouchPhase::Began, start);
    // Ten moves of 8 points, 16 ms apart, make an upward drag of 80 points spread over time like a
    // finger's.
    for (int step = 1; step <= 10; ++step) {
      s.h.wait(16);
      stage.touch(pollora::engine::TouchPhase::Moved, {start.x, start.y - 8.0f * step});
    }
    stage.touch(pollora::engine::TouchPhase::Ended, {start.x, start.y - 80});
    // Two seconds let any movement after the release run out before the position is read.
    s.h.wait(2000);
    // The content position decreases as the list scrolls up. From 0, the 80-point drag must bring
    // it below -70, which leaves 10 points of slack for the distance used up before scrolling
    // starts.
    EXPECT_LT(s.list().getContentPosition(), pos - 70) << button << " the list scrolled";
    EXPECT_EQ(s.list().numRows(), 20) << button;
    EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), before) << button;
    EXPECT_EQ(s.h.app->composer().overlayName(), "") << button;
    // Returns to the top so that row 3 is rendered and in view for the second button.
    s.list().scrollToY(0);
  }
}

TEST(ScrFavourite, AFailedWriteKeepsTheRowAndSaysSo) {
  for (const char* locale : {"en-US", "zh-Hant-TW", "zh-Hans-CN"}) {
    HarnessOptions o;
    o.locale = locale;
    FavouritesScreen s(
        withFavourites(json::array({fourDFavourite("1111"), fourDFavourite("2222")}), o));
    const std::string before = readText(s.h.documents() / "user_fav.json");
    // A favourite whose own save failed: the app holds it until it closes.
    addFavourite(s.favourites(), FourDFavourite{"3333"});
    // The pick is both in the list and among the unstored ones, so the list holds three favourites
    // while the file still holds two.
    s.h.context().unstoredPicks.push_back(FourDFavourite{"3333"});
    // Taken before the failing tap, to show afterwards that the list in memory is restored in
    // full, numbering included, and does not merely keep its length.
    const json held = asJson(s.favourites());
    s.h.open("scr_favourite");
    {
      // Every write fails part way, as on a full disk.
      testsupport::FileSizeLimit full(16);
      // The size limit lasts only for this block. It has to end before the second deletion below,
      // which must be able to write.
      s.tapButton(1, "btn_delete");
    }

    EXPECT_EQ(readText(s.h.documents() / "user_fav.json"), before) << locale;
    EXPECT_EQ(asJson(s.favourites()), held) << locale;
    ASSERT_EQ(s.list().numRows(), 3) << locale;
    EXPECT_EQ(s.rowNumbers(1), std::vector<std::string>{"1111"}) << locale;
    ASSERT_NE(s.h.find("alert_window"), nullptr) << locale;
    const auto texts = s.h.visibleTexts();
    const std::string message = s.h.context().text(FaultKey::FavouriteNotDeleted);
    // Without this check an empty message could match some empty text on screen, and the search
    // below would pass without an alert text.
    EXPECT_FALSE(message.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), message), texts.end()) << locale;

    // Once the fault is gone and the alert closed, the same row deletes, and the favourite
    // whose save had failed is stored with that change.
    s.h.tap(*s.h.find("dialog_button"));
    EXPECT_EQ(s.h.find("alert_window"), nullptr) << locale;
    s.tapButton(1, "btn_delete");
    ASSERT_EQ(s.storedFile().size(), 2u) << locale;
    EXPECT_EQ(s.storedFile()[0]["no1"], "2222") << locale;
    EXPECT_EQ(s.storedFile()[1]["no1"], "3333") << locale;
    ASSERT_EQ(s.list().numRows(), 2) << locale;
    EXPECT_EQ(s.rowNumbers(1), std::vector<std::string>{"2222"}) << locale;
  }
}

// The check overlays, opened by the rows' check buttons with their cross-fade.
struct FavouriteChecks : FavouritesScreen {
  using FavouritesScreen::FavouritesScreen;

  // Taps the row's check button and lets the cross-fade run.
  void check(int index) {
    // The overlay's rows arrive only after the cross-fade: the tests below find none at 200 ms and
    // all of them at 300 ms.
    tapButton(index, "btn_check");
    h.wait(300);
  }
  pollora::engine::TableView& draws() {
    auto* t = dynamic_cast<pollora::engine::TableView*>(h.find("tb_drawlist"));
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // The names of the lit numbers of draw row `index`.
  std::vector<std::string> lit(int index, const std::vector<std::string>& names) {
    // Scrolling and updating come first because only rendered rows can be inspected. A missing row
    // is reported as a failure, since the empty result alone would look like a draw with nothing
    // lit.
    draws().scrollToIndex(index);
    draws().update();
    pollora::engine::TableRow* r = draws().row(index);
    EXPECT_NE(r, nullptr) << "draw row " << index;
    return r ? litOf(*r, names) : std::vector<std::string>{};
  }
  std::vector<std::string> lit4d(int index) { return lit(index, k4dNames()); }
  std::vector<std::string> litToto(int index) { return lit(index, kTotoNames); }
  void back() { h.tap(*h.find("btn_back")); }
  std::string overlay() { return h.app->composer().overlayName(); }
};

// Five 4D draws, each a different case for the favourite "0123": first prize, last consolation
// field, text without the leading zero, two fields at once, and a JSON number. Overlay row n shows
// element n - 1, so changing the order here breaks the expectations by row.
json fourDHistory() {
  json d1 = fourDDraw("5104", "0123", "4567", "8901");
  json d2 = fourDDraw("5103", "1111", "2222", "3333");
  d2["cons10"] = "0123";
  json d3 = fourDDraw("5102", "1111", "2222", "3333");
  d3["starter3"] = "123";  // the same number without its leading zero
  json d4 = fourDDraw("5101", "1111", "0123", "3333");
  d4["cons1"] = "0123";  // a later field holding it too
  json d5 = fourDDraw("5100", "1111", "2222", "3333");
  d5["prize1"] = 123;
  return json::array({d1, d2, d3, d4, d5});
}

// The type 1 file feeds the 4D overlay and the type 2 file the TOTO one. In each TOTO draw the
// first six values are the winning numbers and the seventh is the additional one; the second draw
// holds texts to test matching by value.
HarnessOptions withDraws(const json& favourites) {
  HarnessOptions o = withFavourites(favourites);
  o.seeds["draw_history_type1.json"] = fourDHistory().dump();
  o.seeds["draw_history_type2.json"] =
      json::array({totoDraw(4001, {4, 5, 6, 7, 8, 9, 1}),
                   totoDraw(4000, {"01", "12", "05", "30", "31", "32", "02"}),
                   totoDraw(3999, {40, 41, 42, 43, 44, 45, 6})})
          .dump();
  return o;
}

TEST(CheckFav4d, LightsTheFirstFieldThatHoldsTheFavouriteAsText) {
  FavouriteChecks s(withDraws(json::array({fourDFavourite("9999"), fourDFavourite("0123", 7)})));
  s.tapButton(2, "btn_check");  // drawtype 7: checked as 4D with its no1
  EXPECT_EQ(s.overlay(), "check_fav_4d");
  s.h.wait(200);
  // Checked at 200 ms, then again 100 ms later, to pin down that the rows are filled in after the
  // fade and not during it.
  EXPECT_EQ(s.draws().numRows(), 0) << "empty during the cross-fade";
  s.h.wait(100);
  ASSERT_EQ(s.draws().numRows(), 5);
  EXPECT_EQ(s.draws().rowHeight(1), 120);
  EXPECT_EQ(s.lit4d(1), std::vector<std::string>{"prize1"}) << "first prize";
  EXPECT_EQ(s.lit4d(2), std::vector<std::string>{"cons10"}) << "tenth consolation";
  EXPECT_EQ(s.lit4d(3), std::vector<std::string>{}) << "leading zeros count";
  // Draw 4 holds "0123" in both prize2 and cons1. The search stops at the first match, so cons1
  // stays dimmed.
  EXPECT_EQ(s.lit4d(4), std::vector<std::string>{"prize2"}) << "only the first field";
  EXPECT_EQ(s.lit4d(5), std::vector<std::string>{}) << "a number is no text";
  auto* dimmed = findInside(*s.draws().row(1), "prize2");
  EXPECT_FLOAT_EQ(dimmed->alpha, 0.3f);

  // Back: at once, to the list as it was.
  s.back();
  EXPECT_EQ(s.overlay(), "");
  EXPECT_EQ(s.list().numRows(), 2);
  EXPECT_EQ(s.rowNumbers(2), std::vector<std::string>{"0123"});
  // "9999" is in none of the draws, so a lit field here would be left over from the favourite
  // checked before.
  s.check(1);
  EXPECT_EQ(s.lit4d(1), std::vector<std::string>{}) << "the other favourite matches nothing";
}

// Saved as a JSON number, the favourite matches neither a text of the same digits nor a
// number.
TEST(CheckFav4d, AFavouriteHeldAsANumberLightsNothing) {
  json number = fourDFavourite("0123");
  number["no1"] = 123;
  FavouriteChecks s(withDraws(json::array({number})));
  s.tapButton(1, "btn_check");
  EXPECT_EQ(s.overlay(), "check_fav_4d");
  s.h.wait(300);
  ASSERT_EQ(s.draws().numRows(), 5);
  // Draws 3 and 5 are the close cases: one holds the text "123" and the other the number 123,
  // equal to the favourite's own value, and still neither lights.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.lit4d(r), std::vector<std::string>{}) << r;
}

TEST(CheckFavToto, LightsTheFavouritesWinningNumbersNeverTheAdditional) {
  // Here no4 and no5 are texts while the other four are numbers, so a single favourite shows which
  // of its fields take part in the match.
  json texts = totoFavourite({1, 2, 3, 4, 5, 6});
  texts["no4"] = "4";
  texts["no5"] = "05";
  FavouriteChecks s(withDraws(json::array(
      {totoFavourite({1, 2, 3, 4, 5, 6}), totoFavourite({6, 12, 30, 40, 44, 45}), texts})));
  s.tapButton(1, "btn_check");
  EXPECT_EQ(s.overlay(), "check_fav_toto");
  s.h.wait(200);
  EXPECT_EQ(s.draws().numRows(), 0) << "empty during the cross-fade";
  s.h.wait(100);
  ASSERT_EQ(s.draws().numRows(), 3);
  EXPECT_EQ(s.draws().rowHeight(1), 50);
  // 1 2 3 4 5 6 against 4 5 6 7 8 9 + 1: 4, 5 and 6 lit, the additional 1 dimmed.
  EXPECT_EQ(s.litToto(1), (std::vector<std::string>{"no1", "no2", "no3"}));
  // Winning numbers held as texts, with a leading zero, match by value.
  EXPECT_EQ(s.litToto(2), (std::vector<std::string>{"no1", "no3"}));
  // The only shared number is 6, and in this draw it is the additional one.
  EXPECT_EQ(s.litToto(3), std::vector<std::string>{});

  // A second favourite after the first lights only its own numbers.
  s.back();
  s.check(2);
  EXPECT_EQ(s.litToto(1), std::vector<std::string>{"no3"});
  // Of 6 12 30 40 44 45, the 12 stands in place 2 and the 30 in place 4 of this draw.
  EXPECT_EQ(s.litToto(2), (std::vector<std::string>{"no2", "no4"}));
  EXPECT_EQ(s.litToto(3), (std::vector<std::string>{"no1", "no5", "no6"}));

  // Saved numbers held as texts are no saved numbers: they light nothing.
  s.back();
  s.check(3);
  EXPECT_EQ(s.litToto(1), std::vector<std::string>{"no3"}) << "6 only; \"4\", \"05\" do not";
}

TEST(CheckFavToto, ReadsTheDrawsFileAtEachOpening) {
  FavouriteChecks s(withDraws(json::array({totoFavourite({1, 2, 3, 4, 5, 6})})));
  s.check(1);
  EXPECT_EQ(s.draws().numRows(), 3);
  s.back();
  // The file is replaced while the app is running. Three rows must become one, which would fail if
  // the draws were kept from the first opening.
  writeText(s.h.documents() / "draw_history_type2.json",
            json::array({totoDraw(4002, {1, 2, 3, 10, 11, 12, 13})}).dump());
  s.check(1);
  ASSERT_EQ(s.draws().numRows(), 1);
  EXPECT_EQ(s.litToto(1), (std::vector<std::string>{"no1", "no2", "no3"}));
  s.back();
  // An empty file, an object instead of an array, an array whose entries are not draws, and text
  // that is not JSON: each must open an overlay with no rows. A missing file, tested after the
  // loop, gives the same result.
  for (const char* broken : {"", "{}", "[1, 2]", "not json"}) {
    writeText(s.h.documents() / "draw_history_type2.json", broken);
    s.check(1);
    EXPECT_EQ(s.draws().numRows(), 0) << broken;
    s.back();
  }
  fs::remove(s.h.documents() / "draw_history_type2.json");
  s.check(1);
  EXPECT_EQ(s.draws().numRows(), 0);
}

TEST(FavouriteChecks, AfterADeletionTheTopRowChecksWhatItShows) {
  FavouriteChecks s(
      withDraws(json::array({totoFavourite({40, 41, 42, 43, 44, 45}), fourDFavourite("0123"),
                             totoFavourite({4, 5, 6, 7, 8, 9})})));
  // Deleting the TOTO favourite moves the 4D one into row 1. If the button still used the record
  // it had before, the TOTO overlay would open instead.
  s.tapButton(1, "btn_delete");
  ASSERT_EQ(s.rowNumbers(1), std::vector<std::string>{"0123"});
  s.check(1);
  EXPECT_EQ(s.overlay(), "check_fav_4d");
  EXPECT_EQ(s.lit4d(1), std::vector<std::string>{"prize1"});
  s.back();
  s.check(2);
  EXPECT_EQ(s.overlay(), "check_fav_toto");
  // The last favourite, 4 to 9, equals all six winning numbers of the first draw, so every place
  // but the additional is lit.
  EXPECT_EQ(s.litToto(1), (std::vector<std::string>{"no1", "no2", "no3", "no4", "no5", "no6"}));
}

// Saves made as the checking screen makes them (the free-slot rule, then the whole list
// written), then a deletion here: the file as the favourites screen promises it.
TEST(ScrFavourite, SavesThenADeletionLeaveTheFileRenumbered) {
  json freeSlot = fourDFavourite("");
  freeSlot["used"] = false;
  // Uses the harness directly, since the favourites must be added after loading but before the
  // screen opens, and FavouritesScreen does both in its constructor.
  AppHarness h(withFavourites(json::array({freeSlot})));
  h.startAndLoad();
  Favourites& favs = h.context().lists.favourite_draw;
  addFavourite(favs, TotoFavourite{{3, 9, 14, 22, 40, 41}});  // fills the free slot
  addFavourite(favs, FourDFavourite{"0123"});
  addFavourite(favs, TotoFavourite{{1, 2, 3, 4, 5, 6}});
  // addFavourite changes only the list in memory; this call writes it to the file.
  ASSERT_TRUE(savedata(favs, "user_fav.json", h.documents()));

  h.open("scr_favourite");
  auto* list = dynamic_cast<pollora::engine::TableView*>(h.find("list_fav"));
  ASSERT_NE(list, nullptr);
  // Three and not four rows: the first addition took over the free slot instead of going behind
  // it.
  ASSERT_EQ(list->numRows(), 3);
  list->update();
  h.tap(*findInside(*list->row(1), "btn_delete"));

  const json stored = json::parse(readText(h.documents() / "user_fav.json"));
  // With the filled slot deleted, the 4D pick moves from 2 to 1 and the TOTO pick from 3 to 2.
  // Number fields a record does not use are stored as empty strings, not left out.
  const json expected = json::parse(R"([
    {"draw_no":1,"drawtype":2,"no1":"0123","no2":"","no3":"","no4":"","no5":"","no6":"",
     "no7":"","no8":"","used":true},
    {"draw_no":2,"drawtype":1,"no1":1,"no2":2,"no3":3,"no4":4,"no5":5,"no6":6,
     "no7":"","no8":"","used":true}])");
  EXPECT_EQ(stored, expected) << stored.dump();
  EXPECT_EQ(asJson(favs), expected);
  // The next save goes behind the last remaining favourite.
  EXPECT_EQ(addFavourite(favs, FourDFavourite{"9999"}), 3);
}

// The same through the checking screen's own save button.
TEST(ScrFavourite, SavedOnTheCheckingScreenThenDeletedHere) {
  AppHarness h(withFavourites(json::array()));
  h.startAndLoad();
  h.open("scr_checking_draw");
  for (const auto& pick : {std::vector<int>{3, 9, 14, 22, 40, 41}, {1, 2, 3, 4, 5, 6}}) {
    h.tap(*h.find("btn_rest"));
    for (int n : pick) h.tap(*h.find("toto_" + std::to_string(n)));
    h.tap(*h.find("btn_save"));
    // Each save raises a dialog, which has to be closed before the next round can tap the numbers
    // beneath it.
    ASSERT_NE(h.find("dialog_button"), nullptr);
    h.tap(*h.find("dialog_button"));
  }
  // Confirms that both picks reached the file before the deletion, so the single record expected
  // at the end is the result of that deletion and not of a lost save.
  ASSERT_EQ(json::parse(readText(h.documents() / "user_fav.json")).size(), 2u);

  h.open("scr_favourite");
  auto* list = dynamic_cast<pollora::engine::TableView*>(h.find("list_fav"));
  ASSERT_NE(list, nullptr);
  list->update();
  h.tap(*findInside(*list->row(1), "btn_delete"));
  // The second pick remains and its draw_no goes from 2 to 1.
  EXPECT_EQ(json::parse(readText(h.documents() / "user_fav.json")), json::parse(R"([
    {"draw_no":1,"drawtype":1,"no1":1,"no2":2,"no3":3,"no4":4,"no5":5,"no6":6,
     "no7":"","no8":"","used":true}])"));
}

}  // namespace
}  // namespace pollora::testing
