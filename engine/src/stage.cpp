/*
 * Holds the root of the display tree and routes touches and wheel input into it. A touch is
 * offered to the objects under the point from front to back, and the first whose handler accepts
 * it gets the focus and the events that follow. A scrollable list can take the focus over from a
 * child once the movement counts as a drag. Handlers may remove objects at any time, so the focus
 * is kept with a Watch and checked before use.
 */
#include "pollora/engine/stage.h"

namespace pollora::engine {

Stage::Stage(Runtime& runtime, const FontService& fonts, Vec2 contentSize)
    : runtime_(runtime), fonts_(fonts), contentSize_(contentSize) {
  root_.name = "stage";
  // Added first, so scenes draw beneath every layer that addLayer() puts on later. It is not
  // listed in layers_, which layer() searches.
  sceneLayer_ = &root_.add<Group>();
  sceneLayer_->name = "scenes";
}

Group& Stage::addLayer(std::string name) {
  Group& layer = root_.add<Group>();
  layer.name = std::move(name);
  layers_.push_back(&layer);
  return layer;
}

Group* Stage::layer(std::string_view name) {
  for (Group* l : layers_)
    if (l->name == name) return l;
  return nullptr;
}

// Fills the list front to back, the reverse of drawing order: children before their group, the
// last child first. A group is searched even where its own hitTest() fails, unless it is a
// Scrollable.
void Stage::collect(const DisplayObject& node, Vec2 point, const Affine& parentToWorld,
                    std::vector<DisplayObject*>& out) const {
  if (!node.takesTouches()) return;
  const Affine m = parentToWorld * node.localTransform();
  const Vec2 local = m.inverse().apply(point);
  if (const auto* g = dynamic_cast<const Group*>(&node)) {
    // A list only offers the rows that show inside its box.
    if (dynamic_cast<const Scrollable*>(&node) && !node.hitTest(local)) return;
    Group::WalkGuard guard(*g);
    const auto kids = g->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, point, m, out);
  }
  if (node.hitTest(local)) out.push_back(const_cast<DisplayObject*>(&node));
}

std::vector<DisplayObject*> Stage::hitList(Vec2 point) const {
  std::vector<DisplayObject*> out;
  collect(root_, point, Affine{}, out);
  return out;
}

DisplayObject* Stage::focus() const {
  return focusAlive() ? focus_.object : nullptr;
}

Scrollable* Stage::scrollableAncestor(DisplayObject* o) const {
  for (DisplayObject* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (auto* s = dynamic_cast<Scrollable*>(p)) return s;
  return nullptr;
}

void Stage::touch(TouchPhase phase, Vec2 point, int id) {
  runtime_.markActivity();
  if (phase == TouchPhase::Began) {
    // A touch that never ended (a lost finger) must not leave its button held down.
    if (focusAlive()) {
      DisplayObject* old = focus_.object;
      // Cleared before the call, so a handler that causes another touch does not find the old
      // focus.
      focus_ = {};
      old->touchEvent(TouchEvent{TouchPhase::Cancelled, point, point, id});
    }
    focus_ = {};
    TouchEvent e{TouchPhase::Began, point, point, id};
    // A handler that declines the touch may still remove objects further down the list.
    std::vector<std::pair<DisplayObject*, Watch>> hits;
    for (DisplayObject* o : hitList(point)) hits.emplace_back(o, o->watch());
    for (auto& [o, w] : hits) {
      if (w.expired() || !o->hasTouchHandler()) continue;
      if (o->touchEvent(e)) {
        // The handler may have removed its own object, for instance a button that closes its
        // window. The touch is used up all the same and the later events go nowhere.
        if (!w.expired()) focus_ = {o, w, point, true};
        return;
      }
    }
    return;
  }
  if (!focusAlive()) {
    focus_ = {};
    return;
  }
  TouchEvent e{phase, point, focus_.start, id};
  // When the list claims the drag, the child gets Cancelled, the list gets Began at the original
  // start point, and then the current Moved. The list thus sees a complete gesture, including the
  // distance already covered.
  if (phase == TouchPhase::Moved && !dynamic_cast<Scrollable*>(focus_.object)) {
    if (Scrollable* s = scrollableAncestor(focus_.object);
        s && s->claimsDrag(focus_.start, point)) {
      auto* list = dynamic_cast<DisplayObject*>(s);
      const Watch listWatch = list->watch();
      DisplayObject* button = focus_.object;
      // The focus moves before the child is told, so the focus already names the list while the
      // child's handler runs.
      focus_.object = list;
      focus_.watch = listWatch;
      button->touchEvent(TouchEvent{TouchPhase::Cancelled, point, focus_.start, id});
      // The cancelled button's handler may have removed the list itself.
      if (listWatch.expired()) {
        focus_ = {};
        return;
      }
      list->touchEvent(TouchEvent{TouchPhase::Began, focus_.start, focus_.start, id});
    }
  }
  if (!focusAlive()) return;
  DisplayObject* target = focus_.object;
  // The touch is over, so the focus is dropped first; a handler that starts something new then
  // keeps the focus it sets.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) focus_ = {};
  target->touchEvent(e);
}

// Scrolls the frontmost list under the point, or the nearest list around the object hit there, so
// the wheel also works over a row's contents.
void Stage::wheel(Vec2 point, float dy) {
  runtime_.markActivity();
  for (DisplayObject* o : hitList(point)) {
    if (auto* s = dynamic_cast<Scrollable*>(o)) {
      s->scrollBy(dy);
      return;
    }
    if (auto* s = scrollableAncestor(o)) {
      s->scrollBy(dy);
      return;
    }
    // An object that takes touches (a modal window, a button) covers what lies beneath it.
    if (o->hasTouchHandler()) return;
  }
}

// Starts from the identity transform and full alpha, so the root's own values are the first to
// apply.
void Stage::draw(Renderer& r) const {
  r.beginFrame(background);
  root_.draw(r, Affine{}, 1);
  r.endFrame();
}

}  // namespace pollora::engine
