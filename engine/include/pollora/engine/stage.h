#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "pollora/engine/display.h"
#include "pollora/engine/runtime.h"

namespace pollora::engine {

// Lists that scroll take over a touch that began on one of their buttons once it has moved far
// enough along their axis.
class Scrollable {
 public:
  virtual ~Scrollable() = default;
  virtual bool claimsDrag(Vec2 start, Vec2 now) const = 0;
  // Moves the content by dy points, as a finger dragged by dy would: positive moves it down,
  // towards the top of the list.
  virtual void scrollBy(float dy) = 0;
};

// The root of the display tree: hit-tests and dispatches touches, draws the tree.
class Stage {
 public:
  static constexpr float kDragThreshold = 10;  // points

  Stage(Runtime& runtime, const FontService& fonts, Vec2 contentSize);

  Runtime& runtime() const { return runtime_; }
  const FontService& fonts() const { return fonts_; }
  Group& root() { return root_; }
  const Group& root() const { return root_; }
  // The scene manager's layer: the first child of the root, under everything added later.
  Group& sceneLayer() { return *sceneLayer_; }
  Vec2 contentSize() const { return contentSize_; }
  // A layer: a named group on the root, above what the root holds so far, kept for the run.
  // Scenes put their objects into it through Scene::addTo, so that they go with the scene.
  Group& addLayer(std::string name);
  // The layer of that name; none when there is no such layer.
  Group* layer(std::string_view name);

  Color background = Color::rgb(0, 0, 0);

  void touch(TouchPhase phase, Vec2 point, int id = 0);
  void wheel(Vec2 point, float dy);
  void draw(Renderer& r) const;

  // The objects under a point that take touches, topmost first.
  std::vector<DisplayObject*> hitList(Vec2 point) const;
  DisplayObject* focus() const;

 private:
  struct Focus {
    DisplayObject* object = nullptr;
    Watch watch;
    Vec2 start;
    bool active = false;
  };
  void collect(const DisplayObject& node, Vec2 point, const Affine& parentToWorld,
               std::vector<DisplayObject*>& out) const;
  Scrollable* scrollableAncestor(DisplayObject* o) const;
  bool focusAlive() const { return focus_.active && !focus_.watch.expired(); }

  Runtime& runtime_;
  const FontService& fonts_;
  Vec2 contentSize_;
  Group root_;
  Group* sceneLayer_;
  std::vector<Group*> layers_;
  Focus focus_;
};

}  // namespace pollora::engine
