/*
 * Switches between named scenes: one current scene, an optional overlay above it and, unless
 * recycling is on, hidden scenes kept for a later visit. Factories build the scenes, and each gets
 * its own Group in the layer as its view. Scenes that are done go through retire(), which detaches
 * them at once but frees them from a posted task. Both show and hide run in two phases, Will and
 * Did, around the visible change.
 */
#include "pollora/engine/composer.h"

namespace pollora::engine {

Composer::~Composer() {
  overlay_.reset();
  current_.reset();
  hidden_.clear();
  graveyard_.clear();
}

void Composer::registerScene(const std::string& name, SceneFactory factory) {
  factories_[name] = std::move(factory);
}

std::unique_ptr<Scene> Composer::make(const std::string& name) {
  auto it = factories_.find(name);
  // Null means the name is not registered; gotoScene and showOverlay check that first, so they can
  // use the result unchecked.
  if (it == factories_.end()) return nullptr;
  std::unique_ptr<Scene> scene = it->second();
  scene->name_ = name;
  auto& view = layer_.add<Group>();
  view.name = name;
  scene->view_ = &view;
  return scene;
}

// Lent objects sit in groups outside the scene's view, so releasing the view would not remove
// them. The watch tells takeBackLent() which of them still exist.
DisplayObject& Scene::insertInto(Group& into, size_t index, std::unique_ptr<DisplayObject> object) {
  DisplayObject& placed = into.insertAt(index, std::move(object));
  lent_.push_back({&placed, placed.watch()});
  return placed;
}

void Scene::takeBackLent() {
  for (auto& [object, watch] : lent_)
    if (!watch.expired()) object->removeSelf();
  lent_.clear();
}

void Composer::retire(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  scene->destroy();
  scene->takeBackLent();
  // Freed later, but from now on nothing scheduled for the scene or its view may run.
  scene->life_.end();
  scene->view().expire();
  std::unique_ptr<DisplayObject> view = layer_.release(scene->view_);
  scene->view_ = nullptr;
  const bool first = graveyard_.empty();
  // One posted clear empties the whole graveyard, so only the scene that finds it empty posts it.
  graveyard_.emplace_back(std::move(scene), std::move(view));
  // The scene may have called us from one of its own handlers: free it once they returned.
  if (first)
    runtime_.post([this, w = life_.watch()] {
      if (!w.expired()) graveyard_.clear();
    });
}

void Composer::gotoScene(const std::string& name, SceneOptions options) {
  if (!factories_.count(name)) return;
  hideOverlay();
  std::unique_ptr<Scene> next;
  // A hidden scene of this name is reused as it was left, without a second create(). The current
  // scene is not in this list, so going to its own name builds a new instance.
  for (auto it = hidden_.begin(); it != hidden_.end(); ++it) {
    if ((*it)->name_ == name) {
      next = std::move(*it);
      hidden_.erase(it);
      break;
    }
  }
  const bool fresh = !next;
  if (fresh) next = make(name);
  Scene& scene = *next;
  scene.view().isVisible = true;
  scene.view().alpha = 1;
  layer_.toFront(scene.view_);
  if (fresh) scene.create(options.params);
  std::unique_ptr<Scene> old = std::move(current_);
  current_ = std::move(next);
  scene.show(Phase::Will, options.params);
  if (old) {
    old->hide(Phase::Will);
    old->view().isVisible = false;
    old->hide(Phase::Did);
  }
  scene.show(Phase::Did, options.params);
  if (old) {
    if (recycleOnSceneChange)
      retire(std::move(old));
    else
      hidden_.push_back(std::move(old));
  }
  runtime_.markActivity();
}

void Composer::showOverlay(const std::string& name, SceneOptions options) {
  showOverlay(name, std::move(options), {});
}

void Composer::showOverlay(const std::string& name, SceneOptions options,
                           const std::function<void(Scene&)>& prepare) {
  if (!factories_.count(name)) return;
  hideOverlay();
  overlay_ = make(name);
  Scene& scene = *overlay_;
  if (prepare) prepare(scene);
  scene.create(options.params);
  const bool fade = options.effect == Effect::CrossFade && options.ms > 0;
  scene.view().alpha = fade ? 0 : 1;
  scene.show(Phase::Will, options.params);
  if (!fade) {
    scene.show(Phase::Did, options.params);
  } else {
    Tween t;
    t.alpha = 1;
    t.ms = options.ms;
    // The overlay may be hidden or replaced during the fade, so Did is sent only if this scene is
    // still the overlay.
    t.onComplete = [this, w = scene.watch(), &scene, params = options.params] {
      if (!w.expired() && overlay_.get() == &scene) scene.show(Phase::Did, params);
    };
    runtime_.to(scene.view(), std::move(t));
  }
  runtime_.markActivity();
}

void Composer::hideOverlay() {
  if (!overlay_) return;
  std::unique_ptr<Scene> scene = std::move(overlay_);
  scene->hide(Phase::Will);
  scene->view().isVisible = false;
  scene->hide(Phase::Did);
  retire(std::move(scene));
  runtime_.markActivity();
}

void Composer::removeHidden() {
  // Working on a local list keeps the loop valid if a scene's destroy() changes hidden_.
  auto hidden = std::move(hidden_);
  hidden_.clear();
  for (auto& s : hidden) retire(std::move(s));
}

}  // namespace pollora::engine
