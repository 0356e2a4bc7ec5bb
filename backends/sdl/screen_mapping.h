#pragma once
#include "pollora/engine/geometry.h"
#include "pollora/engine/letterbox.h"

namespace backends::sdl {

// Where the content area lies on a screen of device pixels. Nothing is clipped to the content
// area: points outside it land in the bands, up to the screen's edges.
struct ScreenMapping {
  pollora::engine::Letterbox box;
  int pixelWidth = 0, pixelHeight = 0;

  static ScreenMapping fit(pollora::engine::Vec2 content, int pixelWidth, int pixelHeight) {
    ScreenMapping m;
    m.box = pollora::engine::Letterbox::fit(content.x, content.y, static_cast<float>(pixelWidth),
                                            static_cast<float>(pixelHeight));
    m.pixelWidth = pixelWidth;
    m.pixelHeight = pixelHeight;
    return m;
  }
  float scale() const { return box.scale; }
  pollora::engine::Affine contentToPixels() const {
    return pollora::engine::Affine::translate(box.offsetX, box.offsetY) *
           pollora::engine::Affine::scale(box.scale, box.scale);
  }
  pollora::engine::Vec2 toPixels(pollora::engine::Vec2 p) const {
    return {box.offsetX + p.x * box.scale, box.offsetY + p.y * box.scale};
  }
  pollora::engine::Vec2 toContent(pollora::engine::Vec2 px) const {
    return {(px.x - box.offsetX) / box.scale, (px.y - box.offsetY) / box.scale};
  }
  // The whole screen in content points, bands included.
  pollora::engine::Box visibleBox() const {
    return {-box.ox, -box.oy, box.visibleWidth, box.visibleHeight};
  }
};

}  // namespace backends::sdl
