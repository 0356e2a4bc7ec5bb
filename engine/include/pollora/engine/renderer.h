#pragma once
#include <string>

#include "pollora/engine/geometry.h"

namespace pollora::engine {

enum class BlendMode { Normal, Additive };
enum class TextAlign { Left, Center, Right };
enum class FontWeight { Regular, Bold };

struct TextStyle {
  std::string font;  // the family name the app asks for
  float size = 14;
  Color color = Color::rgb(0, 0, 0);
  TextAlign align = TextAlign::Left;
  float wrapWidth = 0;  // 0: one line
  FontWeight weight = FontWeight::Regular;
  bool bold() const { return weight == FontWeight::Bold; }
};

// Text measurement, shared by layout and rendering so both agree on a text's size.
class FontService {
 public:
  virtual ~FontService() = default;
  // Size in points of the text's box: one line, or wrapped within style.wrapWidth.
  virtual Vec2 measure(const std::string& text, const TextStyle& style) const = 0;
  // The app's language ("en", "zh-Hant", "zh-Hans"): chooses the script's face for CJK text.
  virtual void setLanguage(const std::string&) {}
};

// Draw calls in content points. `m` maps the local box (0,0)-(size) to content points; the
// renderer maps content points to pixels.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame(Color background) = 0;
  virtual void rect(const Affine& m, Vec2 size, float cornerRadius, Color fill, Color stroke,
                    float strokeWidth, float alpha) = 0;
  virtual void image(const std::string& path, const Affine& m, Vec2 size, float alpha,
                     BlendMode blend) = 0;
  virtual void text(const std::string& text, const TextStyle& style, const Affine& m, Vec2 size,
                    float alpha) = 0;
  // Clips later calls to the axis-aligned box (0,0)-(size) under m, intersected with the
  // current clip.
  virtual void pushClip(const Affine& m, Vec2 size) = 0;
  virtual void popClip() = 0;
  virtual void endFrame() = 0;
};

}  // namespace pollora::engine
