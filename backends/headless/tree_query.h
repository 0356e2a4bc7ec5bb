#pragma once
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pollora/engine/display.h"

// Finding nodes the way a person sees them, and writing the display tree as JSON.
namespace backends::headless {

// Script text without its leading and trailing blanks.
inline std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A whole finite number and nothing else.
template <class T>
bool parseNumber(std::string_view s, T& out) {
#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
  // A library without floating-point from_chars: strtod on the same text, which from_chars
  // would take (no blanks, no sign "+", no hexadecimal).
  if constexpr (std::is_floating_point_v<T>) {
    if (s.empty() || s.size() > 64 || s.front() == '+' ||
        s.find_first_of(" \t\r\nxXpP") != std::string_view::npos)
      return false;
    const std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = static_cast<T>(v);
    return true;
  } else
#endif
  {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
  }
}

// What widgets add to the tree beyond the engine's base classes (Text, Image, ImageButton).
struct NodeReaders {
  // The 1-based position of a table row in its table's data; nullopt when unknown.
  std::function<std::optional<int>(const pollora::engine::DisplayObject&)> rowIndex;
  // The label that a widget shows (a tab's text, a window's title); nullopt when none.
  std::function<std::optional<std::string>(const pollora::engine::DisplayObject&)> label;
};

// The readers for the widgets that exist in this build.
NodeReaders defaultReaders();

const char* nodeType(pollora::engine::NodeKind kind);
// The text that a node shows: a text's string or a button's (or widget's) label.
std::optional<std::string> nodeText(const pollora::engine::DisplayObject& node,
                                    const NodeReaders& readers);
// The resource path that a node shows: an image's path, a button's normal image.
std::optional<std::string> nodeImage(const pollora::engine::DisplayObject& node);

struct Target {
  enum class Kind { Point, Name, Text, Image };
  Kind kind = Kind::Point;
  pollora::engine::Vec2 point;  // content points
  std::string value;
  int nth = 1;  // 1 = the topmost match
};

// "X Y", "name:NAME", "text:TEXT" or "image:PATH", a point within +/- `maxPoints` on both axes.
// On failure `error` says why.
std::optional<Target> parseTarget(std::string_view text, std::string& error, double maxPoints);
std::string describe(const Target& t);

// The visible nodes that match, the topmost first (in the reverse of drawing order).
std::vector<const pollora::engine::DisplayObject*> findMatches(
    const pollora::engine::DisplayObject& root, const Target& t, const NodeReaders& readers);
pollora::engine::Vec2 centreOf(const pollora::engine::DisplayObject& node);

// Every node with type, name, text, image, bounds, alpha, visible and children; a table lists only
// its rendered rows, each with its index.
nlohmann::ordered_json dumpTree(const pollora::engine::DisplayObject& root,
                                const NodeReaders& readers);

// A number as JSON: whole values as integers, others rounded to 1/10000.
nlohmann::ordered_json number(double v);

}  // namespace backends::headless
