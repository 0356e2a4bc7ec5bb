#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pollora/engine/events.h"
#include "pollora/engine/geometry.h"
#include "pollora/engine/lifetime.h"
#include "pollora/engine/renderer.h"

namespace pollora::engine {

class Group;

// What a node is to a screen reader.
enum class Role {
  None,
  Text,
  Heading,
  Image,
  Button,
  Toggle,
  Tab,
  TabList,
  List,
  Row,
  Alert,
  Status
};

// Flags of a node's state as a screen reader tells it; combine with |.
enum class AccessState : unsigned { None = 0, Selected = 1, Pressed = 2, Dimmed = 4, Disabled = 8 };
constexpr AccessState operator|(AccessState a, AccessState b) {
  return static_cast<AccessState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(AccessState set, AccessState flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// A node's meaning: its role, its label in the app's language, its state; for a list, how many
// rows it holds, and for a row, its place (from 1).
struct Semantics {
  Role role = Role::None;
  std::string label;
  AccessState state = AccessState::None;
  int count = 0;
  int index = 0;
};

// Lower-case names: "button", "tablist", ...; "" for None.
const char* roleName(Role role);
// The names of the flags that are set, in the order of the enum: "selected", "pressed", ...
std::vector<std::string> stateNames(AccessState state);

// Bumped by every change of the display tree's structure or of what a node says, so that a
// reader of the semantics rebuilds its copy only after a change.
unsigned long semanticsGeneration();
void touchSemantics();

enum class NodeKind {
  Group,
  Image,
  Text,
  Rect,
  Button,
  Table,
  Row,
  TabBar,
  Indicator,
  Emitter,
  Window
};

// A node of the display tree. Position is the anchor point in the parent's coordinates; the
// local box runs from (-anchorX * width, -anchorY * height).
class DisplayObject {
 public:
  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject() = default;

  float x = 0, y = 0;
  float width = 0, height = 0;
  float anchorX = 0.5f, anchorY = 0.5f;
  float xScale = 1, yScale = 1;
  float rotation = 0;  // degrees
  float alpha = 1;
  bool isVisible = true;
  std::string name;
  // Touch handler: returns true when it takes the touch. Objects without one pass touches on.
  std::function<bool(const TouchEvent&)> onTouch;

  virtual NodeKind kind() const = 0;
  // What a screen reader is told: the node's own semantics as set by its owner, else what its
  // kind implies (a text reads as text, a button by its label).
  virtual Semantics semantics() const;
  // Sets the node's semantics; an empty label keeps the one the kind implies.
  void setSemantics(Role role, std::string label = {}, AccessState state = AccessState::None);
  void setAccessState(AccessState state);
  const std::optional<Semantics>& ownSemantics() const { return semantics_; }
  Group* parent() const { return parent_; }
  Watch watch() const { return life_.watch(); }

  // Transform from local coordinates (anchor at the origin) to the parent's.
  Affine localTransform() const;
  // Transform from local coordinates to content points.
  Affine worldTransform() const;
  // The local box, its top-left corner relative to the anchor point.
  virtual Box localBox() const { return {-anchorX * width, -anchorY * height, width, height}; }
  // The axis-aligned box in content points that the object covers on screen.
  Box worldBounds() const;
  // False when the object or an ancestor is hidden.
  bool visibleInTree() const;
  float worldAlpha() const;

  void setPosition(float px, float py) {
    x = px;
    y = py;
  }
  void setAnchor(float ax, float ay) {
    anchorX = ax;
    anchorY = ay;
  }
  void setSize(float w, float h) {
    width = w;
    height = h;
  }

  // Takes part in hit-testing: visible, not fully transparent, and (for buttons) enabled.
  virtual bool takesTouches() const { return isVisible && alpha > 0; }
  virtual bool hitTest(Vec2 local) const { return localBox().contains(local); }
  // Called by the touch dispatcher. Returns true when the object takes the touch.
  virtual bool touchEvent(const TouchEvent& e);
  bool hasTouchHandler() const { return bool(onTouch) || handlesTouchItself(); }

  virtual void draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const;

  // Detaches the object from its parent and destroys it (deferred while the parent is walked).
  void removeSelf();
  // Cancels the timers, transitions and listeners of this object (and of a group's children)
  // for good, for objects that are taken off the screen but freed only later.
  virtual void expire() { life_.end(); }

 protected:
  virtual bool handlesTouchItself() const { return false; }
  virtual void drawSelf(Renderer&, const Affine&, float) const {}

 private:
  friend class Group;
  Group* parent_ = nullptr;
  Lifetime life_;
  std::optional<Semantics> semantics_;
};

// Owns its children and draws them in order, later ones on top. Changes made while the group is
// walked (drawn, hit-tested or dispatched) are applied once the walk ends.
class Group : public DisplayObject {
 public:
  Group() { anchorX = anchorY = 0; }
  ~Group() override;
  NodeKind kind() const override { return NodeKind::Group; }

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto obj = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *obj;
    insert(std::move(obj));
    return ref;
  }
  DisplayObject& insert(std::unique_ptr<DisplayObject> child);
  DisplayObject& insertAt(size_t index, std::unique_ptr<DisplayObject> child);
  // Removes and destroys a child; false when it is not a child of this group.
  bool remove(DisplayObject* child);
  // Detaches a child and hands it to the caller.
  std::unique_ptr<DisplayObject> release(DisplayObject* child);
  void clear();

  size_t numChildren() const;
  // Children in draw order (skips slots emptied during a walk).
  std::vector<DisplayObject*> children() const;
  DisplayObject* childAt(size_t i) const;
  void toFront(DisplayObject* child);

  Box localBox() const override;
  bool hitTest(Vec2) const override { return false; }
  void draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const override;
  void expire() override;

  // Guards a walk over the children: removals wait until the outermost walk ends.
  class WalkGuard {
   public:
    explicit WalkGuard(const Group& g) : g_(const_cast<Group&>(g)) { ++g_.walkDepth_; }
    ~WalkGuard() {
      if (--g_.walkDepth_ == 0) g_.compact();
    }

   private:
    Group& g_;
  };

 private:
  void compact();
  std::vector<std::unique_ptr<DisplayObject>> children_;
  std::vector<std::unique_ptr<DisplayObject>> retired_;
  int walkDepth_ = 0;
};

class Image : public DisplayObject {
 public:
  Image(std::string path, float w, float h) : path(std::move(path)) { setSize(w, h); }
  NodeKind kind() const override { return NodeKind::Image; }
  std::string path;  // resource path as the code names it, e.g. "images/red_circle.png"
  BlendMode blend = BlendMode::Normal;

 protected:
  void drawSelf(Renderer& r, const Affine& m, float a) const override;
};

class Text : public DisplayObject {
 public:
  Text(const FontService& fonts, std::string text, TextStyle style);
  NodeKind kind() const override { return NodeKind::Text; }
  Semantics semantics() const override;
  const std::string& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  void setText(std::string t);
  void setColor(Color c) { style_.color = c; }
  void setStyle(TextStyle s);

 protected:
  void drawSelf(Renderer& r, const Affine& m, float a) const override;

 private:
  void measure();
  const FontService& fonts_;
  std::string text_;
  TextStyle style_;
};

// A rectangle, rounded when cornerRadius > 0, with a fill and an optional stroke.
class Rect : public DisplayObject {
 public:
  Rect(float w, float h, float cornerRadius = 0) : cornerRadius(cornerRadius) { setSize(w, h); }
  NodeKind kind() const override { return NodeKind::Rect; }
  float cornerRadius = 0;
  Color fill = Color::rgb(255, 255, 255);
  Color stroke = Color::rgb(0, 0, 0, 0);
  float strokeWidth = 0;

 protected:
  void drawSelf(Renderer& r, const Affine& m, float a) const override;
};

// An image button: its default image, the pressed image while a touch holds it, an optional
// label. onPress fires when a touch begins on it, onRelease when a touch on it ends inside it.
class ImageButton : public DisplayObject {
 public:
  ImageButton(const FontService& fonts, std::string defaultImage, std::string overImage, float w,
              float h);
  NodeKind kind() const override { return NodeKind::Button; }
  Semantics semantics() const override;

  std::string defaultImage, overImage;
  bool enabled = true;
  std::function<void(ImageButton&)> onPress;
  std::function<void(ImageButton&)> onRelease;
  // Free for the owner: the row, digit or number the button stands for.
  int id = 0;
  // The label's colour while a touch holds the button; unset, the label keeps its colour.
  std::optional<Color> overLabelColor;
  // A label wider than this is drawn scaled down to it; 0: no limit.
  float labelMaxWidth = 0;

  void setLabel(std::string label, TextStyle style);
  const std::string& label() const { return label_; }
  const TextStyle& labelStyle() const { return labelStyle_; }
  bool pressed() const { return pressed_; }
  // The colour the label is drawn in at this moment.
  Color shownLabelColor() const {
    return pressed_ && overLabelColor ? *overLabelColor : labelStyle_.color;
  }

  bool takesTouches() const override { return enabled && DisplayObject::takesTouches(); }
  bool touchEvent(const TouchEvent& e) override;

 protected:
  bool handlesTouchItself() const override { return true; }
  void drawSelf(Renderer& r, const Affine& m, float a) const override;

 private:
  const FontService& fonts_;
  std::string label_;
  TextStyle labelStyle_;
  Vec2 labelSize_;
  bool pressed_ = false;
};

}  // namespace pollora::engine
