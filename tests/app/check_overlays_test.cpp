/*
 * Drives the two draw-checking overlays, TOTO and 4D, through a running app and checks which rows
 * they list, which numbers are lit and when the number pads beneath go and come back. TOTO rows
 * come from a JSON file in the documents folder, while 4D rows come from the shared table in the
 * app context, so each test prepares the matching source first. The picks are handed over when an
 * overlay opens, and the rows exist only after the 250 ms cross-fade. A test therefore sets
 * history and picks, opens, waits 300 ms and only then looks at rows.
 */
#include <gtest/gtest.h>

#include "app/ui/check_overlay.h"
#include "app_harness.h"
#include "check_rows.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;
using pollora::engine::DisplayObject;
using pollora::engine::TableRow;
using pollora::engine::TableView;

std::string textOf(DisplayObject& row, const std::string& name) {
  auto* t = dynamic_cast<pollora::engine::Text*>(findInside(row, name));
  return t ? t->text() : "<none>";
}

class CheckOverlays : public ::testing::Test {
 protected:
  void SetUp() override { h.startAndLoad(); }

  AppContext& ctx() { return h.context(); }

  pollora::engine::Group& totoPad() { return *ctx().stage->layer(kTotoPadLayer); }
  pollora::engine::Group& fourDPad() { return *ctx().stage->layer(kFourDPadLayer); }
  // The pad as the checking screen leaves it: 45 numbers, `picked` among them.
  void pick(std::initializer_list<int> picked) {
    // Starting from an empty pad lets a test pick twice without the first picks staying enabled.
    pad_.clear();
    for (int n = 1; n <= 45; ++n) pad_.push_back({n, false});
    // Number n sits at index n - 1, so 7 enables pad_[6]. The index is not checked: picks must lie
    // in 1 to 45.
    for (int n : picked) pad_[static_cast<size_t>(n - 1)].enabled = true;
  }
  void writeTotoFile(const json& draws) {
    writeText(h.documents() / "draw_history_type2.json", draws.dump());
  }
  // Opens the overlay as the checking screen does: with the 250 ms cross-fade.
  void open(const std::string& overlay, CheckArgs args) {
    openCheck(ctx(), overlay, args);
    h.runtime().pump();
  }
  // The picks are taken from pad_ at this moment, so pick() has to come before it; a later pick()
  // needs a new opening.
  void openToto() { open("check_toto_draw", CheckArgs{.picks = totoPicks(pad_)}); }
  void open4d(const std::string& pick) { open("check_4d_draw", CheckArgs{.number = pick}); }
  // Needs an open overlay. EXPECT_NE is used because GoogleTest's ASSERT macros only work in
  // functions returning void, so a missing list is reported but does not stop the test here.
  TableView& list() {
    auto* t = dynamic_cast<TableView*>(h.find("tb_drawlist"));
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // Indexes count from 1, and only rows currently made can be had: a row far down the list must be
  // scrolled to first.
  TableRow& row(int index) {
    TableRow* r = list().row(index);
    EXPECT_NE(r, nullptr) << "row " << index << " is not drawn";
    return *r;
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void back() {
    auto* button = h.find("btn_back");
    ASSERT_NE(button, nullptr);
    h.tap(*button);
  }

  AppHarness h;
  std::vector<LuckyNo> pad_;
};

TEST_F(CheckOverlays, TotoListFilledAfterTheCrossFadeAndLitByThePicks) {
  writeTotoFile(json::array({totoDraw(4001, {3, 9, 14, 22, 40, 41, 45}),
                             totoDraw(4000, {"07", "15", "21", "33", "36", "44", "03"})}));
  // Row 1 holds 3, 14 and 40 of these, its no1, no3 and no5. Row 2 holds 7 and 36, its no1 and
  // no5; its 7 is stored as the text "07", so numbers match by value while the row still shows the
  // leading zero.
  pick({3, 7, 14, 25, 36, 40, 45});
  openToto();

  // During the cross-fade: no row yet and the pad still shown.
  h.wait(200);
  EXPECT_EQ(list().numRows(), 0);
  EXPECT_TRUE(totoPad().isVisible);

  // 200 + 100 = 300 ms, past the end of the 250 ms cross-fade.
  h.wait(100);
  EXPECT_FALSE(totoPad().isVisible);
  ASSERT_EQ(list().numRows(), 2);
  EXPECT_EQ(list().rowHeight(1), 50);
  EXPECT_EQ(textOf(row(1), "draw_label"), "Draw Number:");
  EXPECT_EQ(textOf(row(1), "draw_no"), "4001");
  EXPECT_EQ(textOf(row(1), "draw_date"), "Draw Date:Thu, 17 Dec 2026");
  EXPECT_EQ(textOf(row(2), "no1"), "07");
  EXPECT_EQ(litOf(row(1), kTotoNames), (std::vector<std::string>{"no1", "no3", "no5"}));
  EXPECT_EQ(litOf(row(2), kTotoNames), (std::vector<std::string>{"no1", "no5"}));
  // The additional number stays dimmed though picked (45 in row 1, 3 in row 2).
  EXPECT_FLOAT_EQ(findInside(row(1), "no7")->alpha, 0.3f);
  EXPECT_FLOAT_EQ(findInside(row(2), "no7")->alpha, 0.3f);
}

TEST_F(CheckOverlays, BackClosesAtOnceAndThePadComesBack) {
  pick({1, 2, 3, 4, 5, 6});
  // Something of the screen beneath, right under the back button.
  int touchesBeneath = 0;
  auto& beneath = h.current()->view().add<pollora::engine::Rect>(80, 80);
  const pollora::engine::Vec2 backAt{24, ctx().metrics.titleY};
  beneath.setPosition(backAt.x, backAt.y);
  // Counts every touch and returns true each time, as the count is above 0 from the first one on.
  beneath.onTouch = [&](const pollora::engine::TouchEvent&) { return ++touchesBeneath > 0; };
  openToto();
  h.wait(300);
  ASSERT_FALSE(totoPad().isVisible);

  back();
  EXPECT_EQ(ctx().composer->overlay(), nullptr);
  EXPECT_TRUE(totoPad().isVisible);
  // The back button took its touch: the screen beneath got nothing of it.
  EXPECT_EQ(touchesBeneath, 0);
  // The same spot again with the overlay gone. That it now reaches the rectangle shows the zero
  // above came from the back button and not from a rectangle out of reach. One tap arrives as two
  // touch events, hence 2.
  h.tap(backAt);
  EXPECT_EQ(touchesBeneath, 2);
}

TEST_F(CheckOverlays, ClosedDuringTheCrossFadeLeavesThePadsShown) {
  pick({1, 2, 3, 4, 5, 6});
  for (const char* overlay : {"check_toto_draw", "check_4d_draw"}) {
    SCOPED_TRACE(overlay);
    // Both arguments are filled in so that one call serves either overlay.
    open(overlay, CheckArgs{.picks = totoPicks(pad_), .number = "1234"});
    h.wait(100);
    back();
    EXPECT_EQ(ctx().composer->overlay(), nullptr);
    // 100 + 300 ms goes beyond the moment the cross-fade would have ended, so anything still
    // scheduled by the closed overlay would show up as a hidden pad or a new overlay.
    h.wait(300);
    EXPECT_EQ(ctx().composer->overlay(), nullptr);
    EXPECT_TRUE(totoPad().isVisible);
    EXPECT_TRUE(fourDPad().isVisible);
  }
}

TEST_F(CheckOverlays, EachTotoOpeningReadsTheFileAndThePicksAnew) {
  writeTotoFile(json::array({totoDraw(4001, {3, 9, 14, 22, 40, 41, 45})}));
  pick({3, 9, 10, 11, 12, 13});
  openToto();
  h.wait(300);
  EXPECT_EQ(litOf(row(1), kTotoNames), (std::vector<std::string>{"no1", "no2"}));
  back();

  writeTotoFile(json::array(
      {totoDraw(4002, {1, 2, 40, 41, 42, 43, 44}), totoDraw(4001, {3, 9, 14, 22, 40, 41, 45})}));
  // With the new file, row 1 matches on 40 to 43 and row 2 on 14, 22, 40 and 41, which are no3 to
  // no6 in both. Had the old picks 3 and 9 stayed, row 2 would light no1 and no2 as well; had the
  // old file stayed, there would be one row.
  pick({14, 22, 40, 41, 42, 43});
  openToto();
  h.wait(300);
  ASSERT_EQ(list().numRows(), 2);
  EXPECT_EQ(litOf(row(1), kTotoNames), (std::vector<std::string>{"no3", "no4", "no5", "no6"}));
  EXPECT_EQ(litOf(row(2), kTotoNames), (std::vector<std::string>{"no3", "no4", "no5", "no6"}));
}

TEST_F(CheckOverlays, TotoHistoryEmptyMissingOrOddListsNothing) {
  pick({1, 2, 3, 4, 5, 6});
  // The element type is spelled out because a list mixing string literals with nullptr has no
  // single type to deduce. The nullptr stands for no file at all.
  for (const char* text : std::initializer_list<const char*>{"[]", "", "{\"draw_no\": 1}", "[1, 2]",
                                                             "not json", nullptr}) {
    SCOPED_TRACE(text ? text : "missing");
    if (text)
      writeText(h.documents() / "draw_history_type2.json", text);
    else
      std::filesystem::remove(h.documents() / "draw_history_type2.json");
    openToto();
    h.wait(300);
    EXPECT_EQ(list().numRows(), 0);
    // The pad goes even when there is nothing to list, so closing has to bring it back in these
    // cases too.
    EXPECT_FALSE(totoPad().isVisible);
    back();
    EXPECT_EQ(ctx().composer->overlay(), nullptr);
    EXPECT_TRUE(totoPad().isVisible);
  }
}

TEST_F(CheckOverlays, TotoRowWithMissingOrOddFieldsShowsEmptyTexts) {
  // Two records: an empty object, and one the JSON library builds from the braced key and value
  // pairs. An array, null or object as a value shows as no text, while -4 shows as it is.
  writeTotoFile(json::array({json::object(),
                             {{"draw_no", json::array()},
                              {"draw_date", nullptr},
                              {"no1", {{"a", 1}}},
                              {"no2", "12"},
                              {"no3", -4},
                              {"no7", "12"}}}));
  pick({12, 45});
  openToto();
  h.wait(300);
  ASSERT_EQ(list().numRows(), 2);
  EXPECT_EQ(textOf(row(1), "draw_no"), "");
  EXPECT_EQ(textOf(row(1), "draw_date"), "Draw Date:");
  EXPECT_EQ(textOf(row(1), "no1"), "");
  EXPECT_EQ(litOf(row(1), kTotoNames), std::vector<std::string>{});
  EXPECT_EQ(textOf(row(2), "no1"), "");
  EXPECT_EQ(textOf(row(2), "no3"), "-4");
  // no7 holds 12 as well, but the additional number is not lit.
  EXPECT_EQ(litOf(row(2), kTotoNames), std::vector<std::string>{"no2"});
}

TEST_F(CheckOverlays, FourDLightsTheFirstFieldEqualToThePick) {
  // The pick is "0456". The first draw holds it as prize1 and starter3, the second only as "456",
  // the third as prize2. 4D numbers compare as text, so the missing zero is enough to leave the
  // second draw unlit.
  json withZero = fourDDraw("5102", "0456", "1111", "2222");
  withZero["starter3"] = "0456";
  json noZero = fourDDraw("5101", "3333", "4444", "5555");
  noZero["starter3"] = "456";
  json second = fourDDraw("5100", "0123", "0456", "8901");
  ctx().lists.draw_history_type1 =
      RecordList::parse(json::array({withZero, noZero, second}).dump());
  open4d("0456");

  // The 4D pad goes as the overlay starts to appear; the rows come after the cross-fade.
  EXPECT_FALSE(fourDPad().isVisible);
  h.wait(200);
  EXPECT_EQ(list().numRows(), 0);
  h.wait(100);
  ASSERT_EQ(list().numRows(), 3);
  EXPECT_EQ(list().rowHeight(1), 120);
  const auto names = k4dNames();
  // Held twice: only the 1st prize.
  EXPECT_EQ(litOf(row(1), names), std::vector<std::string>{"prize1"});
  EXPECT_EQ(litOf(row(2), names), std::vector<std::string>{});
  EXPECT_EQ(litOf(row(3), names), std::vector<std::string>{"prize2"});
  EXPECT_EQ(textOf(row(2), "starter3"), "456");
  EXPECT_EQ(textOf(row(3), "draw_no"), "5100");
  EXPECT_EQ(textOf(row(3), "draw_date"), "Sun, 20 Dec 2026");
  EXPECT_EQ(textOf(row(3), "cons10"), "2110");
  EXPECT_EQ(textOf(row(3), "starter_label"), "Starter");

  back();
  EXPECT_EQ(ctx().composer->overlay(), nullptr);
  EXPECT_TRUE(fourDPad().isVisible);
}

TEST_F(CheckOverlays, FourDOpenedTwiceLightsEachItsOwnPick) {
  json a = fourDDraw("5101", "1234", "2345", "3456");
  json b = fourDDraw("5100", "2345", "1234", "9999");
  ctx().lists.draw_history_type1 = RecordList::parse(json::array({a, b}).dump());
  open4d("1234");
  h.wait(300);
  ASSERT_EQ(list().numRows(), 2);
  EXPECT_EQ(litOf(row(1), k4dNames()), std::vector<std::string>{"prize1"});
  EXPECT_EQ(litOf(row(2), k4dNames()), std::vector<std::string>{"prize2"});
  back();

  // A pick left over from the first opening would light prize1 in row 1 and prize2 in row 2
  // instead of prize3 alone.
  open4d("3456");
  h.wait(300);
  ASSERT_EQ(list().numRows(), 2);
  EXPECT_EQ(litOf(row(1), k4dNames()), std::vector<std::string>{"prize3"});
  EXPECT_EQ(litOf(row(2), k4dNames()), std::vector<std::string>{});
}

// A long history: wherever the list is taken, by a jump or by a finger, the rows in view show
// their own draws lit by the picks, and only about a screen of rows is made.
TEST_F(CheckOverlays, ALongTotoListShowsEachRowsOwnDrawWhereverItIsScrolled) {
  constexpr int kDraws = 20000;
  json many = json::array();
  // Row i + 1 gets draw number 900000 - i and a first number running from 1 to 45 over and over.
  // Row 12345 has i = 12344, so draw 887656 and first number 15. With 1 to 6 picked, no1 is lit
  // just where i % 45 is below 6.
  for (int i = 0; i < kDraws; ++i)
    many.push_back(totoDraw(900000 - i, {i % 45 + 1, 40, 41, 42, 43, 44, 1}));
  writeTotoFile(many);
  pick({1, 2, 3, 4, 5, 6});
  openToto();
  h.wait(300);
  ASSERT_EQ(list().numRows(), kDraws);

  const float listTop = list().worldBounds().y;
  // The row standing at the list's top, after checking every row that is made.
  auto topRow = [&] {
    int top = 0;
    for (TableRow* r : list().renderedRows()) {
      const int i = r->index() - 1;
      EXPECT_EQ(textOf(*r, "draw_no"), std::to_string(900000 - i)) << r->index();
      EXPECT_EQ(litOf(*r, kTotoNames),
                i % 45 < 6 ? std::vector<std::string>{"no1"} : std::vector<std::string>{})
          << r->index();
      if (r->worldBounds().y == listTop) top = r->index();
    }
    // Rows are 50 high, so this allows three list heights of rows and two more, however long the
    // history is.
    EXPECT_LE(list().renderedRows().size(), 3 * list().height / 50 + 2);
    return top;
  };
  // The last jump leaves row 10000 at the top, where the drag below starts from.
  for (int index : {1, 4, 12345, kDraws / 2}) {
    list().scrollToIndex(index);
    h.wait(50);
    EXPECT_EQ(topRow(), index);
  }
  // A slow drag up by five rows, the finger resting before it lifts: nothing thrown.
  auto& stage = h.context().stage;
  const pollora::engine::Vec2 from{160, listTop + list().height - 10};
  stage->touch(pollora::engine::TouchPhase::Began, from);
  // Each step moves the finger by 50, one row height, so five steps make 250.
  for (int step = 1; step <= 5; ++step) {
    h.wait(16);
    stage->touch(pollora::engine::TouchPhase::Moved,
                 {from.x, from.y - 50.0f * static_cast<float>(step)});
  }
  // The rest lets the finger's speed die away. Lifting it straight after a move could throw the
  // list on past row 10005.
  h.wait(150);
  stage->touch(pollora::engine::TouchPhase::Ended, {from.x, from.y - 250});
  h.wait(50);
  EXPECT_EQ(topRow(), kDraws / 2 + 5);
  // To the end: the last draw in the last row.
  list().scrollToIndex(kDraws);
  h.wait(50);
  // Called for its checks of each row made; the row it returns is of no use here, since the end of
  // the list need not put a row exactly at the top.
  topRow();
  ASSERT_NE(list().row(kDraws), nullptr);
  // The list stops with its last row's lower edge on its own lower edge, so row 20000 stands at
  // the bottom and not at the top as after the other jumps.
  EXPECT_FLOAT_EQ(list().row(kDraws)->worldBounds().y + 50, listTop + list().height);
}

TEST_F(CheckOverlays, FourDRowsReadTheHistoryAsItIsWhenDrawn) {
  json many = json::array();
  for (int i = 0; i < 40; ++i) many.push_back(fourDDraw(std::to_string(6000 - i), "1234", "", ""));
  ctx().lists.draw_history_type1 = RecordList::parse(many.dump());
  open4d("1234");
  h.wait(300);
  ASSERT_EQ(list().numRows(), 40);

  // A download replaces the history by a shorter one: rows beyond it draw empty, the list
  // keeps its rows and nothing fails.
  ctx().lists.draw_history_type1 =
      RecordList::parse(json::array({fourDDraw("7000", "1234", "", "")}).dump());
  list().scrollToIndex(40);
  h.wait(50);
  TableRow& last = row(40);
  EXPECT_EQ(textOf(last, "draw_no"), "");
  EXPECT_EQ(textOf(last, "prize1"), "");
  // The label is no part of the record, so it stays where the record is gone.
  EXPECT_EQ(textOf(last, "draw_label"), "Draw Number:");
  EXPECT_EQ(litOf(last, k4dNames()), std::vector<std::string>{});
  list().scrollToIndex(1);
  h.wait(50);
  // Scrolling back draws the first row from the new table: 7000, where the old history had 6000.
  EXPECT_EQ(textOf(row(1), "draw_no"), "7000");
  EXPECT_TRUE(lit(row(1), "prize1"));
}

TEST_F(CheckOverlays, FourDWithoutHistoryOrPickListsNothingLit) {
  ctx().lists.draw_history_type1 = RecordList::empty();
  open4d("1234");
  h.wait(300);
  EXPECT_EQ(list().numRows(), 0);
  back();
  EXPECT_TRUE(fourDPad().isVisible);

  // No pick matches nothing, not even the empty fields.
  ctx().lists.draw_history_type1 =
      RecordList::parse(json::array({fourDDraw("1", "1234", "", "")}).dump());
  open4d("");
  h.wait(300);
  ASSERT_EQ(list().numRows(), 1);
  // prize2 and prize3 are empty just like the pick, so comparing the texts alone would light
  // prize2.
  EXPECT_EQ(litOf(row(1), k4dNames()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pollora::testing
