#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/renderer.h"

namespace engine {

// Records draw calls (for tests and benchmarks) instead of drawing.
class RecordingRenderer : public Renderer {
 public:
  struct Call {
    enum class Kind { Rect, Image, Text } kind;
    std::string what;  // image path or text
    Box box;           // in content points (axis-aligned, before clipping)
    float alpha;
  };
  std::vector<Call> calls;
  int frames = 0;

  void beginFrame(Color) override {
    calls.clear();
    ++frames;
  }
  void rect(const Affine& m, Vec2 size, float, Color, Color, float, float alpha) override {
    calls.push_back({Call::Kind::Rect, "", boxOf(m, size), alpha});
  }
  void image(const std::string& path, const Affine& m, Vec2 size, float alpha, BlendMode) override {
    calls.push_back({Call::Kind::Image, path, boxOf(m, size), alpha});
  }
  void text(const std::string& t, const TextStyle&, const Affine& m, Vec2 size,
            float alpha) override {
    calls.push_back({Call::Kind::Text, t, boxOf(m, size), alpha});
  }
  void pushClip(const Affine&, Vec2) override {}
  void popClip() override {}
  void endFrame() override {}

  size_t count(Call::Kind k) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.kind == k;
    return n;
  }

 private:
  static Box boxOf(const Affine& m, Vec2 size) {
    const Vec2 p = m.apply({0, 0});
    return {p.x, p.y, size.x * m.scaleX(), size.y * m.scaleY()};
  }
};

// Fixed-width metrics for tests: every character is 0.6 of the size wide, lines 1.2 high.
class MonospaceFonts : public FontService {
 public:
  Vec2 measure(const std::string& text, const TextStyle& style) const override {
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // UTF-8 code points
    const float w = static_cast<float>(chars) * style.size * 0.6f;
    if (style.wrapWidth > 0 && w > style.wrapWidth) {
      const float lines = std::ceil(w / style.wrapWidth);
      return {style.wrapWidth, lines * style.size * 1.2f};
    }
    return {w, chars ? style.size * 1.2f : style.size * 1.2f};
  }
};

}  // namespace engine
