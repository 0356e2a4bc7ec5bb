#pragma once
#include "engine/geometry.h"
#include "engine/letterbox.h"

namespace backends::sdl {

// Where the content area lies on a screen of device pixels. Nothing is clipped to the content
// area: points outside it land in the bands, up to the screen's edges.
struct ScreenMapping {
  engine::Letterbox box;
  int pixelWidth = 0, pixelHeight = 0;

  static ScreenMapping fit(engine::Vec2 content, int pixelWidth, int pixelHeight) {
    ScreenMapping m;
    m.box = engine::Letterbox::fit(content.x, content.y, static_cast<float>(pixelWidth),
                                   static_cast<float>(pixelHeight));
    m.pixelWidth = pixelWidth;
    m.pixelHeight = pixelHeight;
    return m;
  }
  float scale() const { return box.scale; }
  engine::Affine contentToPixels() const {
    return engine::Affine::translate(box.offsetX, box.offsetY) *
           engine::Affine::scale(box.scale, box.scale);
  }
  engine::Vec2 toPixels(engine::Vec2 p) const {
    return {box.offsetX + p.x * box.scale, box.offsetY + p.y * box.scale};
  }
  engine::Vec2 toContent(engine::Vec2 px) const {
    return {(px.x - box.offsetX) / box.scale, (px.y - box.offsetY) / box.scale};
  }
  // The whole screen in content points, bands included.
  engine::Box visibleBox() const { return {-box.ox, -box.oy, box.visibleWidth, box.visibleHeight}; }
};

}  // namespace backends::sdl
