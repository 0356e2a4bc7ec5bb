#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pollora/engine/renderer.h"

namespace pollora::engine {

// Records draw calls (for tests and benchmarks) instead of drawing.
class RecordingRenderer : public Renderer {
 public:
  struct Call {
    enum class Kind { Rect, Image, Text } kind;
    std::string what;  // image path or text
    Box box;           // in content points (axis-aligned, before clipping)
    float alpha;
    bool clipped = false;  // drawn under a clip, which is `clip`
    Box clip{};
    BlendMode blend = BlendMode::Normal;
    Color color{};  // a text's colour
  };
  std::vector<Call> calls;
  int frames = 0;

  void beginFrame(Color) override {
    calls.clear();
    clips_.clear();
    ++frames;
  }
  void rect(const Affine& m, Vec2 size, float, Color, Color, float, float alpha) override {
    record({Call::Kind::Rect, "", boxOf(m, size), alpha});
  }
  void image(const std::string& path, const Affine& m, Vec2 size, float alpha,
             BlendMode blend) override {
    Call c{Call::Kind::Image, path, boxOf(m, size), alpha};
    c.blend = blend;
    record(std::move(c));
  }
  void text(const std::string& t, const TextStyle& style, const Affine& m, Vec2 size,
            float alpha) override {
    Call c{Call::Kind::Text, t, boxOf(m, size), alpha};
    c.color = style.color;
    record(std::move(c));
  }
  void pushClip(const Affine& m, Vec2 size) override {
    Box b = boxOf(m, size);
    if (!clips_.empty()) {
      const Box& o = clips_.back();
      const float x0 = std::max(b.x, o.x), y0 = std::max(b.y, o.y);
      const float x1 = std::min(b.x + b.w, o.x + o.w), y1 = std::min(b.y + b.h, o.y + o.h);
      b = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(b);
  }
  void popClip() override {
    if (!clips_.empty()) clips_.pop_back();
  }
  void endFrame() override {}
  // Clips pushed and not yet popped: 0 after a well-formed frame.
  size_t clipDepth() const { return clips_.size(); }

  size_t count(Call::Kind k) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.kind == k;
    return n;
  }

 private:
  void record(Call c) {
    if (!clips_.empty()) {
      c.clipped = true;
      c.clip = clips_.back();
    }
    calls.push_back(std::move(c));
  }
  std::vector<Box> clips_;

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

}  // namespace pollora::engine
