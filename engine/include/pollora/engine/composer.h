#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pollora/engine/display.h"
#include "pollora/engine/runtime.h"

namespace pollora::engine {

// What a scene is opened with: a value of a type the scene and its opener agree on, or none.
using SceneParams = std::any;
enum class Phase { Will, Did };
enum class Effect { None, CrossFade };

struct SceneOptions {
  Effect effect = Effect::None;
  double ms = 0;
  SceneParams params = {};
};

// A screen or an overlay. The composer calls create once, then show (will, did) as it comes on
// screen and hide (will, did) as it goes, then destroy.
class Scene {
 public:
  virtual ~Scene() { takeBackLent(); }
  virtual void create(const SceneParams&) {}
  virtual void show(Phase, const SceneParams&) {}
  virtual void hide(Phase) {}
  virtual void destroy() {}

  Group& view() { return *view_; }
  const std::string& sceneName() const { return name_; }
  Watch watch() const { return life_.watch(); }

  // Puts an object into a group the scene does not own, such as a layer of the stage: it is
  // taken out, with its callbacks, when the scene is retired.
  template <class T, class... Args>
  T& addTo(Group& into, Args&&... args) {
    T& object = into.add<T>(std::forward<Args>(args)...);
    lent_.push_back({&object, object.watch()});
    return object;
  }
  DisplayObject& insertInto(Group& into, size_t index, std::unique_ptr<DisplayObject> object);

 private:
  friend class Composer;
  void takeBackLent();
  std::vector<std::pair<DisplayObject*, Watch>> lent_;
  Group* view_ = nullptr;  // owned by the composer's layer
  std::string name_;
  Lifetime life_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// Scene registry by name, scene changes, one overlay at a time.
class Composer {
 public:
  Composer(Runtime& runtime, Group& layer) : runtime_(runtime), layer_(layer) {}
  ~Composer();

  void registerScene(const std::string& name, SceneFactory factory);
  bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }

  // Left scenes are destroyed when set, kept hidden (and reused) otherwise.
  bool recycleOnSceneChange = false;

  // Replaces the current scene (also when it is asked for the scene already shown: that scene
  // is left and built anew).
  void gotoScene(const std::string& name, SceneOptions options = {});
  void showOverlay(const std::string& name, SceneOptions options = {Effect::CrossFade, 250, {}});
  // The same, the scene made for `name` handed first to `prepare`, before it is created: how an
  // opener gives an overlay what it is opened with in the overlay's own types.
  void showOverlay(const std::string& name, SceneOptions options,
                   const std::function<void(Scene&)>& prepare);
  void hideOverlay();
  // Destroys every scene that is kept hidden.
  void removeHidden();

  Scene* current() const { return current_.get(); }
  Scene* overlay() const { return overlay_.get(); }
  std::string currentName() const { return current_ ? current_->name_ : ""; }
  std::string overlayName() const { return overlay_ ? overlay_->name_ : ""; }
  size_t hiddenCount() const { return hidden_.size(); }

 private:
  std::unique_ptr<Scene> make(const std::string& name);
  void retire(std::unique_ptr<Scene> scene);

  Runtime& runtime_;
  Group& layer_;
  Lifetime life_;
  std::map<std::string, SceneFactory> factories_;
  std::unique_ptr<Scene> current_;
  std::unique_ptr<Scene> overlay_;
  std::vector<std::unique_ptr<Scene>> hidden_;
  // Destroyed scenes wait here until the event that left them has returned.
  std::vector<std::pair<std::unique_ptr<Scene>, std::unique_ptr<DisplayObject>>> graveyard_;
};

}  // namespace pollora::engine
