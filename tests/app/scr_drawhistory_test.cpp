/*
 * Runs the draw history tab in a test harness and checks its game buttons, timing line and three
 * lists of past draws. Seed builders write JSON arrays of numbered draws into the three history
 * files. A History object then starts the app with them, opens the tab and looks up nodes of the
 * current screen by name. Tests press buttons, scroll or send touches, wait for the app to run,
 * and read texts, positions and rendered rows back. Rows are read through their table, which has a
 * row object only once that row has been drawn, so a list must be shown and scrolled before its
 * rows are checked.
 */
#include "app/logic/translations.h"
#include "app/scene_play.h"
#include "app_harness.h"
#include "display_tree.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;
using pollora::engine::TableRow;
using pollora::engine::TableView;

// The index given to pressTab. Tests that leave the history and come back press tab 0 in between.
constexpr int kHistoryTab = 1;

// `draws` draws made by `draw` for 0, 1, ..., each dated by `datePrefix` and its place from 1.
template <class MakeDraw>
json history(int draws, const std::string& datePrefix, MakeDraw draw) {
  // Starting from an explicit array matters for zero draws: the seed is then an empty array and
  // not a JSON null.
  json list = json::array();
  for (int d = 0; d < draws; ++d) {
    json made = draw(d);
    // Replaces whatever date the draw maker set, so a row's date tells its place: with "T" and 3
    // draws the dates are T1, T2 and T3.
    made["draw_date"] = datePrefix + std::to_string(d + 1);
    list.push_back(std::move(made));
  }
  return list;
}

// Draw numbers fall by one from `firstNo`, so 30 draws run from 4000 down to 3971. A second
// history with another `firstNo` can be told from the first by its numbers alone.
json totoHistory(int draws, int firstNo = 4000) {
  return history(draws, "T", [&](int d) {
    // The first number runs from 1 to 40 and then starts again, which keeps it in that range for a
    // history of any length.
    return totoDraw(firstNo - d, {1 + d % 40, 2, 3, 4, 5, 6, 45});
  });
}

json fourDHistory(int draws) {
  return history(draws, "F",
                 [](int d) { return fourDDraw(std::to_string(5000 - d), "0001", "0002", "0003"); });
}

json sweepHistory(int draws) {
  return history(draws, "S", [](int d) { return sweepDraw(std::to_string(1000 - d)); });
}

// The arguments go in the order TOTO, 4D, sweep, while the files are numbered type2, type1, type3.
// Starting from the default seeds leaves the app's other files as they are.
std::map<std::string, std::string> historySeeds(int toto, int fourD, int sweep) {
  auto seeds = defaultSeeds();
  seeds["draw_history_type2.json"] = totoHistory(toto).dump();
  seeds["draw_history_type1.json"] = fourDHistory(fourD).dump();
  seeds["draw_history_type3.json"] = sweepHistory(sweep).dump();
  return seeds;
}

// Every text of a node, hidden or not, in draw order.
void collectTexts(pollora::engine::DisplayObject& node, std::vector<std::string>& out) {
  // Two separate tests rather than an either-or: a node's own text comes first, then those of its
  // children, depth first.
  if (auto* t = dynamic_cast<pollora::engine::Text*>(&node)) out.push_back(t->text());
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children()) collectTexts(*c, out);
}
// Gives a snapshot that can be compared before and after an action.
std::vector<std::string> textsOf(pollora::engine::DisplayObject& node) {
  std::vector<std::string> out;
  collectTexts(node, out);
  return out;
}

// The text named `name` in a rendered row.
std::string rowText(TableRow* row, const std::string& name) {
  // A missing row and a missing text each give a marker of their own. A check against "" therefore
  // passes only when the text exists and is empty, and a failure says which part was lacking.
  if (!row) return "<row not rendered>";
  auto* t = dynamic_cast<pollora::engine::Text*>(findInside(*row, name));
  return t ? t->text() : "<no " + name + ">";
}

// One app with the history tab open. The constructor loads the app before it presses the tab, and
// each test, or each round of a loop, builds its own so that no scroll or choice carries over.
struct History {
  explicit History(HarnessOptions o = {}) : h(std::move(o)) {
    h.startAndLoad();
    openTab();
  }
  // Also serves to reopen the tab after leaving it. The wait lets the app run before anything
  // looks for the new screen's nodes.
  void openTab() {
    pressTab(h.context(), kHistoryTab);
    h.wait(20);
  }
  // Searches the screen that is current at the time of the call, so the name must be present
  // there. A reference obtained this way must not be kept past leaving the tab.
  pollora::engine::DisplayObject& node(const std::string& name) {
    auto* n = findInside(h.current()->view(), name);
    EXPECT_NE(n, nullptr) << name;
    return *n;
  }
  // A cast to a reference throws when the node is of another type, so a wrongly named table ends
  // the test instead of giving a null.
  TableView& table(const std::string& name) { return dynamic_cast<TableView&>(node(name)); }
  std::string timing() { return dynamic_cast<pollora::engine::Text&>(node("timing_text")).text(); }
  // Adds no wait of its own: a test that goes on to read rendered rows must wait first.
  void release(const std::string& button) { h.tap(node(button)); }
  // The lit game: its button at full opacity, the others at half, its list alone shown.
  void expectChosen(const std::string& button, const std::string& list) {
    // Goes through all three buttons, and below through all three lists, so a game left lit or a
    // list left visible beside the chosen one is caught too.
    for (const char* b : {"btn_toto", "btn_4d", "btn_sgp"})
      EXPECT_FLOAT_EQ(node(b).alpha, b == button ? 1.0f : 0.5f) << b;
    for (const char* t : {"tb_toto", "tb_4d", "tb_sweep"})
      EXPECT_EQ(node(t).isVisible, t == list) << t;
  }
  // Chooses the game and brings row `index` of its list into view.
  TableRow* showRow(const std::string& button, const std::string& list, int index) {
    // The button comes first because a hidden table draws no rows. The wait after scrolling lets
    // the table draw the rows now in view, as row() gives null for one it has not drawn. Indexes
    // count from 1.
    release(button);
    table(list).scrollToIndex(index);
    h.wait(20);
    return table(list).row(index);
  }
  AppHarness h;
};

TEST(ScrDrawhistory, OpensWithTotoChosenAndEveryTableFull) {
  // Three different counts, so that a table fed from another game's file shows up.
  History s({.seeds = historySeeds(7, 5, 3)});
  ASSERT_EQ(s.h.app->composer().currentName(), "scr_drawhistory");
  EXPECT_EQ(s.h.app->stage().background, pollora::engine::Color::rgb(255, 248, 220));
  EXPECT_EQ(s.timing(), "Monday, Thursday (6.30pm - 6.45pm)");
  s.expectChosen("btn_toto", "tb_toto");
  EXPECT_EQ(s.table("tb_toto").numRows(), 7);
  EXPECT_EQ(s.table("tb_4d").numRows(), 5);
  EXPECT_EQ(s.table("tb_sweep").numRows(), 3);
  struct Height {
    const char* table;
    float height;
  };
  // Each game has its own row height; the scroll distances used in later tests must fit within the
  // number of rows times these.
  for (const Height& r : {Height{"tb_toto", 50}, Height{"tb_4d", 120}, Height{"tb_sweep", 60}})
    EXPECT_FLOAT_EQ(s.table(r.table).rowHeight(1), r.height) << r.table;
  // Hidden tables have rendered nothing yet; the shown one has its visible rows.
  EXPECT_FALSE(s.table("tb_toto").renderedRows().empty());
  EXPECT_TRUE(s.table("tb_4d").renderedRows().empty());
  EXPECT_TRUE(s.table("tb_sweep").renderedRows().empty());
}

TEST(ScrDrawhistory, HeaderBannerAndListsStandBetweenTheBandAndTheTabBar) {
  // Three screen shapes, 2:3, 3:4 and 9:20, so that positions are checked on both squat and tall
  // screens.
  const pollora::engine::platform::DeviceInfo devices[] = {
      {"iPhone", pollora::engine::platform::Platform::Ios, 640, 960, false},
      {"iPad", pollora::engine::platform::Platform::Ios, 1536, 2048, false},
      {"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false}};
  for (const auto& device : devices) {
    History s({.device = device});
    const ScreenMetrics& m = s.h.context().metrics;
    // The right edge of the button before. Starting at 0 also requires the first button to begin
    // inside the screen.
    float right = 0;
    for (const char* b : {"btn_toto", "btn_4d", "btn_sgp"}) {
      const auto box = s.node(b).worldBounds();
      EXPECT_FLOAT_EQ(box.w, 100) << b;
      EXPECT_FLOAT_EQ(box.h, 35) << b;
      EXPECT_FLOAT_EQ(box.y + box.h / 2, m.titleY) << b;
      EXPECT_GE(box.x, right) << b;  // left to right, side by side
      right = box.x + box.w;
    }
    EXPECT_LE(right, m.W);
    const auto timing = s.node("timing_text").worldBounds();
    // The buttons are 35 high and centred on titleY, so they end at titleY + 17.5; a text from
    // titleY + 20 down clears them.
    EXPECT_GE(timing.y, m.titleY + 20);
    EXPECT_LE(timing.x + timing.w, m.W);
    const auto list = s.table("tb_toto").worldBounds();
    // The list begins 25 below the header band's lower edge at titleY + 20, which leaves that
    // strip for the timing line.
    EXPECT_FLOAT_EQ(list.y, m.titleY + 20 + 25);
    EXPECT_FLOAT_EQ(list.w, m.W);
    // The small allowance absorbs float rounding where the list ends exactly at the tab bar.
    EXPECT_LE(list.y + list.h, s.h.find("tab_bar")->worldBounds().y + 0.01f) << device.model;
  }
}

TEST(ScrDrawhistory, EachGameButtonShowsItsListAndTiming) {
  struct Case {
    const char* button;
    const char* list;
    TextKey timingKey;
  };
  // TOTO stands last because the screen opens with it, so the first press of the test is a real
  // change.
  const Case cases[] = {{"btn_4d", "tb_4d", TextKey::FourDDrawTiming},
                        {"btn_sgp", "tb_sweep", TextKey::SgpDrawTiming},
                        {"btn_toto", "tb_toto", TextKey::TotoDrawTiming}};
  struct Lang {
    const char* locale;
    Language lang;
  };
  for (const Lang& l : {Lang{"en-US", Language::En}, Lang{"zh-Hant-TW", Language::ZhHant},
                        Lang{"zh-Hans-CN", Language::ZhHans}}) {
    // One screen serves all nine pairs of a language, including those where both presses are on
    // the same button.
    History s({.locale = l.locale});
    // From every state to every state.
    for (const Case& from : cases) {
      for (const Case& to : cases) {
        s.release(from.button);
        s.release(to.button);
        // Both sides depend on the translation table here, so this proves the choice of key and
        // language, not the wording.
        EXPECT_EQ(s.timing(), translate(to.timingKey, l.lang)) << l.locale << " " << to.button;
        s.expectChosen(to.button, to.list);
      }
    }
  }
  // Pins the English wording itself, which the comparison with translate() above cannot do.
  History en;
  en.release("btn_4d");
  EXPECT_EQ(en.timing(), "Wednesday, Saturday & Sunday(6.30pm - 7.00pm)");
  en.release("btn_sgp");
  EXPECT_EQ(en.timing(), "First Wednesday of the month(6.00pm - 7.30pm)");
}

TEST(ScrDrawhistory, AButtonActsOnReleaseOnly) {
  History s;
  auto& stage = s.h.app->stage();
  const auto box = s.node("btn_4d").worldBounds();
  const pollora::engine::Vec2 centre{box.x + box.w / 2, box.y + box.h / 2};
  // A finger down without a lift must leave TOTO chosen, however long it rests.
  stage.touch(pollora::engine::TouchPhase::Began, centre);
  s.h.wait(20);
  s.expectChosen("btn_toto", "tb_toto");
  // A touch that leaves the button before it ends does nothing either.
  stage.touch(pollora::engine::TouchPhase::Moved, {centre.x, centre.y + 200});
  stage.touch(pollora::engine::TouchPhase::Ended, {centre.x, centre.y + 200});
  s.h.wait(20);
  s.expectChosen("btn_toto", "tb_toto");
  EXPECT_EQ(s.timing(), "Monday, Thursday (6.30pm - 6.45pm)");
  // The same spot, now pressed and lifted in place, does switch the game. This shows that the
  // earlier touches landed on the button and that an abandoned touch does not block the next one.
  stage.touch(pollora::engine::TouchPhase::Began, centre);
  stage.touch(pollora::engine::TouchPhase::Ended, centre);
  s.h.wait(20);
  s.expectChosen("btn_4d", "tb_4d");
}

TEST(ScrDrawhistory, TheChosenButtonAgainChangesNothing) {
  // 40 rows of 120 make 4800 of content, enough for the scroll to -1000 to be a real position.
  History s({.seeds = historySeeds(3, 40, 3)});
  s.release("btn_4d");
  s.h.wait(20);
  TableView& list = s.table("tb_4d");
  // Positions are zero at the top and go negative as the content moves up.
  list.scrollToY(-1000);
  s.h.wait(20);
  // Takes a copy of the list of rows, so that the later comparison is with the state before the
  // second press.
  const auto rows = list.renderedRows();
  const std::string timing = s.timing();
  s.release("btn_4d");
  s.h.wait(20);
  EXPECT_EQ(list.getContentPosition(), -1000);
  EXPECT_EQ(list.renderedRows(), rows);  // the same row objects: nothing drawn again
  EXPECT_EQ(s.timing(), timing);
  s.expectChosen("btn_4d", "tb_4d");
}

TEST(ScrDrawhistory, ScrollKeptAcrossGamesAndResetByLeavingTheTab) {
  History s({.seeds = historySeeds(60, 40, 30)});
  TableView& toto = s.table("tb_toto");
  // A finger's drag up the TOTO list, let to run out.
  auto& stage = s.h.app->stage();
  const auto box = toto.worldBounds();
  // Starts 10 above the list's lower edge, which leaves room for the drag of 200 upwards.
  const float x = box.x + box.w / 2, y0 = box.y + box.h - 10;
  stage.touch(pollora::engine::TouchPhase::Began, {x, y0});
  // Ten steps of 20 with a wait between them give the drag a speed, so the list can run on after
  // the finger lifts.
  for (int i = 1; i <= 10; ++i) {
    s.h.wait(16);
    stage.touch(pollora::engine::TouchPhase::Moved, {x, y0 - 20.0f * i});
  }
  stage.touch(pollora::engine::TouchPhase::Ended, {x, y0 - 200});
  // The list must have come to rest before its position is stored, or the exact comparison further
  // down would fail.
  s.h.wait(5000);
  const float scrolled = toto.getContentPosition();
  // The finger moved only 200, so a position beyond -200 shows that the list went on by itself
  // after the lift.
  ASSERT_LT(scrolled, -200);
  const auto rows = toto.renderedRows();
  ASSERT_FALSE(rows.empty());

  s.release("btn_4d");
  s.table("tb_4d").scrollToY(-500);
  s.release("btn_sgp");
  s.h.wait(100);
  s.release("btn_toto");
  s.h.wait(20);
  EXPECT_EQ(toto.getContentPosition(), scrolled);
  EXPECT_EQ(toto.renderedRows(), rows);
  s.release("btn_4d");
  EXPECT_EQ(s.table("tb_4d").getContentPosition(), -500);

  // Leaving the tab discards the screen; it opens again at the top with TOTO chosen.
  pressTab(s.h.context(), 0);
  s.h.wait(20);
  // The tables are looked up afresh from here on: `toto` refers to the discarded screen and must
  // not be used again.
  s.openTab();
  s.expectChosen("btn_toto", "tb_toto");
  for (const char* t : {"tb_toto", "tb_4d", "tb_sweep"})
    EXPECT_EQ(s.table(t).getContentPosition(), 0) << t;
}

TEST(ScrDrawhistory, AnEmptyArrayEmptiesItsOwnListOnly) {
  struct Case {
    int toto, fourD, sweep;
    const char* emptyList;
  };
  // Each game is empty once while the other two have 4 draws, so an empty list that affected its
  // neighbours would be noticed.
  for (const Case& c :
       {Case{0, 4, 4, "tb_toto"}, Case{4, 0, 4, "tb_4d"}, Case{4, 4, 0, "tb_sweep"}}) {
    History s({.seeds = historySeeds(c.toto, c.fourD, c.sweep)});
    // Shows each list once before the checks. A table that was never shown has no rendered rows
    // either, which would look the same as an empty one.
    for (const char* b : {"btn_sgp", "btn_4d", "btn_toto"}) {
      s.release(b);
      s.h.wait(20);
    }
    for (const char* t : {"tb_toto", "tb_4d", "tb_sweep"}) {
      // Made a string so that the names are compared by their letters and not by address.
      const bool empty = std::string(t) == c.emptyList;
      EXPECT_EQ(s.table(t).numRows(), empty ? 0 : 4) << t;
      EXPECT_EQ(s.table(t).renderedRows().empty(), empty) << t;
    }
    // In the last case this is the empty list itself: its button and timing must work without any
    // rows.
    s.release("btn_sgp");
    EXPECT_EQ(s.timing(), "First Wednesday of the month(6.00pm - 7.30pm)");
    s.expectChosen("btn_sgp", "tb_sweep");
  }
}

TEST(ScrDrawhistory, FirstAndLastRowsShowTheFirstAndLastRecords) {
  History s({.seeds = historySeeds(30, 25, 20)});
  struct Case {
    const char* button;
    const char* list;
    int count;
    std::string firstNo, lastNo;
  };
  // The last number is the first less the count, plus one: 4000 - 30 + 1 = 3971, 5000 - 25 + 1 =
  // 4976 and 1000 - 20 + 1 = 981.
  const Case cases[] = {{"btn_toto", "tb_toto", 30, "4000", "3971"},
                        {"btn_4d", "tb_4d", 25, "5000", "4976"},
                        {"btn_sgp", "tb_sweep", 20, "1000", "981"}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.table(c.list).numRows(), c.count) << c.list;
    EXPECT_EQ(rowText(s.showRow(c.button, c.list, 1), "draw_no"), c.firstNo) << c.list;
    EXPECT_EQ(rowText(s.showRow(c.button, c.list, c.count), "draw_no"), c.lastNo) << c.list;
    // Asked for while the end of the list is in view, so the null means that no row follows the
    // last record.
    EXPECT_EQ(s.table(c.list).row(c.count + 1), nullptr);
  }
}

TEST(ScrDrawhistory, TotoRowDateLineHasNoBlankAfterItsLabel) {
  struct Lang {
    const char* locale;
    const char* line;
  };
  // In the TOTO row the label and the date are one text, so the expected line holds both; T1 is
  // the date of the first record.
  for (const Lang& l : {Lang{"en-US", "Draw Date:T1"}, Lang{"zh-Hant-TW", "開獎日期:T1"},
                        Lang{"zh-Hans-CN", "开奖日期:T1"}}) {
    History s({.locale = l.locale, .seeds = historySeeds(3, 3, 3)});
    TableRow* row = s.showRow("btn_toto", "tb_toto", 1);
    EXPECT_EQ(rowText(row, "draw_date"), l.line);
    EXPECT_EQ(rowText(row, "draw_no"), "4000");
    // The first record has d = 0, so its first number is 1 + 0 % 40 = 1, followed by the fixed
    // six.
    const char* numbers[] = {"1", "2", "3", "4", "5", "6", "45"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rowText(row, "no" + std::to_string(i + 1)), numbers[i]);
    // The history shows its numbers as they are: nothing is dimmed.
    EXPECT_FLOAT_EQ(findInside(*row, "no1")->alpha, 1.0f);
  }
}

TEST(ScrDrawhistory, FourDRowShowsTenStartersAndTenConsolationsFiveALine) {
  json draw = fourDDraw("5100", "0123", "4567", "8901");
  for (int i = 1; i <= 10; ++i) {
    // Gives 0301 to 0310 for the starters and 0401 to 0410 for the others. No two are alike, so a
    // misplaced one is found, and the leading zero is lost if a value is ever treated as a number.
    draw["starter" + std::to_string(i)] = "0" + std::to_string(300 + i);
    draw["cons" + std::to_string(i)] = "0" + std::to_string(400 + i);
  }
  auto seeds = defaultSeeds();
  seeds["draw_history_type1.json"] = json::array({draw}).dump();
  History s({.seeds = seeds});
  TableRow* row = s.showRow("btn_4d", "tb_4d", 1);
  ASSERT_NE(row, nullptr);
  // The label and the date stand on lines of their own.
  EXPECT_EQ(rowText(row, "date_label"), "Draw Date:");
  // This record does not pass through history(), so it keeps the date that fourDDraw gave it.
  EXPECT_EQ(rowText(row, "draw_date"), "Sun, 20 Dec 2026");
  EXPECT_LT(findInside(*row, "date_label")->y, findInside(*row, "draw_date")->y);
  EXPECT_EQ(rowText(row, "prize1"), "0123");
  EXPECT_EQ(rowText(row, "prize3"), "8901");
  EXPECT_EQ(rowText(row, "starter_label"), "Starter");
  EXPECT_EQ(rowText(row, "cons_label"), "Consolation");
  for (const std::string group : {"starter", "cons"}) {
    const int base = group == "starter" ? 300 : 400;
    for (int i = 1; i <= 10; ++i) {
      const std::string name = group + std::to_string(i);
      EXPECT_EQ(rowText(row, name), "0" + std::to_string(base + i)) << name;
      auto* n = findInside(*row, name);
      // Five a line: 1 to 5 on the first, 6 to 10 on the one below, in the same five columns.
      EXPECT_FLOAT_EQ(n->y, findInside(*row, group + (i <= 5 ? "1" : "6"))->y) << name;
      if (i > 5) {
        auto* above = findInside(*row, group + std::to_string(i - 5));
        EXPECT_FLOAT_EQ(n->x, above->x) << name;
        EXPECT_GT(n->y, above->y) << name;
      }
      // Leaves out 1 and 6, which begin a line and have no neighbour to their left.
      if (i % 5 != 1) {
        EXPECT_GT(n->x, findInside(*row, group + std::to_string(i - 1))->x) << name;
      }
    }
  }
  // The second line of starters begins with starter6, so the consolations must start below that
  // and not merely below starter1.
  EXPECT_GT(findInside(*row, "cons1")->y, findInside(*row, "starter6")->y);
}

TEST(ScrDrawhistory, SweepRowShowsEachAmountAfterADollarSign) {
  json draw = sweepDraw("3100");
  draw["prize_amt1"] = "2,000,000";
  draw["prize_amt2"] = 500000;      // a number is written in its digits
  draw["prize_amt3"] = " 250,000";  // a text is shown unchanged
  auto seeds = defaultSeeds();
  seeds["draw_history_type3.json"] = json::array({draw}).dump();
  // A Chinese locale changes the labels checked below, while the dollar sign and the amounts stay
  // the same.
  History s({.locale = "zh-Hans-CN", .seeds = seeds});
  TableRow* row = s.showRow("btn_sgp", "tb_sweep", 1);
  EXPECT_EQ(rowText(row, "prize_amt1"), "$2,000,000");
  EXPECT_EQ(rowText(row, "prize_amt2"), "$500000");
  EXPECT_EQ(rowText(row, "prize_amt3"), "$ 250,000");
  EXPECT_EQ(rowText(row, "prize1"), "1234567");
  EXPECT_EQ(rowText(row, "prize_label2"), "第二奖");
  EXPECT_EQ(rowText(row, "draw_label"), "开彩编号:");
  EXPECT_EQ(rowText(row, "date_label"), "开奖日期:");
  EXPECT_EQ(rowText(row, "draw_date"), "Wed, 2 Dec 2026");
  EXPECT_LT(findInside(*row, "date_label")->y, findInside(*row, "draw_date")->y);
}

TEST(ScrDrawhistory, RecordsLackingFieldsShowEmptyTexts) {
  auto seeds = defaultSeeds();
  // Covers a null, an array and an object where a number belongs, and leaves no4 to no7 out
  // altogether. The draw number is a JSON number here and a string in the sweep record below; both
  // must show as digits.
  seeds["draw_history_type2.json"] = R"([{"draw_no": 9, "no1": null, "no2": [1], "no3": {}}])";
  seeds["draw_history_type1.json"] = R"([{"prize2": "0002"}])";
  seeds["draw_history_type3.json"] = R"([{"draw_no": "7", "prize_amt2": ""}])";
  History s({.seeds = seeds});
  TableRow* toto = s.showRow("btn_toto", "tb_toto", 1);
  EXPECT_EQ(rowText(toto, "draw_no"), "9");
  // The label remains because it shares a text with the date. In the 4D and sweep rows the date
  // has a text of its own, which is therefore empty.
  EXPECT_EQ(rowText(toto, "draw_date"), "Draw Date:");
  for (const char* n : {"no1", "no2", "no3", "no7"}) EXPECT_EQ(rowText(toto, n), "") << n;
  TableRow* fourD = s.showRow("btn_4d", "tb_4d", 1);
  EXPECT_EQ(rowText(fourD, "prize2"), "0002");
  for (const char* n : {"draw_no", "draw_date", "prize1", "starter10", "cons1"})
    EXPECT_EQ(rowText(fourD, n), "") << n;
  TableRow* sweep = s.showRow("btn_sgp", "tb_sweep", 1);
  EXPECT_EQ(rowText(sweep, "draw_no"), "7");
  // No amount is no "$" on its own.
  for (const char* n : {"prize_amt1", "prize_amt2", "prize1", "draw_date"})
    EXPECT_EQ(rowText(sweep, n), "") << n;
}

TEST(ScrDrawhistory, AShorterArrayDownloadedWhileOpenLeavesEmptyRowsAtTheEnd) {
  History s({.seeds = historySeeds(30, 12, 3)});
  TableView& toto = s.table("tb_toto");
  TableView& fourD = s.table("tb_4d");
  // Makes sure that row 1 was drawn from the old array before the download; the check that it
  // keeps its text rests on this.
  ASSERT_EQ(rowText(toto.row(1), "draw_no"), "4000");
  const std::string base = "http://results.test/drawvane/";
  // The answer must find a request waiting under this address, hence the assertion. The new draws
  // start at 7000 so that they cannot be mistaken for the old ones.
  ASSERT_TRUE(s.h.platform.http.respond(base + "toto_draw_list.php?",
                                        {"", false, 200, totoHistory(2, 7000).dump()}));
  ASSERT_TRUE(s.h.platform.http.respond(base + "4d_draw_list.php?",
                                        {"", false, 200, fourDHistory(1).dump()}));
  s.h.wait(20);
  // Confirms that the new array has replaced the old one, without which the unchanged tables below
  // would prove nothing.
  ASSERT_EQ(s.h.context().lists.draw_history_type2->size(), 2u);
  // The tables keep their rows; a row drawn already keeps what it shows.
  EXPECT_EQ(toto.numRows(), 30);
  EXPECT_EQ(fourD.numRows(), 12);
  EXPECT_EQ(rowText(toto.row(1), "draw_no"), "4000");

  // Rows drawn from now on read the new array: past its end they are empty.
  TableRow* last = s.showRow("btn_toto", "tb_toto", 30);
  EXPECT_EQ(rowText(last, "draw_no"), "");
  EXPECT_EQ(rowText(last, "draw_date"), "Draw Date:");
  EXPECT_EQ(rowText(last, "no1"), "");
  TableRow* first = s.showRow("btn_toto", "tb_toto", 1);
  EXPECT_EQ(rowText(first, "draw_no"), "7000");
  // Record 2 is 7000 - 1 = 6999, the last of the new array; row 3 is the first one past its end.
  EXPECT_EQ(rowText(s.table("tb_toto").row(2), "draw_no"), "6999");
  EXPECT_EQ(rowText(s.table("tb_toto").row(3), "draw_no"), "");
  // The 4D list had drawn nothing while hidden: it draws the new array now.
  EXPECT_EQ(rowText(s.showRow("btn_4d", "tb_4d", 1), "draw_no"), "5000");
  EXPECT_EQ(rowText(s.showRow("btn_4d", "tb_4d", 12), "prize1"), "");
  // A new visit lists the new arrays whole.
  pressTab(s.h.context(), 0);
  s.h.wait(20);
  s.openTab();
  EXPECT_EQ(s.table("tb_toto").numRows(), 2);
  EXPECT_EQ(s.table("tb_4d").numRows(), 1);
}

TEST(ScrDrawhistory, TouchingARowDoesNothing) {
  History s({.seeds = historySeeds(10, 10, 10)});
  for (const char* b : {"btn_toto", "btn_4d", "btn_sgp"}) {
    s.release(b);
    s.h.wait(20);
    // Wrapping the name in a string makes this compare letters; two plain character pointers would
    // be compared by address.
    TableView& list = s.table(b == std::string("btn_toto") ? "tb_toto"
                              : b == std::string("btn_4d") ? "tb_4d"
                                                           : "tb_sweep");
    TableRow* row = list.row(1);
    ASSERT_NE(row, nullptr);
    // No touch handler is set on the row at all; the tap below checks that nothing around it
    // reacts either.
    EXPECT_FALSE(row->onTouch);
    const auto before = textsOf(*row);
    s.h.tap(*row);
    // A longer wait than elsewhere, so that a delayed screen change, overlay or alert would have
    // time to appear.
    s.h.wait(500);
    EXPECT_EQ(s.h.app->composer().currentName(), "scr_drawhistory");
    EXPECT_EQ(s.h.app->composer().overlayName(), "");
    EXPECT_EQ(list.getContentPosition(), 0);
    // Stops the test if the row was replaced, since the next line reads through the old pointer.
    ASSERT_EQ(list.row(1), row);
    EXPECT_EQ(textsOf(*row), before);
    EXPECT_TRUE(s.h.platform.alerts.alerts.empty());
  }
}

}  // namespace
}  // namespace pollora::testing
