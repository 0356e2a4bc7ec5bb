#include "pollora/engine/widgets/table_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pollora::engine {

Semantics TableRow::semantics() const {
  Semantics s = Group::semantics();
  if (s.role == Role::None) s.role = Role::Row;
  s.index = index_;
  return s;
}

Semantics TableView::semantics() const {
  Semantics s = Group::semantics();
  if (s.role == Role::None) s.role = Role::List;
  s.count = numRows();
  return s;
}

TableRow::TableRow(int index, float w, float h, Color color) : rowColor(color), index_(index) {
  setSize(w, h);
}

TableRow::~TableRow() {
  if (table_) table_->forget(this);
}

void TableRow::draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const {
  if (!isVisible) return;
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  if (rowColor.a > 0) {
    const Box b = localBox();
    r.rect(parentToWorld * localTransform() * Affine::translate(b.x, b.y), {width, height}, 0,
           rowColor, Color::rgb(0, 0, 0, 0), 0, a);
  }
  Group::draw(r, parentToWorld, parentAlpha);
}

TableView::TableView(Runtime& runtime, float width, float height)
    : keepMargin(height), runtime_(runtime) {
  setSize(width, height);
  runtime_.onUpdate([this](double, double dt) { return frame(dt); }, watch());
}

TableView::~TableView() {
  // The rows go with the group after this: they must not call back.
  for (const auto& [i, r] : rendered_) r->table_ = nullptr;
}

// A row the app removed itself (clearing the table, say) is rendered again when in view.
void TableView::forget(TableRow* row) {
  auto it = rendered_.find(row->index_);
  if (it != rendered_.end() && it->second == row) rendered_.erase(it);
  dirty_ = true;
}

bool TableView::frame(double dtMs) {
  // Frames run outside every touch handler, so what was taken off may go now.
  graveyard_.clear();
  bool changed = false;
  if (velocity_ != 0 && !dragging_) {
    if (!visibleInTree()) {
      velocity_ = 0;
    } else {
      const double before = contentPos_;
      setContentPos(contentPos_ + velocity_ * dtMs / 1000);
      velocity_ *= std::pow(kDecayPerMs, dtMs);
      // Against either end the list stops: there is no rubber band.
      if (contentPos_ == before || std::abs(velocity_) < kMinVelocity) velocity_ = 0;
      changed = true;
    }
  }
  if (dirty_ && visibleInTree()) {
    update();
    changed = true;
  }
  return changed;
}

int TableView::insertRow(RowOptions options) {
  return insertRows(1, options);
}

int TableView::insertRows(size_t n, RowOptions options) {
  const int rows = numRows();
  const int count = static_cast<int>(
      std::min<size_t>(n, static_cast<size_t>(std::numeric_limits<int>::max() - rows)));
  if (count <= 0) return rows;
  options.height = std::max(0.0f, options.height);
  if (!runs_.empty() && runs_.back().options == options)
    runs_.back().count += count;
  else
    runs_.push_back({rows + 1, count, contentHeight(), options});
  dirty_ = true;
  return rows + count;
}

std::vector<TableView::Run>::const_iterator TableView::runOf(int index) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                             [](int i, const Run& r) { return i < r.first; });
  return it - 1;
}

float TableView::rowHeight(int index) const {
  return index >= 1 && index <= numRows() ? runOf(index)->options.height : 0;
}

double TableView::rowTop(int index) const {
  if (index < 1) return 0;
  if (index > numRows()) return contentHeight();
  const Run& r = *runOf(index);
  return r.top + static_cast<double>(r.options.height) * (index - r.first);
}

int TableView::lastRowStartingBy(double y) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), y,
                             [](double v, const Run& r) { return v < r.top; });
  if (it == runs_.begin()) return 1;
  const Run& r = *(it - 1);
  const double h = r.options.height;
  if (h <= 0) return r.first + r.count - 1;
  int k = static_cast<int>(std::min<double>(r.count - 1, std::floor((y - r.top) / h)));
  // rowTop() works the top out the same way: never start on a row below `y`.
  if (k > 0 && r.top + h * k > y) --k;
  return r.first + k;
}

TableRow* TableView::row(int index) const {
  auto it = rendered_.find(index);
  return it == rendered_.end() ? nullptr : it->second;
}

std::vector<TableRow*> TableView::renderedRows() const {
  std::vector<TableRow*> out;
  out.reserve(rendered_.size());
  for (const auto& [i, r] : rendered_) out.push_back(r);
  return out;
}

void TableView::dropRow(TableRow* row) {
  row->table_ = nullptr;
  row->expire();
  graveyard_.push_back(release(row));
}

void TableView::renderContents(TableRow& row) {
  if (!onRowRender) return;
  auto fn = onRowRender;  // the callback may replace itself
  fn(row);
}

void TableView::renderRow(int index) {
  const RowOptions& o = runOf(index)->options;
  auto& row = add<TableRow>(index, width, o.height, o.rowColor);
  row.table_ = this;
  rendered_[index] = &row;
  const Box box = localBox();
  row.setPosition(box.x, static_cast<float>(box.y + contentPos_ + rowTop(index)));
  renderContents(row);
}

void TableView::deleteRow(int index) {
  if (index < 1 || index > numRows()) return;
  const auto at = runs_.begin() + (runOf(index) - runs_.cbegin());
  const float gone = at->options.height;
  --at->count;
  for (auto r = at + 1; r != runs_.end(); ++r) {
    --r->first;
    r->top -= gone;
  }
  // An emptied run goes, and the runs it kept apart become one if they are alike.
  if (at->count == 0) {
    const auto next = runs_.erase(at);
    if (next != runs_.begin() && next != runs_.end() && (next - 1)->options == next->options) {
      (next - 1)->count += next->count;
      runs_.erase(next);
    }
  }

  if (auto it = rendered_.find(index); it != rendered_.end()) {
    dropRow(it->second);
    rendered_.erase(it);
  }
  // The rows below take the indices above them; contents made for the old index (a button
  // that carries its row's position) are made again.
  std::vector<TableRow*> moved;
  for (auto it = rendered_.upper_bound(index); it != rendered_.end();) {
    moved.push_back(it->second);
    it = rendered_.erase(it);
  }
  for (TableRow* r : moved) {
    --r->index_;
    rendered_[r->index_] = r;
  }
  for (TableRow* r : moved) {
    for (DisplayObject* c : r->children()) {
      c->expire();
      graveyard_.push_back(r->release(c));
    }
    renderContents(*r);
  }
  contentPos_ = std::clamp(contentPos_, minContentPos(), 0.0);
  layoutRows();
  dirty_ = true;
  runtime_.markActivity();
}

void TableView::deleteAllRows() {
  for (const auto& [i, r] : rendered_) dropRow(r);
  rendered_.clear();
  runs_.clear();
  contentPos_ = 0;
  velocity_ = 0;
  runtime_.markActivity();
}

double TableView::minContentPos() const {
  return std::min(0.0, static_cast<double>(height) - contentHeight());
}

void TableView::setContentPos(double pos) {
  pos = std::clamp(pos, minContentPos(), 0.0);
  if (pos == contentPos_) return;
  touchSemantics();  // the rows moved
  contentPos_ = pos;
  layoutRows();
  dirty_ = true;
  runtime_.markActivity();
}

void TableView::scrollBy(float dy) {
  setContentPos(contentPos_ + dy);
}

void TableView::scrollToY(float y) {
  velocity_ = 0;
  setContentPos(y);
  // A jump lands on rows that are not rendered yet: render them before anything is drawn.
  if (!updating_) update();
}

void TableView::scrollToIndex(int index) {
  scrollToY(static_cast<float>(-rowTop(index)));
}

void TableView::layoutRows() {
  const Box box = localBox();
  for (const auto& [i, r] : rendered_) {
    r->x = box.x;
    r->y = static_cast<float>(box.y + contentPos_ + rowTop(i));
  }
}

void TableView::update() {
  // A hidden table keeps what it has; it is brought up to date when it shows again.
  if (updating_ || !visibleInTree()) return;
  updating_ = true;
  dirty_ = false;
  const double top = -contentPos_, bottom = top + height;
  const double keepTop = top - keepMargin, keepBottom = bottom + keepMargin;
  for (auto it = rendered_.begin(); it != rendered_.end();) {
    const int i = it->first;
    if (rowTop(i) + rowHeight(i) < keepTop || rowTop(i) > keepBottom) {
      dropRow(it->second);
      it = rendered_.erase(it);
    } else {
      ++it;
    }
  }
  layoutRows();
  // The first row whose bottom lies below the top edge, and the rows on to the bottom edge.
  for (int i = lastRowStartingBy(top); i <= numRows() && rowTop(i) < bottom; ++i) {
    if (rowTop(i) + rowHeight(i) <= top) continue;
    if (!rendered_.count(i)) renderRow(i);
  }
  updating_ = false;
}

bool TableView::claimsDrag(Vec2 start, Vec2 now) const {
  return std::abs(now.y - start.y) > Stage::kDragThreshold;
}

void TableView::pushSample() {
  const double now = runtime_.now();
  samples_.push_back({now, contentPos_});
  // Keep one sample older than the window as the baseline of the release velocity.
  while (samples_.size() > 2 && samples_[1].t <= now - kVelocityWindowMs) samples_.pop_front();
}

double TableView::releaseVelocity() const {
  if (samples_.size() < 2) return 0;
  const Sample& last = samples_.back();
  // A finger that rested before lifting throws nothing.
  if (runtime_.now() - last.t > kVelocityWindowMs) return 0;
  const Sample& first = samples_.front();
  const double dt = last.t - first.t;
  if (dt <= 0) return 0;
  const double v = (last.pos - first.pos) / dt * 1000;
  return std::abs(v) < kMinVelocity ? 0 : v;
}

bool TableView::touchEvent(const TouchEvent& e) {
  if (onTouch) {
    auto handler = onTouch;
    if (handler(e)) return true;
  }
  switch (e.phase) {
    case TouchPhase::Began:
      velocity_ = 0;
      dragging_ = true;
      lastY_ = e.point.y;
      samples_.clear();
      pushSample();
      break;
    case TouchPhase::Moved:
      if (!dragging_) break;
      scrollBy(e.point.y - lastY_);
      lastY_ = e.point.y;
      pushSample();
      break;
    case TouchPhase::Ended:
      if (dragging_) velocity_ = releaseVelocity();
      dragging_ = false;
      break;
    case TouchPhase::Cancelled:
      dragging_ = false;
      velocity_ = 0;
      break;
  }
  return true;
}

void TableView::draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const {
  if (!isVisible) return;
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  const Affine m = parentToWorld * localTransform();
  const Box box = localBox();
  const Affine boxM = m * Affine::translate(box.x, box.y);
  if (backgroundColor.a > 0)
    r.rect(boxM, {width, height}, 0, backgroundColor, Color::rgb(0, 0, 0, 0), 0, a);
  r.pushClip(boxM, {width, height});
  WalkGuard guard(*this);
  for (const auto& [i, row] : rendered_) {
    // Rows kept beyond the edges are not drawn at all.
    if (row->y + row->height <= box.y || row->y >= box.y + height) continue;
    row->draw(r, m, a);
  }
  r.popClip();
}

}  // namespace pollora::engine
