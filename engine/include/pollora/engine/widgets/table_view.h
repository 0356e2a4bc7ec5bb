#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pollora/engine/display.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"

namespace pollora::engine {

struct RowOptions {
  float height = 40;
  Color rowColor = Color::rgb(255, 255, 255, 0);  // transparent: the screen shows through
  bool operator==(const RowOptions&) const = default;
};

// A row of a table view while it is rendered. The app adds its contents with coordinates
// relative to the row's top-left corner. A row takes touches only when it has an onTouch
// handler; buttons inside it work either way.
class TableView;

class TableRow : public Group {
 public:
  TableRow(int index, float w, float h, Color color);
  ~TableRow() override;
  NodeKind kind() const override { return NodeKind::Row; }
  Semantics semantics() const override;
  // The row's position in the table, counting from 1; it follows deletions above it.
  int index() const { return index_; }
  Color rowColor;

  Box localBox() const override { return DisplayObject::localBox(); }
  bool hitTest(Vec2 local) const override { return onTouch && localBox().contains(local); }
  void draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const override;

 private:
  friend class TableView;
  int index_;
  TableView* table_ = nullptr;  // while the table counts it among its rendered rows
};

// A vertically scrolling list of rows of given heights whose contents are made on demand:
// onRowRender runs when a row comes into view, and a row that scrolls further than keepMargin
// out of view loses its contents. Rows are held as runs of neighbours with the same options, so
// a list of 100,000 rows of one height is one run: inserting them, finding the visible ones and
// deleting one cost what the visible rows cost, not what the list holds. The table's children
// are its rendered rows. Rows are laid out and rendered on the next frame after a change (or
// at once by update()); a hidden table renders nothing and keeps its rows and scroll position.
class TableView : public Group, public Scrollable {
 public:
  TableView(Runtime& runtime, float width, float height);
  ~TableView() override;
  NodeKind kind() const override { return NodeKind::Table; }
  Semantics semantics() const override;

  std::function<void(TableRow&)> onRowRender;
  Color backgroundColor = Color::rgb(255, 255, 255, 0);
  float keepMargin;  // points beyond the visible box; the table's height unless set

  // Appends a row and returns its index (from 1).
  int insertRow(RowOptions options = {});
  // Appends `count` rows alike (as many as an int counts) and returns the row count.
  int insertRows(size_t count, RowOptions options = {});
  // Removes the row at `index`; the rows below move up and take the indices above them, and
  // the rendered ones among them are rendered again for their new index.
  void deleteRow(int index);
  void deleteAllRows();
  int numRows() const { return runs_.empty() ? 0 : runs_.back().first + runs_.back().count - 1; }
  float rowHeight(int index) const;
  // The top of the row in the content, from the content's top.
  double rowTop(int index) const;
  double contentHeight() const {
    return runs_.empty() ? 0
                         : runs_.back().top + static_cast<double>(runs_.back().options.height) *
                                                  runs_.back().count;
  }

  // The row at `index` while it is rendered, else null.
  TableRow* row(int index) const;
  // The rendered rows in index order.
  std::vector<TableRow*> renderedRows() const;

  // The content's top edge relative to the table's top: 0 at the top, negative when scrolled
  // down, never below -(contentHeight - height).
  float getContentPosition() const { return static_cast<float>(contentPos_); }
  void scrollToY(float y);
  // Scrolls so that the row's top stands at the table's top (or as near as the ends allow).
  void scrollToIndex(int index);
  bool isScrolling() const { return velocity_ != 0; }
  float velocity() const { return static_cast<float>(velocity_); }  // points per second

  // Drops rows far out of view, renders the visible ones and lays them out.
  void update();

  bool claimsDrag(Vec2 start, Vec2 now) const override;
  void scrollBy(float dy) override;

  Box localBox() const override { return DisplayObject::localBox(); }
  bool hitTest(Vec2 local) const override { return localBox().contains(local); }
  bool touchEvent(const TouchEvent& e) override;
  void draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const override;

  // Momentum: the release velocity, taken over the last kVelocityWindowMs of the drag, decays
  // by kDecayPerMs for every millisecond of the runtime's clock.
  static constexpr double kVelocityWindowMs = 100;
  static constexpr double kDecayPerMs = 0.997;
  static constexpr double kMinVelocity = 10;

 protected:
  bool handlesTouchItself() const override { return true; }

 private:
  struct Sample {
    double t, pos;
  };
  // Rows first .. first + count - 1, all made with `options`, the first of them at `top`.
  struct Run {
    int first;
    int count;
    double top;  // doubles: 100,000 tall rows overrun a float's whole points
    RowOptions options;
  };
  friend class TableRow;
  bool frame(double dtMs);
  void forget(TableRow* row);
  void setContentPos(double pos);
  double minContentPos() const;
  void layoutRows();
  void renderRow(int index);
  void dropRow(TableRow* row);
  void renderContents(TableRow& row);
  void pushSample();
  double releaseVelocity() const;
  // The run that holds row `index`, 1 to numRows().
  std::vector<Run>::const_iterator runOf(int index) const;
  // The last row whose top is at or above `y` in the content (1 when none is).
  int lastRowStartingBy(double y) const;

  Runtime& runtime_;
  std::vector<Run> runs_;
  double contentPos_ = 0;
  double velocity_ = 0;
  bool dragging_ = false;
  float lastY_ = 0;
  std::deque<Sample> samples_;
  std::map<int, TableRow*> rendered_;
  // Rows and contents taken off the table wait here until the next frame: the touch handler
  // that removed them may belong to one of them.
  std::vector<std::unique_ptr<DisplayObject>> graveyard_;
  bool dirty_ = false;
  bool updating_ = false;
};

}  // namespace pollora::engine
