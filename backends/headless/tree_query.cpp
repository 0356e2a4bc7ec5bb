/*
 * Reads the display tree in two ways: findMatches() looks up the nodes that a parsed Target names,
 * and dumpTree() writes the tree as JSON. Both get a node's text and image through nodeText() and
 * nodeImage(), so a text or image path seen in a dump can be used as a target. Widgets that the
 * engine's base classes don't cover are read through the NodeReaders passed in. The lookup skips
 * what can't be seen, while the dump keeps hidden nodes and marks them.
 */
#include "backends/headless/tree_query.h"

#include <charconv>
#include <cmath>

#include "pollora/engine/widgets/table_view.h"

namespace backends::headless {

using pollora::engine::DisplayObject;
using pollora::engine::NodeKind;

NodeReaders defaultReaders() {
  NodeReaders r;
  r.rowIndex = [](const DisplayObject& node) -> std::optional<int> {
    if (const auto* row = dynamic_cast<const pollora::engine::TableRow*>(&node))
      return row->index();
    return std::nullopt;
  };
  r.label = [](const DisplayObject&) -> std::optional<std::string> { return std::nullopt; };
  return r;
}

const char* nodeType(NodeKind kind) {
  switch (kind) {
    case NodeKind::Group:
      return "group";
    case NodeKind::Image:
      return "image";
    case NodeKind::Text:
      return "text";
    case NodeKind::Rect:
      return "rect";
    case NodeKind::Button:
      return "button";
    case NodeKind::Table:
      return "table";
    case NodeKind::Row:
      return "row";
    case NodeKind::TabBar:
      return "tabbar";
    case NodeKind::Indicator:
      return "indicator";
    case NodeKind::Emitter:
      return "emitter";
    case NodeKind::Window:
      return "window";
  }
  return "group";
}

// The order matters: a Text gives its string even when that is empty, but a button with an empty
// label falls through to the reader. The reader itself may be unset.
std::optional<std::string> nodeText(const DisplayObject& node, const NodeReaders& readers) {
  if (const auto* t = dynamic_cast<const pollora::engine::Text*>(&node)) return t->text();
  if (const auto* b = dynamic_cast<const pollora::engine::ImageButton*>(&node))
    if (!b->label().empty()) return b->label();
  if (readers.label) return readers.label(node);
  return std::nullopt;
}

std::optional<std::string> nodeImage(const DisplayObject& node) {
  if (const auto* i = dynamic_cast<const pollora::engine::Image*>(&node)) return i->path;
  // A button shows its normal image's name also while it is pressed.
  if (const auto* b = dynamic_cast<const pollora::engine::ImageButton*>(&node))
    if (!b->defaultImage.empty()) return b->defaultImage;
  return std::nullopt;
}

namespace {

// Lists a parent before its children and siblings in order, hidden nodes included. findMatches()
// depends on this order when it walks the list backwards.
void collect(const DisplayObject& node, std::vector<const DisplayObject*>& out) {
  out.push_back(&node);
  if (const auto* g = dynamic_cast<const pollora::engine::Group*>(&node))
    for (const DisplayObject* c : g->children()) collect(*c, out);
}

// Comparison is exact, case included. A node without text or image yields nullopt, which equals no
// string, so it can't match; a Point is not looked up by node at all.
bool matches(const DisplayObject& n, const Target& t, const NodeReaders& readers) {
  switch (t.kind) {
    case Target::Kind::Name:
      return n.name == t.value;
    case Target::Kind::Text:
      return nodeText(n, readers) == t.value;
    case Target::Kind::Image:
      return nodeImage(n) == t.value;
    case Target::Kind::Point:
      return false;
  }
  return false;
}

// Looks through nested groups for rows but doesn't descend into a row, so rows inside a row are
// left to that row's own dump.
void collectRows(const DisplayObject& node, std::vector<const DisplayObject*>& out) {
  const auto* g = dynamic_cast<const pollora::engine::Group*>(&node);
  if (!g) return;
  for (const DisplayObject* c : g->children()) {
    if (c->kind() == NodeKind::Row)
      out.push_back(c);
    else
      collectRows(*c, out);
  }
}

}  // namespace

std::optional<Target> parseTarget(std::string_view text, std::string& error, double maxPoints) {
  text = trim(text);
  Target t;
  // Changes `t` only when the prefix fits. What follows the prefix is kept as it stands, so "text:
  // OK" looks for " OK" with its leading blank.
  auto prefixed = [&](std::string_view prefix, Target::Kind kind) {
    if (!text.starts_with(prefix)) return false;
    t.kind = kind;
    t.value = std::string(text.substr(prefix.size()));
    return true;
  };
  if (prefixed("name:", Target::Kind::Name) || prefixed("text:", Target::Kind::Text) ||
      prefixed("image:", Target::Kind::Image)) {
    if (t.value.empty()) {
      error = "empty target \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    return t;
  }
  // Splits at the first blank and trims the rest, so "10   20" gives 10 and 20. "10 20 30" fails,
  // because parseNumber() must use up all of "20 30".
  const auto space = text.find_first_of(" \t");
  double x = 0, y = 0;
  if (space == std::string_view::npos || !parseNumber(text.substr(0, space), x) ||
      !parseNumber(trim(text.substr(space)), y)) {
    error = "bad target \"" + std::string(text) +
            "\": expected X Y, name:NAME, text:TEXT or image:PATH";
    return std::nullopt;
  }
  // The limit itself is allowed: with 100000, a coordinate of 100000 passes and 100000.5 doesn't.
  // The test is made on doubles, before the narrowing to float.
  if (std::abs(x) > maxPoints || std::abs(y) > maxPoints) {
    const std::string limit = std::to_string(static_cast<long long>(maxPoints));
    error = "point \"" + std::string(text) + "\" out of range: X and Y go from -" + limit + " to " +
            limit;
    return std::nullopt;
  }
  t.point = {static_cast<float>(x), static_cast<float>(y)};
  return t;
}

std::string describe(const Target& t) {
  std::string s;
  switch (t.kind) {
    case Target::Kind::Point: {
      return std::to_string(t.point.x) + " " + std::to_string(t.point.y);
    }
    case Target::Kind::Name:
      s = "name:" + t.value;
      break;
    case Target::Kind::Text:
      s = "text:" + t.value;
      break;
    case Target::Kind::Image:
      s = "image:" + t.value;
      break;
  }
  // The first match is the default and goes unmarked; the second match of name:ok reads "name:ok
  // #2". Points have returned before this.
  if (t.nth != 1) s += " #" + std::to_string(t.nth);
  return s;
}

std::vector<const DisplayObject*> findMatches(const DisplayObject& root, const Target& t,
                                              const NodeReaders& readers) {
  std::vector<const DisplayObject*> all;
  collect(root, all);
  std::vector<const DisplayObject*> out;
  // Walking backwards puts later siblings first and children before their parent: a root with A
  // (holding A1) and then B is tried as B, A1, A, root.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const DisplayObject& n = **it;
    // A person sees neither hidden nor fully transparent nodes.
    if (n.visibleInTree() && n.worldAlpha() > 0 && matches(n, t, readers)) out.push_back(&n);
  }
  return out;
}

pollora::engine::Vec2 centreOf(const DisplayObject& node) {
  const pollora::engine::Box b = node.worldBounds();
  return {b.x + b.w / 2, b.y + b.h / 2};
}

nlohmann::ordered_json number(double v) {
  const double r = std::round(v * 10000) / 10000;
  // 12.00003 rounds to 12 and is written as an integer, while 1.23456 becomes 1.2346. Below 9e15 a
  // double holds whole numbers exactly and the cast fits; larger values, infinities and NaN stay
  // doubles.
  if (r == std::floor(r) && std::abs(r) < 9e15) return static_cast<int64_t>(r);
  return r;
}

// Keys come out in the order they are set here, as ordered_json keeps insertion order. Name, text
// and image are left out when the node has none.
nlohmann::ordered_json dumpTree(const DisplayObject& node, const NodeReaders& readers) {
  nlohmann::ordered_json j;
  j["type"] = nodeType(node.kind());
  if (!node.name.empty()) j["name"] = node.name;
  if (auto text = nodeText(node, readers)) j["text"] = *text;
  if (auto image = nodeImage(node)) j["image"] = *image;
  const pollora::engine::Box b = node.worldBounds();
  j["bounds"] = {number(b.x), number(b.y), number(b.w), number(b.h)};
  // This is the node's own alpha, not the worldAlpha() that findMatches() tests, so a node can
  // show 1 here and still not be found.
  j["alpha"] = number(node.alpha);
  j["visible"] = node.visibleInTree();
  if (node.kind() == NodeKind::Row) {
    const auto index = readers.rowIndex ? readers.rowIndex(node) : std::nullopt;
    // An unknown index is written as null, so a row has the key in either case.
    j["index"] = index ? nlohmann::ordered_json(*index) : nlohmann::ordered_json(nullptr);
  }
  const pollora::engine::Semantics sem = node.semantics();
  if (sem.role != pollora::engine::Role::None) {
    j["role"] = pollora::engine::roleName(sem.role);
    j["label"] = sem.label;
    j["state"] = pollora::engine::stateNames(sem.state);
    if (sem.role == pollora::engine::Role::List || sem.role == pollora::engine::Role::TabList)
      j["count"] = sem.count;
  }
  if (const auto* g = dynamic_cast<const pollora::engine::Group*>(&node)) {
    std::vector<const DisplayObject*> kids;
    if (node.kind() == NodeKind::Table)
      collectRows(node, kids);
    else
      for (const DisplayObject* c : g->children()) kids.push_back(c);
    // Made an array explicitly, since a default JSON value is null and a group without children
    // must give []. Nodes that aren't groups get no `children` key.
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const DisplayObject* c : kids) children.push_back(dumpTree(*c, readers));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace backends::headless
