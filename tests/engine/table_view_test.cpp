/*
 * Exercises a scrolling list that makes a row's contents only when the row comes into view, and
 * drops them once it is far away. The fixture keeps the row texts in a vector beside the table;
 * its render callback builds a label, and perhaps a button, from that vector and counts renders by
 * index. Tests insert rows, run a frame so that the first contents are made, then scroll, touch or
 * delete and compare indices, positions and counts. Scroll positions run from 0 at the top down to
 * minus the content height plus the table height.
 */
#include "pollora/engine/widgets/table_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pollora/engine/widgets/activity_indicator.h"
#include "pollora/engine/widgets/dialog_window.h"

namespace pollora::engine {
namespace {

using testing::addButton;

// The table covers y 40 to 440 on the stage, and 400 / 50 = 8 whole rows fit in it.
constexpr float kTop = 40, kTableH = 400, kRowH = 50;

// Row indices start at 1 while data starts at 0, so row n shows data[n - 1]. The table knows
// nothing of data: a test that deletes a row must erase the matching element too.
class TableTest : public testing::EngineTest {
 protected:
  TableTest() {
    table.setPosition(0, kTop);
    table.name = "list";
    table.onRowRender = [this](TableRow& row) {
      ++renders[row.index()];
      const auto k = static_cast<size_t>(row.index() - 1);
      // Tests may insert rows without filling data; such rows get an empty label instead of
      // reading past the end.
      auto& label = row.add<Text>(fonts, k < data.size() ? data[k] : "", TextStyle{"", 14});
      label.setAnchor(0, 0);
      label.setPosition(10, 5);
      // Read at render time, so a test must set withButtons before the frame that makes the rows.
      if (withButtons) {
        auto& b = addButton(row, fonts, 200, 5, 100, 40);
        b.name = "delete";
        // Carries the position the row had when it was made, as an app's button does.
        const int index = row.index();
        b.onRelease = [this, index](ImageButton&) {
          ++releases;
          if (deleteOnRelease) {
            // The data goes first, because deleteRow makes the rows below again and they read
            // their texts from it. Deleting also takes away the row whose button is running this
            // handler, so deleteRow stays the last statement.
            data.erase(data.begin() + index - 1);
            table.deleteRow(index);
          }
        };
      }
    };
  }

  // Expects a table without rows: data is started afresh, but rows are appended to whatever the
  // table already holds.
  void fill(int n) {
    data.clear();
    for (int i = 1; i <= n; ++i) {
      data.push_back("row " + std::to_string(i));
      table.insertRow({kRowH});
    }
  }
  void frame() { runtime.advance(Runtime::kFrameMs); }
  int totalRenders() const {
    int n = 0;
    for (const auto& [i, c] : renders) n += c;
    return n;
  }
  std::vector<int> renderedIndices() const {
    std::vector<int> out;
    for (TableRow* r : table.renderedRows()) out.push_back(r->index());
    return out;
  }
  // The bracketed results cannot be equal to a "row n" text, so a failed comparison tells a row
  // without contents from one without a label.
  std::string textOf(int index) const {
    TableRow* r = table.row(index);
    if (!r) return "<not rendered>";
    for (DisplayObject* c : r->children())
      if (auto* t = dynamic_cast<Text*>(c)) return t->text();
    return "<empty>";
  }
  // The row must be rendered, as the pointer from row() is used unchecked. The answer holds only
  // until the next scroll or deletion.
  Vec2 buttonCentre(int index) const {
    for (DisplayObject* c : table.row(index)->children())
      if (c->name == "delete") {
        const Box b = c->worldBounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
      }
    ADD_FAILURE() << "no button in row " << index;
    return {};
  }

  TableView& table = layer().add<TableView>(runtime, kW, kTableH);
  std::vector<std::string> data;
  std::map<int, int> renders;
  bool withButtons = false, deleteOnRelease = false;
  int releases = 0;
};

// Both ends are included: range(1, 3) is {1, 2, 3}, and from greater than to gives an empty list.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST_F(TableTest, HundredThousandRowsRenderOnlyWhatComesIntoView) {
  fill(100000);
  EXPECT_EQ(table.numRows(), 100000);
  EXPECT_EQ(totalRenders(), 0);  // inserting makes no contents
  frame();
  EXPECT_EQ(renderedIndices(), range(1, 8));
  EXPECT_EQ(totalRenders(), 8);
  EXPECT_EQ(textOf(1), "row 1");

  // 2,500,000 points hide 50,000 rows, so row 50001 is at the top. Scrolling renders at once,
  // without a frame.
  table.scrollToY(-kRowH * 50000);
  EXPECT_EQ(renderedIndices(), range(50001, 50008));
  // Eight rows from the start and eight from here; the 49,992 rows passed over were never made.
  EXPECT_EQ(totalRenders(), 16);
  EXPECT_EQ(textOf(50001), "row 50001");
  EXPECT_FLOAT_EQ(table.row(50001)->worldBounds().y, kTop);

  // Dragging one row further brings exactly one new row into view.
  drag({100, 300}, {100, 300 - kRowH});
  frame();
  EXPECT_EQ(totalRenders(), 17);
  EXPECT_EQ(renders[50009], 1);
  for (const auto& [i, n] : renders) EXPECT_EQ(n, 1) << "row " << i;

  // The lowest position: 5,000,000 - 400 = 4,999,600 points hide 99,992 rows.
  table.scrollToY(-(kRowH * 100000 - kTableH));
  EXPECT_EQ(renderedIndices(), range(99993, 100000));
  EXPECT_EQ(textOf(100000), "row 100000");
}

// Rows of several heights, given as runs (count, height), inserted a run at a time or a row at a
// time: wherever the list is scrolled, the rows in view are the right ones, in their places, and
// a tap lands on the row under the finger.
TEST_F(TableTest, RowsOfMixedHeightsAreFoundWhereverTheListStands) {
  using Runs = std::vector<std::pair<int, float>>;
  const Runs mixed = {{3, 20}, {2, 100}, {1000, 30}, {10, 60}};  // 30,860 points
  const Runs withEmpty = {{10, 50}, {3, 0}, {10, 50}};           // rows 11 to 13 are 0 high
  // Take the cases at -30255: rows 1 to 5 fill 260 points and row 1005 is the last of the 30-point
  // run, from 30230 to 30260. Five points of it show, so a tap at 4 hits it and a tap at 6 hits
  // row 1006. The view ends at 30655, inside row 1012, which starts at 30620.
  const struct {
    const char* what;
    Runs runs;
    float scroll;
    int first, last;  // the rows in view
    float tapY;       // from the table's top
    int tapped;
  } cases[] = {
      {"one height, middle", {{100000, 50}}, -(50.0f * 50000 + 25), 50001, 50009, 30, 50002},
      {"one height, end", {{100000, 50}}, -(50.0f * 100000 - kTableH), 99993, 100000, 399, 100000},
      {"mixed, top", mixed, 0, 1, 10, 59, 3},
      {"mixed, second run", mixed, -150, 4, 15, 5, 4},
      {"mixed, last rows of a run", mixed, -30255, 1005, 1012, 4, 1005},
      {"mixed, first of the next run", mixed, -30255, 1005, 1012, 6, 1006},
      {"mixed, end", mixed, -30460, 1009, 1015, 399, 1015},
      {"empty rows skipped", withEmpty, -500, 14, 21, 10, 14},
  };
  for (const bool byRow : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (byRow ? ", a row at a time" : ", by runs"));
      // Also removes the rows of the previous case, whose handlers refer to that case's tapped
      // variable.
      table.deleteAllRows();
      int tapped = 0;
      table.onRowRender = [&tapped](TableRow& row) {
        // The handler asks the row for its index when touched, and returns true to take the touch.
        row.onTouch = [&tapped, &row](const TouchEvent& e) {
          if (e.phase == TouchPhase::Ended) tapped = row.index();
          return true;
        };
      };
      for (const auto& [count, height] : c.runs) {
        if (byRow)
          for (int i = 0; i < count; ++i) table.insertRow({height});
        else
          table.insertRows(static_cast<size_t>(count), {height});
      }
      frame();
      table.scrollToY(c.scroll);
      std::vector<int> inView;
      for (TableRow* r : table.renderedRows()) {
        const Box b = r->worldBounds();
        EXPECT_FLOAT_EQ(b.y, kTop + c.scroll + static_cast<float>(table.rowTop(r->index())));
        // renderedRows() may hold rows kept just out of view, so they are filtered here. The
        // strict comparisons also drop rows that only meet an edge, such as the empty rows 11 to
        // 13 at the table's top when 500 points are scrolled away.
        if (b.y + b.h > kTop && b.y < kTop + kTableH) inView.push_back(r->index());
      }
      EXPECT_EQ(inView, range(c.first, c.last));
      tap({50, kTop + c.tapY});
      EXPECT_EQ(tapped, c.tapped);
    }
  }
}

// Deleting the one row that parted two runs of one height makes them one list of that height.
TEST_F(TableTest, DeletingTheRowBetweenTwoRunsLeavesOneEvenList) {
  table.insertRows(50, {kRowH});
  table.insertRow({80});
  table.insertRows(50, {kRowH});
  frame();
  table.deleteRow(51);
  ASSERT_EQ(table.numRows(), 100);
  for (int i = 1; i <= 100; ++i) {
    EXPECT_FLOAT_EQ(table.rowHeight(i), kRowH) << i;
    // Row 51 is the first past the join: its top must be 50 * 50 = 2500, with nothing left of the
    // deleted 80.
    EXPECT_DOUBLE_EQ(table.rowTop(i), kRowH * (i - 1)) << i;
  }
  EXPECT_DOUBLE_EQ(table.contentHeight(), 100 * kRowH);
  table.insertRow({kRowH});
  // Row 101 starts at 5000, but 5050 points of content allow only 4650 to be scrolled, which is 93
  // rows and puts row 94 at the top.
  table.scrollToIndex(101);  // as far as the end allows
  EXPECT_FLOAT_EQ(table.row(94)->worldBounds().y, kTop);
  EXPECT_FLOAT_EQ(table.row(101)->worldBounds().y, kTop + kTableH - kRowH);
}

TEST_F(TableTest, RowsFarOutOfViewLoseTheirContents) {
  fill(100);
  frame();
  int timerRuns = 0;
  TableRow* first = table.row(1);
  ASSERT_NE(first, nullptr);
  // The timer is bound to the row's label through watch(), so it must not run once the label is
  // gone.
  runtime.after(
      1000, [&] { ++timerRuns; }, first->children().front()->watch());

  // Just out of view, within the margin: kept but not drawn.
  table.scrollToY(-kRowH * 2);
  EXPECT_NE(table.row(1), nullptr);
  draw();
  EXPECT_TRUE(drawn("row 1").empty());
  EXPECT_EQ(drawn("row 3").size(), 1u);

  // More than a screen away: gone, and nothing of it runs any more.
  table.scrollToY(-kRowH * 20);
  EXPECT_EQ(table.row(1), nullptr);
  // At most 1200 / 50 = 24 rows: the view itself and one table height on either side.
  EXPECT_LE(table.renderedRows().size(), 3 * kTableH / kRowH);
  runtime.advance(2000);
  EXPECT_EQ(timerRuns, 0);

  // Back again: rendered anew.
  table.scrollToY(0);
  EXPECT_EQ(renders[1], 2);
  EXPECT_EQ(textOf(1), "row 1");
}

TEST_F(TableTest, DrawnRowsAreClippedToTheTableAndPlacedByScroll) {
  fill(30);
  frame();
  table.scrollToY(-25);  // row 1 half above the top edge
  draw();
  // Zero means that each clip pushed while drawing was popped again.
  EXPECT_EQ(renderer.clipDepth(), 0u);
  const auto r1 = drawn("row 1");
  ASSERT_EQ(r1.size(), 1u);
  // Row 1 starts at 40 - 25 = 15 and its label 5 lower, at 20, above the table's edge. Only the
  // clip checked below keeps that part from showing.
  EXPECT_FLOAT_EQ(r1[0].box.y, kTop - 25 + 5);
  EXPECT_EQ(drawn("row 9").size(), 1u);  // half below the bottom edge
  EXPECT_TRUE(drawn("row 10").empty());
  for (const auto& c : renderer.calls) {
    ASSERT_TRUE(c.clipped) << c.what;
    EXPECT_FLOAT_EQ(c.clip.y, kTop);
    EXPECT_FLOAT_EQ(c.clip.h, kTableH);
    EXPECT_FLOAT_EQ(c.clip.w, kW);
  }
}

TEST_F(TableTest, RowColourIsDrawnBehindItsContents) {
  table.insertRow({kRowH, Color::rgb(255, 248, 220)});
  table.insertRow({kRowH});
  // Setting the texts after the inserts is soon enough, since contents are made in the frame that
  // follows.
  data = {"a", "b"};
  frame();
  draw();
  ASSERT_EQ(renderer.count(RecordingRenderer::Call::Kind::Rect), 1u);  // the second is clear
  // Calls are recorded in drawing order, so the colour has to come before the text it lies behind.
  EXPECT_EQ(renderer.calls[0].kind, RecordingRenderer::Call::Kind::Rect);
  EXPECT_FLOAT_EQ(renderer.calls[0].box.h, kRowH);
  EXPECT_EQ(renderer.calls[1].what, "a");
}

TEST_F(TableTest, DeletingARowMovesTheRowsBelowUp) {
  fill(5);
  frame();
  data.erase(data.begin() + 1);
  table.deleteRow(2);
  EXPECT_EQ(table.numRows(), 4);
  EXPECT_DOUBLE_EQ(table.contentHeight(), 4 * kRowH);
  EXPECT_EQ(renderedIndices(), range(1, 4));
  const char* expected[] = {"row 1", "row 3", "row 4", "row 5"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(textOf(i), expected[i - 1]);
    EXPECT_FLOAT_EQ(table.row(i)->worldBounds().y, kTop + kRowH * static_cast<float>(i - 1));
  }
  // The rows that moved were made again for their new index; the one above was not.
  EXPECT_EQ(renders[1], 1);
  // Counts go by index, not by text: index 2 was rendered once for "row 2" and once more for "row
  // 3".
  EXPECT_EQ(renders[2], 2);
  EXPECT_EQ(renders[4], 2);
}

TEST_F(TableTest, DeleteButtonsOfMovedRowsActOnTheirNewPositions) {
  withButtons = deleteOnRelease = true;
  fill(5);
  frame();
  tap(buttonCentre(1));
  runtime.advance(20);
  EXPECT_EQ(data, (std::vector<std::string>{"row 2", "row 3", "row 4", "row 5"}));
  tap(buttonCentre(1));  // the row that moved up
  runtime.advance(20);
  // Two deletions have left rows 3, 4 and 5, so the third button takes away "row 5".
  tap(buttonCentre(3));
  runtime.advance(20);
  EXPECT_EQ(data, (std::vector<std::string>{"row 3", "row 4"}));
  EXPECT_EQ(table.numRows(), 2);
  EXPECT_EQ(textOf(1), "row 3");
  EXPECT_EQ(textOf(2), "row 4");
  EXPECT_EQ(table.row(3), nullptr);
  EXPECT_EQ(releases, 3);
}

TEST_F(TableTest, DeletingNearTheEndKeepsTheScrollWithinBounds) {
  fill(20);
  frame();
  table.scrollToY(-(20 * kRowH - kTableH));
  table.deleteRow(20);
  table.deleteRow(1);
  // Content shrinks from 1000 to 900 points, so the end moves from -600 to -500; an unchanged
  // position would leave 100 empty points at the bottom.
  EXPECT_FLOAT_EQ(table.getContentPosition(), -(18 * kRowH - kTableH));
  frame();
  EXPECT_EQ(renderedIndices().back(), 18);
  EXPECT_FLOAT_EQ(table.row(18)->worldBounds().y, kTop + kTableH - kRowH);

  table.deleteAllRows();
  EXPECT_EQ(table.numRows(), 0);
  EXPECT_TRUE(table.renderedRows().empty());
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
}

TEST_F(TableTest, DeletingARowThatIsNotRenderedShiftsNothingVisible) {
  fill(100);
  frame();
  table.deleteRow(90);
  EXPECT_EQ(table.numRows(), 99);
  EXPECT_EQ(renderedIndices(), range(1, 8));
  // Still the eight renders of the first frame: a deletion below the rendered rows makes nothing
  // again.
  EXPECT_EQ(totalRenders(), 8);
}

TEST_F(TableTest, HiddenTableKeepsItsScrollAndRows) {
  fill(100);
  auto& other = layer().add<TableView>(runtime, kW, kTableH);
  other.setPosition(0, kTop);
  // This table has no render callback, so its rows do not add to the counts in renders.
  for (int i = 0; i < 100; ++i) other.insertRow({kRowH});
  other.isVisible = false;
  frame();

  drag({100, 400}, {100, 100}, 20, 40);  // slow: no throw
  const float pos = table.getContentPosition();
  EXPECT_FLOAT_EQ(pos, -300);
  const int rendersBefore = totalRenders();

  table.isVisible = false;
  other.isVisible = true;
  // The same place on the stage now scrolls the other table, because a hidden one takes no
  // touches.
  drag({100, 400}, {100, 200}, 20, 40);
  runtime.advance(1000);
  EXPECT_FLOAT_EQ(other.getContentPosition(), -200);
  EXPECT_FLOAT_EQ(table.getContentPosition(), pos);

  other.isVisible = false;
  table.isVisible = true;
  frame();
  EXPECT_FLOAT_EQ(table.getContentPosition(), pos);
  // Showing the table again uses the rows it kept; making them anew would raise the count.
  EXPECT_EQ(totalRenders(), rendersBefore);
  EXPECT_EQ(textOf(7), "row 7");
}

TEST_F(TableTest, RowsInsertedIntoAHiddenTableRenderWhenItShows) {
  table.isVisible = false;
  fill(100);
  runtime.advance(500);
  EXPECT_EQ(totalRenders(), 0);
  table.isVisible = true;
  frame();
  EXPECT_EQ(renderedIndices(), range(1, 8));
}

TEST_F(TableTest, DragScrollsAndStopsAtTheEnds) {
  fill(20);  // 1000 points of content in a 400 point box
  frame();
  drag({100, 300}, {100, 500}, 10, 40);  // down at the top: nothing above
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
  drag({100, 400}, {100, 150}, 10, 40);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -250);
  // 440 points up from -250 would reach -690, but the end is at 400 - 1000 = -600.
  drag({100, 440}, {100, 0}, 10, 40);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -600);
  runtime.advance(2000);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -600);
}

TEST_F(TableTest, FlickKeepsMovingThenSlowsToAStop) {
  fill(1000);
  frame();
  flick({100, 400}, {100, 200});  // 200 points in 83 ms
  const float released = table.getContentPosition();
  EXPECT_FLOAT_EQ(released, -200);
  ASSERT_TRUE(table.isScrolling());
  // Velocity is in points per second and negative when the content moves up; 200 points in 83 ms
  // is about -2400.
  EXPECT_LT(table.velocity(), -1000);

  std::vector<float> positions;
  for (int i = 0; i < 60 * 5; ++i) {
    frame();
    positions.push_back(table.getContentPosition());
  }
  EXPECT_LT(positions.front(), released);
  // Always onwards, each step no longer than the one before, and then at rest.
  for (size_t i = 2; i < positions.size(); ++i) {
    EXPECT_LE(positions[i], positions[i - 1]);
    // Each step is compared with the one before it, which takes three positions, so the loop
    // starts at 2. The small allowance covers float rounding.
    EXPECT_LE(positions[i - 1] - positions[i], positions[i - 2] - positions[i - 1] + 1e-3f);
  }
  EXPECT_FALSE(table.isScrolling());
  EXPECT_LT(positions.back(), released - 200);
  // The rows that came into view on the way were rendered.
  EXPECT_NE(table.row(static_cast<int>(-positions.back() / kRowH) + 2), nullptr);
}

TEST_F(TableTest, FlickStopsAtTheEndWithoutOvershoot) {
  fill(12);  // 600 points: 200 to scroll
  frame();
  // The finger itself covers 150 of the 200 points, leaving 50 for the momentum to run into the
  // end.
  flick({100, 400}, {100, 250});
  runtime.advance(2000);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -200);
  EXPECT_FALSE(table.isScrolling());
}

TEST_F(TableTest, FingerThatRestsBeforeLiftingThrowsNothing) {
  fill(1000);
  frame();
  stage.touch(TouchPhase::Began, {100, 400});
  for (int i = 1; i <= 5; ++i) {
    frame();
    stage.touch(TouchPhase::Moved, {100, 400 - 40.0f * static_cast<float>(i)});
  }
  // The moves alone were fast enough for a throw, 40 points a frame; only this pause before
  // lifting takes the speed away.
  runtime.advance(300);
  stage.touch(TouchPhase::Ended, {100, 200});
  EXPECT_FALSE(table.isScrolling());
  runtime.advance(500);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -200);
}

TEST_F(TableTest, NewTouchStopsTheMomentum) {
  fill(1000);
  frame();
  flick({100, 400}, {100, 200});
  runtime.advance(100);
  stage.touch(TouchPhase::Began, {100, 300});
  // Read straight after the touch begins, since from then on the position must stand still.
  const float held = table.getContentPosition();
  runtime.advance(500);
  EXPECT_FLOAT_EQ(table.getContentPosition(), held);
  stage.touch(TouchPhase::Ended, {100, 300});
  EXPECT_FALSE(table.isScrolling());
}

TEST_F(TableTest, TouchingARowDoesNothingAndReachesNothingBeneath) {
  int beneath = 0;
  auto& under = addButton(layer(), fonts, 0, kTop, kW, kTableH, &beneath);
  // The button was added after the table and so lies over it; the table has to be in front for
  // this test to mean anything.
  layer().toFront(&table);
  fill(20);
  frame();
  tap({50, kTop + 75});
  EXPECT_EQ(beneath, 0);
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
  // Outside the table's box the button beneath is reachable.
  under.setSize(kW, kTableH + 40);
  // y = 460 is below the table's end at 440 but within the button, now 440 high from 40. The tap
  // landing here shows that the button works and that the table kept the earlier one from it.
  tap({50, kTop + kTableH + 20});
  EXPECT_EQ(beneath, 1);
}

TEST_F(TableTest, RowWithAHandlerTakesTouches) {
  fill(20);
  std::vector<int> touched;
  // Replacing the callback after the inserts still reaches all rows, as none has been rendered
  // yet.
  table.onRowRender = [&](TableRow& row) {
    row.onTouch = [&touched, &row](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended) touched.push_back(row.index());
      return true;
    };
  };
  frame();
  // 75 points below the table's top lies in row 2, which covers 50 to 100.
  tap({50, kTop + 75});
  EXPECT_EQ(touched, std::vector<int>{2});
}

TEST_F(TableTest, ButtonInARowFiresOnRelease) {
  withButtons = true;
  fill(20);
  frame();
  tap(buttonCentre(3));
  EXPECT_EQ(releases, 1);
  // A wobble under the threshold is still a tap.
  const Vec2 c = buttonCentre(2);
  stage.touch(TouchPhase::Began, c);
  stage.touch(TouchPhase::Moved, {c.x, c.y + Stage::kDragThreshold - 2});
  stage.touch(TouchPhase::Ended, {c.x, c.y + Stage::kDragThreshold - 2});
  EXPECT_EQ(releases, 2);
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
}

TEST_F(TableTest, DragStartingOnAButtonScrollsTheTableAndDoesNotFire) {
  withButtons = true;
  fill(20);
  frame();
  const Vec2 c = buttonCentre(5);
  stage.touch(TouchPhase::Began, c);
  // The button holds the focus first; the table takes it over only when the finger has moved far
  // enough to be a drag.
  ImageButton* held = dynamic_cast<ImageButton*>(stage.focus());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->pressed());
  for (int i = 1; i <= 10; ++i) {
    runtime.advance(40);
    stage.touch(TouchPhase::Moved, {c.x, c.y - 15.0f * static_cast<float>(i)});
  }
  EXPECT_EQ(stage.focus(), &table);
  EXPECT_FALSE(held->pressed());
  // The table moved with the finger from where the touch began.
  EXPECT_FLOAT_EQ(table.getContentPosition(), -150);
  stage.touch(TouchPhase::Ended, {c.x, c.y - 150});
  EXPECT_EQ(releases, 0);
}

TEST_F(TableTest, PartOfARowOutsideTheTableTakesNoTouch) {
  withButtons = true;
  fill(20);
  frame();
  // The button now covers y 20 to 60 and the table starts at 40, so the taps at 37 and 43 are both
  // on the button and differ only in being outside or inside the table.
  table.scrollToY(-25);  // row 1's button stands half above the table's top edge
  int above = 0;
  addButton(layer(), fonts, 0, 0, kW, kTop, &above);
  const Box b = table.row(1)->children().back()->worldBounds();
  ASSERT_LT(b.y, kTop);
  tap({b.x + 10, kTop - 3});  // on the button, but outside the table
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(above, 1);
  tap({b.x + 10, kTop + 3});
  EXPECT_EQ(releases, 1);
}

TEST_F(TableTest, RowsKeptOutOfViewCannotBeTouched) {
  withButtons = true;
  fill(20);
  frame();
  // Taken before the scroll, this stays a fixed place on the stage; after 150 points the button of
  // row 4 is there.
  const Vec2 c = buttonCentre(1);
  table.scrollToY(-kRowH * 3);  // row 1 kept, out of view above the top edge
  ASSERT_NE(table.row(1), nullptr);
  const auto hits = stage.hitList(buttonCentre(1));
  for (DisplayObject* o : hits) EXPECT_NE(o->parent(), table.row(1));
  tap(c);
  EXPECT_EQ(releases, 1);  // the button of the row now at that place
}

TEST_F(TableTest, WheelScrollsTheTableUnderThePointer) {
  fill(20);
  frame();
  stage.wheel({100, kTop + 100}, -120);
  // The wheel amount is added to the position as it is: -120 here, then -120 + 50 = -70.
  EXPECT_FLOAT_EQ(table.getContentPosition(), -120);
  stage.wheel({100, kTop + 100}, 50);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -70);
  stage.wheel({100, kTop + kTableH + 20}, -50);  // below the table
  EXPECT_FLOAT_EQ(table.getContentPosition(), -70);
}

TEST_F(TableTest, NothingScrollsUnderAModalWindowOrTheSpinner) {
  fill(20);
  frame();
  auto& dialog = layer().add<DialogWindow>(
      fonts, DialogTheme{}, DialogContent{"T", 0, "M", "Okay", 0}, 200, Box{0, 0, kW, kH});
  stage.wheel({100, kTop + 100}, -120);
  drag({100, 400}, {100, 100});
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
  dialog.close();

  auto& spinner = layer().add<ActivityIndicator>(runtime);
  spinner.show();
  stage.wheel({100, kTop + 100}, -120);
  drag({100, 400}, {100, 100});
  EXPECT_FLOAT_EQ(table.getContentPosition(), 0);
  spinner.hide();
  // The same wheel movement works once the spinner is hidden, so it was the spinner that held it
  // back.
  stage.wheel({100, kTop + 100}, -120);
  EXPECT_FLOAT_EQ(table.getContentPosition(), -120);
}

TEST_F(TableTest, CentredAnchorPlacesRowsInItsBox) {
  fill(20);
  table.setAnchor(0.5f, 0.5f);
  // With the anchor in the middle, the position names the box's centre: y = 40 + 200 = 240, which
  // puts its top back at 40.
  table.setPosition(kW / 2, kTop + kTableH / 2);
  frame();
  EXPECT_FLOAT_EQ(table.row(1)->worldBounds().y, kTop);
  EXPECT_FLOAT_EQ(table.row(1)->worldBounds().x, 0);
  table.scrollToIndex(4);
  EXPECT_FLOAT_EQ(table.row(4)->worldBounds().y, kTop);
}

TEST_F(TableTest, RowsTheAppRemovesItselfAreRenderedAgain) {
  withButtons = true;
  fill(20);
  frame();
  // Takes away the row objects but not the rows themselves, so the next frame makes those in view
  // again.
  table.clear();
  EXPECT_TRUE(table.renderedRows().empty());
  EXPECT_EQ(table.row(1), nullptr);
  frame();
  EXPECT_EQ(renderedIndices(), range(1, 8));
  EXPECT_EQ(renders[1], 2);

  // A row's own button takes the row away.
  TableRow* third = table.row(3);
  for (DisplayObject* c : third->children())
    if (auto* b = dynamic_cast<ImageButton*>(c))
      b->onRelease = [third](ImageButton&) { third->removeSelf(); };
  tap(buttonCentre(3));
  EXPECT_EQ(table.row(3), nullptr);
  table.scrollBy(-30);
  frame();
  draw();
  EXPECT_EQ(renders[3], 3);  // first, after the clearing, after its removal
  EXPECT_EQ(textOf(3), "row 3");
}

TEST_F(TableTest, IdleTableLeavesTheStageUndrawn) {
  fill(100);
  frame();
  runtime.advance(100);
  // Takes the activity left by the first frames, so the check below sees only what the idle second
  // caused.
  runtime.takeActivity();
  runtime.advance(1000);
  EXPECT_FALSE(runtime.takeActivity());
}

}  // namespace
}  // namespace pollora::engine
