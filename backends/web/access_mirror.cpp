/*
 * Mirrors the stage's accessible nodes to the web page as JSON and carries the page's taps and
 * scrolls back to the stage. Each frame may walk the display tree from the root, and the text goes
 * out only when it differs from the last one sent. That walk also rebuilds the table of ids, which
 * the exported activate and scroll calls use to find their node, so an id works only if the latest
 * walk listed it. Until the mirror is started, the frame and exported calls do nothing.
 */
#include "backends/web/access_mirror.h"

#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "pollora/engine/widgets/table_view.h"

namespace backends::web {
namespace {

using pollora::engine::DisplayObject;
using pollora::engine::Role;

// clang-format off
EM_JS(void, pollora_access_update, (const char* json), {
  if (Module.polloraAccessUpdate) Module.polloraAccessUpdate(UTF8ToString(json));
});
// clang-format on

// Moves, fades and visibility changes leave the generation alone: the tree is also compared
// with what was sent this often, in frames.
constexpr int kRecheckFrames = 20;

// Nodes of these roles are listed even without a label, and become the parent of the listed nodes
// beneath them.
bool isContainer(Role r) {
  return r == Role::TabList || r == Role::List || r == Role::Row || r == Role::Alert;
}

class Mirror {
 public:
  Mirror(pollora::engine::Runtime& runtime, pollora::engine::Stage& stage,
         const sdl::ScreenMapping& mapping, int pixelWidth, int pixelHeight)
      : runtime_(runtime),
        stage_(stage),
        mapping_(mapping),
        pixelWidth_(pixelWidth),
        pixelHeight_(pixelHeight) {}

  void frame() {
    const unsigned long gen = pollora::engine::semanticsGeneration();
    // The counter advances only while the generation is unchanged: 19 such calls return here and
    // the 20th walks the tree.
    if (gen == sentGeneration_ && ++framesSinceCheck_ < kRecheckFrames) return;
    framesSinceCheck_ = 0;
    sentGeneration_ = gen;
    std::string text = serialise();
    if (text == sent_) return;
    sent_ = std::move(text);
    pollora_access_update(sent_.c_str());
  }

  // A tap at the node's centre, through the stage's hit-testing, as a finger there would.
  void activate(int id) {
    DisplayObject* node = find(id);
    if (!node) return;
    const pollora::engine::Box b = node->worldBounds();
    // Worked out before the touches, since handling Began may change or remove the node.
    const pollora::engine::Vec2 at{b.x + b.w / 2, b.y + b.h / 2};
    stage_.touch(pollora::engine::TouchPhase::Began, at);
    stage_.touch(pollora::engine::TouchPhase::Ended, at);
    runtime_.markActivity();
  }

  void scroll(int id, int rows) {
    auto* table = dynamic_cast<pollora::engine::TableView*>(find(id));
    if (!table || table->numRows() == 0) return;
    // Three rows of height 40 give scrollBy(-120). Row 1's height stands for every row's, so the
    // distance is approximate where heights differ.
    table->scrollBy(-static_cast<float>(rows) * table->rowHeight(1));
    table->update();
    runtime_.markActivity();
  }

 private:
  // The raw pointer may be followed only while the watch has not expired.
  struct Known {
    int id;
    pollora::engine::Watch watch;
    DisplayObject* node;
  };

  DisplayObject* find(int id) {
    for (auto& [ptr, k] : known_)
      if (k.id == id && !k.watch.expired()) return k.node;
    return nullptr;
  }

  // A new object can reuse a dead one's address, so an entry with an expired watch gets a fresh
  // id. Ids start at 1, leaving 0 to mean no listed parent.
  int idOf(DisplayObject& node) {
    auto it = known_.find(&node);
    if (it != known_.end() && !it->second.watch.expired()) return it->second.id;
    const int id = ++lastId_;
    known_[&node] = {id, node.watch(), &node};
    return id;
  }

  // An invisible node hides its whole subtree. Children of a node that is unlisted or no container
  // attach to the nearest listed container above.
  void walk(DisplayObject& node, int parent, nlohmann::json& out,
            std::unordered_map<DisplayObject*, Known>& seen) {
    if (!node.isVisible) return;
    const pollora::engine::Semantics s = node.semantics();
    int inner = parent;
    if (s.role != Role::None && (!s.label.empty() || isContainer(s.role))) {
      const int id = idOf(node);
      seen[&node] = known_[&node];
      const pollora::engine::Box b = node.worldBounds();
      const pollora::engine::Vec2 tl = mapping_.toPixels({b.x, b.y});
      const pollora::engine::Vec2 br = mapping_.toPixels({b.x + b.w, b.y + b.h});
      nlohmann::json j = {{"id", id},
                          {"parent", parent},
                          {"role", pollora::engine::roleName(s.role)},
                          {"label", s.label},
                          {"state", pollora::engine::stateNames(s.state)},
                          {"box", {tl.x, tl.y, br.x - tl.x, br.y - tl.y}}};
      if (s.count) j["count"] = s.count;
      if (s.index) j["index"] = s.index;
      out.push_back(std::move(j));
      if (isContainer(s.role)) inner = id;
    }
    if (auto* g = dynamic_cast<pollora::engine::Group*>(&node)) {
      std::vector<DisplayObject*> kids = g->children();
      // A table's rows in their order in the list, whatever their order among its children.
      if (auto* t = dynamic_cast<pollora::engine::TableView*>(&node)) {
        kids.clear();
        for (auto* r : t->renderedRows()) kids.push_back(r);
      }
      for (DisplayObject* c : kids) walk(*c, inner, out, seen);
    }
  }

  std::string serialise() {
    nlohmann::json nodes = nlohmann::json::array();
    std::unordered_map<DisplayObject*, Known> seen;
    walk(stage_.root(), 0, nodes, seen);
    // Drops nodes this walk did not list, so one that is hidden and later returns gets a new id.
    known_ = std::move(seen);
    const nlohmann::json page = {
        {"width", pixelWidth_}, {"height", pixelHeight_}, {"nodes", std::move(nodes)}};
    // Invalid UTF-8 in a label is replaced; the default handler would throw.
    return page.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  pollora::engine::Runtime& runtime_;
  pollora::engine::Stage& stage_;
  // Held by reference, like the runtime and stage, so all three must outlive the mirror.
  const sdl::ScreenMapping& mapping_;
  int pixelWidth_, pixelHeight_;
  std::unordered_map<DisplayObject*, Known> known_;
  int lastId_ = 0;
  unsigned long sentGeneration_ = ~0ul;
  int framesSinceCheck_ = 0;
  std::string sent_;
};

std::unique_ptr<Mirror>& mirror() {
  static std::unique_ptr<Mirror> m;
  return m;
}

}  // namespace

void startAccessMirror(pollora::engine::Runtime& runtime, pollora::engine::Stage& stage,
                       const sdl::ScreenMapping& mapping, int pixelWidth, int pixelHeight) {
  // Starting again replaces the mirror, so ids restart from 1.
  mirror() = std::make_unique<Mirror>(runtime, stage, mapping, pixelWidth, pixelHeight);
}

void accessMirrorFrame() {
  if (mirror()) mirror()->frame();
}

}  // namespace backends::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void pollora_access_activate(int id) {
  if (auto& m = backends::web::mirror()) m->activate(id);
}

EMSCRIPTEN_KEEPALIVE void pollora_access_scroll(int id, int rows) {
  if (auto& m = backends::web::mirror()) m->scroll(id, rows);
}

}  // extern "C"
