/*
 * Implements the display tree: objects with a position, scale, rotation and alpha, and groups that
 * own their children. Drawing goes down from the root, each level multiplying its transform and
 * alpha into what its parent passed on. Groups may change while they are being walked, so removal
 * then leaves an empty slot and parks the object until compact() runs. Changes to the tree, to
 * labels and to accessibility states raise a shared counter that tells readers the semantics may
 * differ.
 */
#include "pollora/engine/display.h"

#include <algorithm>

namespace pollora::engine {

// The rightmost factor acts first: a point is scaled, then rotated, then moved. With x = 10,
// xScale = 2 and no rotation, local x 3 lands at 10 + 2 * 3 = 16.
Affine DisplayObject::localTransform() const {
  Affine m = Affine::translate(x, y);
  if (rotation != 0) m = m * Affine::rotate(rotation);
  if (xScale != 1 || yScale != 1) m = m * Affine::scale(xScale, yScale);
  return m;
}

Affine DisplayObject::worldTransform() const {
  Affine m = localTransform();
  for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

// All four corners are transformed because rotation can make any of them the extreme one. The
// result is the upright box around them, so for a rotated object it is larger than the object
// itself.
Box DisplayObject::worldBounds() const {
  const Box b = localBox();
  const Affine m = worldTransform();
  const Vec2 corners[4] = {m.apply({b.x, b.y}), m.apply({b.x + b.w, b.y}),
                           m.apply({b.x, b.y + b.h}), m.apply({b.x + b.w, b.y + b.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool DisplayObject::visibleInTree() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return true;
}

float DisplayObject::worldAlpha() const {
  float a = 1;
  for (const DisplayObject* o = this; o; o = o->parent_) a *= o->alpha;
  return a;
}

bool DisplayObject::touchEvent(const TouchEvent& e) {
  if (!onTouch) return false;
  auto handler = onTouch;  // the handler may remove this object
  return handler(e);
}

void DisplayObject::draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const {
  if (!isVisible) return;
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  const Box b = localBox();
  // Shifts the origin to the corner of the local box, so drawSelf() can paint from (0, 0) to
  // (width, height) wherever the anchor lies.
  drawSelf(r, parentToWorld * localTransform() * Affine::translate(b.x, b.y), a);
}

namespace {
unsigned long generation = 0;
}  // namespace

const char* roleName(Role role) {
  switch (role) {
    case Role::None:
      return "";
    case Role::Text:
      return "text";
    case Role::Heading:
      return "heading";
    case Role::Image:
      return "image";
    case Role::Button:
      return "button";
    case Role::Toggle:
      return "toggle";
    case Role::Tab:
      return "tab";
    case Role::TabList:
      return "tablist";
    case Role::List:
      return "list";
    case Role::Row:
      return "row";
    case Role::Alert:
      return "alert";
    case Role::Status:
      return "status";
  }
  return "";
}

std::vector<std::string> stateNames(AccessState state) {
  std::vector<std::string> out;
  const std::pair<AccessState, const char*> names[] = {{AccessState::Selected, "selected"},
                                                       {AccessState::Pressed, "pressed"},
                                                       {AccessState::Dimmed, "dimmed"},
                                                       {AccessState::Disabled, "disabled"}};
  for (const auto& [flag, name] : names)
    if (has(state, flag)) out.emplace_back(name);
  return out;
}

// Compare the value with an earlier one to learn whether something changed; the number itself has
// no meaning.
unsigned long semanticsGeneration() {
  return generation;
}
void touchSemantics() {
  ++generation;
}

Semantics DisplayObject::semantics() const {
  return semantics_.value_or(Semantics{});
}

void DisplayObject::setSemantics(Role role, std::string label, AccessState state) {
  touchSemantics();
  semantics_ = Semantics{role, std::move(label), state};
}

void DisplayObject::setAccessState(AccessState state) {
  // Setting the same state again leaves the counter alone, so callers may do it every frame
  // without causing a new read of the semantics.
  if (semantics_ && semantics_->state == state) return;
  touchSemantics();
  if (!semantics_) semantics_ = Semantics{};
  semantics_->state = state;
}

// Explicitly set semantics win. The shown text only fills in a missing role or label, and an empty
// text without a role stays without one.
Semantics Text::semantics() const {
  Semantics s = DisplayObject::semantics();
  if (s.role == Role::None && !text_.empty()) s.role = Role::Text;
  if (s.label.empty()) s.label = text_;
  return s;
}

Semantics ImageButton::semantics() const {
  Semantics s = DisplayObject::semantics();
  if (s.role == Role::None) s.role = Role::Button;
  if (s.label.empty()) s.label = label_;
  // Added when asked for rather than stored, so it follows the current value of enabled.
  if (!enabled) s.state = s.state | AccessState::Disabled;
  return s;
}

void DisplayObject::removeSelf() {
  if (parent_) parent_->remove(this);
}

Group::~Group() {
  // Children go first, last child first, while this group still exists for them.
  while (!children_.empty()) children_.pop_back();
}

DisplayObject& Group::insert(std::unique_ptr<DisplayObject> child) {
  return insertAt(children_.size(), std::move(child));
}

// The index counts slots, including those emptied during a walk, and is cut to the end: 9 in a
// group with 3 slots inserts at 3. The group takes ownership.
DisplayObject& Group::insertAt(size_t index, std::unique_ptr<DisplayObject> child) {
  touchSemantics();
  child->parent_ = this;
  DisplayObject& ref = *child;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
  return ref;
}

// Hands ownership to the caller, or returns null if the object is not a direct child. During a
// walk the emptied slot stays, so the indexes of the running loops remain valid; otherwise it is
// closed up at once.
std::unique_ptr<DisplayObject> Group::release(DisplayObject* child) {
  for (auto& slot : children_) {
    if (slot.get() == child) {
      touchSemantics();
      std::unique_ptr<DisplayObject> out = std::move(slot);
      out->parent_ = nullptr;
      if (walkDepth_ == 0) compact();
      return out;
    }
  }
  return nullptr;
}

bool Group::remove(DisplayObject* child) {
  auto own = release(child);
  if (!own) return false;
  // The walk may be inside this very child, so it is hidden and kept in retired_ until compact()
  // instead of being freed here.
  if (walkDepth_ > 0) {
    own->isVisible = false;
    retired_.push_back(std::move(own));
  }
  return true;
}

// The list is read afresh on each pass because a child's clean-up may remove siblings. children()
// skips empty slots, so the loop also ends when called during a walk.
void Group::clear() {
  // Last child first, as a screen's clean-up expects.
  while (!children().empty()) remove(children().back());
}

void Group::expire() {
  DisplayObject::expire();
  for (const auto& c : children_)
    if (c) c->expire();
}

// Must run only when walkDepth_ is 0: it shifts the slots and frees the removed children that a
// walk might still be using.
void Group::compact() {
  std::erase_if(children_, [](const auto& c) { return c == nullptr; });
  retired_.clear();
}

size_t Group::numChildren() const {
  return static_cast<size_t>(std::count_if(children_.begin(), children_.end(),
                                           [](const auto& c) { return c != nullptr; }));
}

std::vector<DisplayObject*> Group::children() const {
  std::vector<DisplayObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_)
    if (c) out.push_back(c.get());
  return out;
}

// Counts live children only, so i can differ from the slot index during a walk. Returns null past
// the end.
DisplayObject* Group::childAt(size_t i) const {
  for (const auto& c : children_) {
    if (!c) continue;
    if (i == 0) return c.get();
    --i;
  }
  return nullptr;
}

// Last in the list is drawn last and so lies on top. The child keeps its parent and its ownership;
// an object that is not a child is ignored.
void Group::toFront(DisplayObject* child) {
  for (auto& slot : children_) {
    if (slot.get() == child) {
      touchSemantics();
      auto own = std::move(slot);
      if (walkDepth_ == 0) compact();
      children_.push_back(std::move(own));
      return;
    }
  }
}

// Encloses the corners of every child in this group's own coordinates, invisible children too. The
// first corner seeds the extremes, so (0, 0) is not drawn into the box by mistake; a group without
// children gives a zero box.
Box Group::localBox() const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const auto& c : children_) {
    if (!c) continue;
    const Box b = c->localBox();
    const Affine m = c->localTransform();
    for (Vec2 p :
         {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
      const Vec2 q = m.apply(p);
      if (!any) {
        x0 = x1 = q.x;
        y0 = y1 = q.y;
        any = true;
      }
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void Group::draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const {
  if (!isVisible) return;
  // Alpha multiplies down the tree: a group at 0.5 inside a parent at 0.5 draws its children at
  // 0.25. At zero the whole branch is skipped.
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  const Affine m = parentToWorld * localTransform();
  // Marks the walk, so that a removal during it empties slots instead of shifting them; hence the
  // null check in the loop.
  WalkGuard guard(*this);
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->draw(r, m, a);
}

void Image::drawSelf(Renderer& r, const Affine& m, float a) const {
  r.image(path, m, {width, height}, a, blend);
}

Text::Text(const FontService& fonts, std::string text, TextStyle style)
    : fonts_(fonts), text_(std::move(text)), style_(std::move(style)) {
  measure();
}

void Text::setText(std::string t) {
  // An unchanged text skips both the measuring and the semantics change, so setting it repeatedly
  // is cheap.
  if (t == text_) return;
  touchSemantics();
  text_ = std::move(t);
  measure();
}

void Text::setStyle(TextStyle s) {
  style_ = std::move(s);
  measure();
}

void Text::measure() {
  const Vec2 s = fonts_.measure(text_, style_);
  // With wrapping on, the box takes the full wrap width even if the text is shorter: a text 40
  // wide with wrapWidth 100 gets width 100.
  width = style_.wrapWidth > 0 ? style_.wrapWidth : s.x;
  height = s.y;
}

void Text::drawSelf(Renderer& r, const Affine& m, float a) const {
  if (!text_.empty()) r.text(text_, style_, m, {width, height}, a);
}

void Rect::drawSelf(Renderer& r, const Affine& m, float a) const {
  r.rect(m, {width, height}, cornerRadius, fill, stroke, strokeWidth, a);
}

ImageButton::ImageButton(const FontService& fonts, std::string defaultImage, std::string overImage,
                         float w, float h)
    : defaultImage(std::move(defaultImage)), overImage(std::move(overImage)), fonts_(fonts) {
  setSize(w, h);
}

void ImageButton::setLabel(std::string label, TextStyle style) {
  touchSemantics();
  label_ = std::move(label);
  labelStyle_ = std::move(style);
  // Overrides the alignment passed in, since drawSelf() centres the label's box in the button.
  labelStyle_.align = TextAlign::Center;
  labelSize_ = fonts_.measure(label_, labelStyle_);
}

bool ImageButton::touchEvent(const TouchEvent& e) {
  // A custom handler goes first. If it returns true the button's own handling is skipped,
  // including pressed_, onPress and onRelease.
  if (onTouch) {
    auto handler = onTouch;
    if (handler(e)) return true;
  }
  switch (e.phase) {
    case TouchPhase::Began: {
      pressed_ = true;
      if (onPress) {
        auto fn = onPress;  // it may remove this button
        fn(*this);
      }
      return true;
    }
    case TouchPhase::Moved: {
      // Touch points arrive in stage coordinates while hitTest() works in local ones, so the point
      // goes through the inverse transform. Sliding off releases the pressed look, and sliding
      // back restores it.
      const Affine inv = worldTransform().inverse();
      pressed_ = hitTest(inv.apply(e.point));
      return true;
    }
    case TouchPhase::Ended: {
      const Affine inv = worldTransform().inverse();
      const bool inside = hitTest(inv.apply(e.point));
      // Cleared before onRelease runs, because that handler may remove the button; after the call
      // no member is touched.
      pressed_ = false;
      // A button disabled while a finger holds it must not act when the finger lifts.
      if (inside && enabled && onRelease) {
        auto fn = onRelease;
        fn(*this);
      }
      return true;
    }
    case TouchPhase::Cancelled:
      pressed_ = false;
      return true;
  }
  return true;
}

void ImageButton::drawSelf(Renderer& r, const Affine& m, float a) const {
  const std::string& img = pressed_ && !overImage.empty() ? overImage : defaultImage;
  if (!img.empty()) r.image(img, m, {width, height}, a, BlendMode::Normal);
  if (!label_.empty()) {
    // Shrinks a label that is too wide and never enlarges one. A label 200 wide with labelMaxWidth
    // 150 gets k = 0.75; in a button 180 wide it then starts at (180 - 200 * 0.75) / 2 = 15.
    const float k =
        labelMaxWidth > 0 && labelSize_.x > labelMaxWidth ? labelMaxWidth / labelSize_.x : 1.0f;
    const Affine lm =
        m * Affine::translate((width - labelSize_.x * k) / 2, (height - labelSize_.y * k) / 2) *
        Affine::scale(k, k);
    TextStyle style = labelStyle_;
    style.color = shownLabelColor();
    r.text(label_, style, lm, labelSize_, a);
  }
}

}  // namespace pollora::engine
