/*
 * Draws boxes, images and text through an SDL renderer, with quicker ways of its own when that
 * renderer works in software. A draw call joins its map with toPixels_; images and text then find
 * or make a cached texture. The result is either queued with SDL or, when target_ is set, blended
 * straight into the screen's surface. Two things can be waiting meanwhile: SDL's queue, and the
 * smaller layer light_ that gathers turned copies. Both must be emptied in drawing order, or a
 * shape lands beneath what it should cover. Drawing goes between beginFrame() and endFrame(),
 * which also trims the caches.
 */
#include "backends/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "backends/sdl/image_variants.h"
#include "backends/sdl/turned_copy.h"

namespace backends::sdl {

using pollora::engine::Affine;
using pollora::engine::Color;
using pollora::engine::Vec2;

namespace {

// A soft limit: endFrame() starts trimming above this count but removes only idle entries, so a
// frame that uses more than this keeps them all.
constexpr size_t kTextCacheSoftLimit = 256;
constexpr size_t kScaledCacheSoftLimit = 256;
constexpr uint64_t kTextIdleFrames = 60;
// Pixels a point from which added light is gathered at half resolution, and at a third: the layer
// keeps a pixel a point or more, as fine as a 1x screen draws the light itself.
constexpr float kLightLayerScale = 2;
constexpr float kLightThirdsScale = 3;

// Rounds to the nearest step and clamps, so 255 at alpha 0.5 gives 128, and an alpha above 1 stays
// at 255 instead of wrapping round.
uint8_t scaled(uint8_t a, float alpha) {
  return static_cast<uint8_t>(std::clamp(std::lround(a * alpha), 0L, 255L));
}

SDL_Color tinted(Color c, float alpha) {
  return SDL_Color{c.r, c.g, c.b, scaled(c.a, alpha)};
}

SDL_FPoint toPoint(Vec2 v) {
  return SDL_FPoint{v.x, v.y};
}

// The outline of a box with rounded corners, clockwise from the top-left corner's arc. Every
// outline made with the same `segments` has the same number of points, so two can form a ring.
std::vector<Vec2> roundedOutline(float x0, float y0, float x1, float y1, float radius,
                                 int segments) {
  // A radius can't pass half the shorter side, or the corner arcs would cross: a box of 10 by 4
  // with radius 5 gets 2.
  radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
  const Vec2 centres[4] = {{x0 + radius, y0 + radius},
                           {x1 - radius, y0 + radius},
                           {x1 - radius, y1 - radius},
                           {x0 + radius, y1 - radius}};
  constexpr float kPi = 3.14159265358979f;
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(4 * (segments + 1)));
  for (int corner = 0; corner < 4; ++corner) {
    // With y pointing down, the angle pi is the left end of the top-left arc, and a quarter turn
    // more is its top. Each later corner starts where the arc before it ended.
    const float start = kPi + static_cast<float>(corner) * kPi / 2;
    for (int i = 0; i <= segments; ++i) {
      const float t = start + static_cast<float>(i) * (kPi / 2) / static_cast<float>(segments);
      out.push_back(
          {centres[corner].x + radius * std::cos(t), centres[corner].y + radius * std::sin(t)});
    }
  }
  return out;
}

std::vector<SDL_FPoint> transformed(const std::vector<Vec2>& pts, const Affine& m) {
  std::vector<SDL_FPoint> out;
  out.reserve(pts.size());
  for (Vec2 p : pts) out.push_back(toPoint(m.apply(p)));
  return out;
}

SDL_BlendMode sdlBlend(pollora::engine::BlendMode b) {
  return b == pollora::engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The first pixel column (or row) whose centre lies at or after x: a shape covers the pixels whose
// centres it holds, as a rasterised triangle does.
int firstCentreAt(float x) {
  // Pixel 2 has its centre at 2.5, so 2.5 gives 2 and 2.6 gives 3. Used for both ends of a span,
  // with the end left out, it makes two boxes that share an edge meet without a gap or a doubled
  // pixel.
  return static_cast<int>(std::ceil(x - 0.5f));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const SdlFonts& fonts,
                         std::filesystem::path resourceDir, ScreenMapping mapping)
    : renderer_(renderer),
      fonts_(fonts),
      resourceDir_(std::move(resourceDir)),
      mapping_(mapping),
      toPixels_(mapping.contentToPixels()) {
  SDL_RendererInfo info;
  // If SDL can't describe the renderer it is treated as not being software, and the drawing goes
  // through plain SDL calls.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::SdlRenderer(SoftwareScreen& screen, const SdlFonts& fonts,
                         std::filesystem::path resourceDir, ScreenMapping mapping)
    : SdlRenderer(screen.renderer(), fonts, std::move(resourceDir), mapping) {
  // Writing straight into the surface needs the same 32-bit layout as the pixel copies the
  // textures keep. With another format the software shortcuts that need no target still apply, but
  // the rest is left to SDL.
  if (software_ && screen.surface() && screen.surface()->format->format == SDL_PIXELFORMAT_ARGB8888)
    target_ = screen.surface();
}

// The textures belong to the SDL renderer too, which destroys them when it goes, so this object
// has to be destroyed before the renderer.
SdlRenderer::~SdlRenderer() {
  for (auto& [key, s] : scaled_) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.pixels) SDL_FreeSurface(s.pixels);
  }
  for (auto* cache : {&images_, &texts_})
    for (auto& [key, t] : *cache) {
      if (t.texture) SDL_DestroyTexture(t.texture);
      if (t.pixels) SDL_FreeSurface(t.pixels);
    }
}

// Takes ownership of s: the surface is either kept as the texture's pixels or freed before the
// return. If the texture can't be made, the result has null texture and null pixels, and the
// callers cache it as something that draws nothing.
SdlRenderer::Texture SdlRenderer::makeTexture(SDL_Surface* s,
                                              std::shared_ptr<const AlphaRuns> runs) {
  Texture t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, s);
  t.w = s->w;
  t.h = s->h;
  if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  if (t.texture && software_) {
    // Already in the screen's format, it is kept as it is.
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
      t.pixels = s;
      s = nullptr;
    } else {
      t.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      // The runs handed in describe the surface before conversion, so they are dropped and worked
      // out again from the converted pixels.
      runs = nullptr;
    }
  }
  if (t.pixels && target_) {
    // The list starts empty, and levelFor() fills it the first time the texture is drawn turned.
    // It is shared, so copies of this Texture use the same levels.
    t.levels = std::make_shared<std::vector<TexelLevel>>();
    t.runs = runs ? std::move(runs) : std::make_shared<const AlphaRuns>(*t.pixels);
  }
  if (s) SDL_FreeSurface(s);
  return t;
}

const SdlRenderer::Scaled& SdlRenderer::scaledTexture(const Texture& t, int w, int h) {
  auto it = scaled_.find({t.texture, w, h});
  // A size that can't be made is stored with a null texture, so it isn't tried again on every
  // draw; drawTexture() checks for that.
  if (it == scaled_.end()) {
    Scaled sc;
    // The same linear stretch that the software renderer makes of each copy, made once.
    if (SDL_Surface* s = t.pixels
                             ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)
                             : nullptr) {
      if (SDL_SoftStretchLinear(t.pixels, nullptr, s, nullptr) == 0)
        sc.texture = SDL_CreateTextureFromSurface(renderer_, s);
      // The stretched surface is kept only where it can be blended into the target directly.
      // Otherwise the texture is enough and the surface is freed.
      if (sc.texture && target_) {
        sc.pixels = s;
        sc.runs = std::make_shared<const AlphaRuns>(*s);
      } else
        SDL_FreeSurface(s);
    }
    it = scaled_.emplace(std::make_tuple(t.texture, w, h), sc).first;
  }
  it->second.lastFrame = frame_;
  return it->second;
}

void SdlRenderer::blendInto(const SDL_Surface& src, const AlphaRuns& runs, int x, int y,
                            uint8_t alpha) {
  // What the renderer has queued is drawn first, beneath.
  SDL_RenderFlush(renderer_);
  // SDL's clip rectangle has no hold on direct writes to the surface, so the clip is passed along.
  // The last entry is enough, as pushClip() has already cut it by those around it.
  const SDL_Rect bounds = clips_.empty() ? SDL_Rect{0, 0, target_->w, target_->h} : clips_.back();
  blendRuns(src, runs, x, y, bounds, *target_, alpha);
}

std::filesystem::path SdlRenderer::imageFile(const std::string& path) const {
  const std::filesystem::path p(path);
  // An absolute path is split so that its own folder is searched instead of the resource folder;
  // the screen's scale goes along in both cases.
  if (p.is_absolute())
    return resolveImage(p.parent_path(), p.filename().string(), mapping_.scale());
  return resolveImage(resourceDir_, path, mapping_.scale());
}

const SdlRenderer::Texture* SdlRenderer::imageTexture(const std::string& path) {
  auto it = images_.find(path);
  if (it == images_.end()) {
    Texture t;
    // A missing or unreadable image is remembered as such and draws nothing.
    if (const auto file = imageFile(path); !file.empty()) {
      ImagePreload::Image ahead;
#if !defined(__EMSCRIPTEN__)
      // Pixels that are ready ahead come with their runs, which spares makeTexture() from working
      // them out. Without them the file is loaded below, in the middle of the frame.
      if (preload_) ahead = preload_->take(file);
#endif
      if (ahead.pixels)
        t = makeTexture(ahead.pixels, std::move(ahead.runs));
      else if (SDL_Surface* s = IMG_Load(file.c_str()))
        t = makeTexture(s);
    }
    it = images_.emplace(path, t).first;
  }
  return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::forgetMissingImages() {
  // These entries hold neither a texture nor pixels, so there is nothing to free. The next
  // imageTexture() call for such a path looks for the file again.
  std::erase_if(images_, [](const auto& kv) { return kv.second.texture == nullptr; });
}

const SdlRenderer::Texture* SdlRenderer::lineTexture(const std::string& line, bool bold,
                                                     int pixelSize, SDL_Color colour) {
  // A key looks like "3|b|24|255,0,0|Hello". The font generation is part of it, so a change there
  // makes new textures while the old ones fall idle. Alpha is left out, as it is applied when
  // drawing: a fading text keeps using one texture.
  std::string key = std::to_string(fonts_.generation()) + (bold ? "|b|" : "|r|") +
                    std::to_string(pixelSize) + "|" + std::to_string(colour.r) + "," +
                    std::to_string(colour.g) + "," + std::to_string(colour.b) + "|" + line;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    Texture t;
    if (SDL_Surface* s = fonts_.renderLine(line, bold, pixelSize)) {
      if (colour.r != 255 || colour.g != 255 || colour.b != 255) {
        // The glyphs come white; a copy in the text's colour is blended as it is, where a
        // colour-modulated copy would take the software renderer's slowest blitter.
        if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
          SDL_FreeSurface(s);
          s = c;
          const uint32_t rgb = (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
          for (int y = 0; y < s->h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            // The alpha byte holds the glyph's shape and stays; only the colour is replaced. In
            // red, 0x80FFFFFF becomes 0x80FF0000.
            for (int x = 0; x < s->w; ++x) row[x] = (row[x] & 0xFF000000u) | rgb;
          }
        }
      }
      t = makeTexture(s);
    }
    it = texts_.emplace(std::move(key), t).first;
  }
  it->second.lastFrame = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::beginFrame(Color background) {
  flushLight();  // what an unfinished frame left; the clear covers it
  // The caches stamp their entries with this number when they are used, and endFrame() measures
  // idleness by it.
  ++frame_;
  turned_ = {};
  // Clips that a frame left pushed are dropped, in the list and in SDL alike, so they can't cut
  // the new one.
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
  flushLight();
  // Faces opened ahead, one a frame after the first, while the loading scene has little to draw:
  // a screen's first texts then take a face without opening the font file.
  if (warmFonts_ && frame_ > 1) warmFonts_ = fonts_.warmOne();
  // An entry last used in frame 100 counts as idle from frame 161 on.
  auto idle = [this](uint64_t lastFrame) { return lastFrame + kTextIdleFrames < frame_; };
  if (scaled_.size() > kScaledCacheSoftLimit) {
    std::erase_if(scaled_, [&](auto& kv) {
      if (!idle(kv.second.lastFrame)) return false;
      if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
      if (kv.second.pixels) SDL_FreeSurface(kv.second.pixels);
      return true;
    });
  }
  // This return ends the function on most small text caches, so any step that must run each frame
  // belongs above it. Images are not trimmed here, only their scaled copies are.
  if (texts_.size() <= kTextCacheSoftLimit) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    const Texture& t = it->second;
    if (!idle(t.lastFrame)) {
      ++it;
      continue;
    }
    if (t.texture) {
      // Its scaled copies go with it: a later texture may be given the same address.
      auto first = scaled_.lower_bound({t.texture, INT_MIN, INT_MIN});
      auto last = scaled_.upper_bound({t.texture, INT_MAX, INT_MAX});
      for (auto s = first; s != last; ++s) {
        if (s->second.texture) SDL_DestroyTexture(s->second.texture);
        if (s->second.pixels) SDL_FreeSurface(s->second.pixels);
      }
      scaled_.erase(first, last);
      SDL_DestroyTexture(t.texture);
    }
    // t refers to the entry itself, so its pixels are freed before the erase takes the entry away.
    if (t.pixels) SDL_FreeSurface(t.pixels);
    it = texts_.erase(it);
  }
}

void SdlRenderer::setFillColor(SDL_Color c) {
  // An opaque fill replaces what is beneath it: the software renderer then writes whole rows.
  SDL_SetRenderDrawBlendMode(renderer_,
                             software_ && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

// Fills a box, or the ring between two boxes, row by row. Each row gives one span or two, equal
// rows are merged into taller rectangles, and fillRects() draws them. No pixel is covered twice,
// so a translucent colour stays even.
void SdlRenderer::fillSpans(const PixelBox& outer, const PixelBox* inner, SDL_Color c) {
  // How far the rounded corners pull the box's edges in on the row whose centre is at y.
  auto inset = [](const PixelBox& b, float y) {
    float dy = 0;
    if (y < b.y0 + b.ry) dy = b.y0 + b.ry - y;
    if (y > b.y1 - b.ry) dy = y - (b.y1 - b.ry);
    if (dy <= 0 || b.ry <= 0) return 0.0f;
    // This follows the corner's ellipse. With both radii 10 and a row 6 above the corner's centre,
    // t is 0.6, the root is 0.8, and the edge moves in by 2. The cap at 1 keeps the root from
    // taking a negative number.
    const float t = std::min(1.0f, dy / b.ry);
    return b.rx * (1 - std::sqrt(1 - t * t));
  };
  int top = firstCentreAt(outer.y0), bottom = firstCentreAt(outer.y1);
  int left = INT_MIN, right = INT_MAX;
  SDL_Rect limit{0, 0, 0, 0};
  if (!clips_.empty())
    limit = clips_.back();
  else
    SDL_GetRendererOutputSize(renderer_, &limit.w, &limit.h);
  // Rows and columns outside the clip are cut off before the loop, so a box far larger than the
  // screen costs no more than the visible part.
  top = std::max(top, limit.y);
  bottom = std::min(bottom, limit.y + limit.h);
  left = limit.x;
  right = limit.x + limit.w;

  spans_.clear();
  // The spans of the previous rows, extended downwards while the rows stay alike.
  int runStart = top, runSpans[4] = {0, 0, 0, 0}, runCount = 0;
  auto flush = [&](int rowEnd) {
    for (int k = 0; k < runCount; ++k)
      spans_.push_back(SDL_FRect{static_cast<float>(runSpans[2 * k]), static_cast<float>(runStart),
                                 static_cast<float>(runSpans[2 * k + 1] - runSpans[2 * k]),
                                 static_cast<float>(rowEnd - runStart)});
  };
  for (int y = top; y < bottom; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    const float in = inset(outer, cy);
    int xs = std::max(left, firstCentreAt(outer.x0 + in));
    int xe = std::min(right, firstCentreAt(outer.x1 - in));
    int row[4] = {xs, xe, 0, 0}, count = xe > xs ? 1 : 0;
    // The hole splits the row's span. An outer span of 0 to 10 with a hole from 2 to 8 gives 0 to
    // 2 and 8 to 10. A side with no width is left out, and a hole as wide as the row leaves
    // nothing to draw.
    if (count && inner && cy >= inner->y0 && cy < inner->y1) {
      const float ii = inset(*inner, cy);
      const int hs = std::max(xs, firstCentreAt(inner->x0 + ii));
      const int he = std::min(xe, firstCentreAt(inner->x1 - ii));
      if (he > hs) {
        count = 0;
        if (hs > xs) row[2 * count++] = xs, row[2 * count - 1] = hs;
        if (xe > he) row[2 * count++] = he, row[2 * count - 1] = xe;
      }
    }
    // While a row equals the run so far, the run just grows: five alike rows become one rectangle
    // five pixels high. When a row differs, the run is written out and a new one starts here.
    if (count == runCount && std::equal(row, row + 2 * count, runSpans)) continue;
    flush(y);
    runStart = y;
    runCount = count;
    std::copy(row, row + 4, runSpans);
  }
  // The last run has no differing row after it to close it, so it is closed here.
  flush(bottom);
  if (spans_.empty()) return;
  fillRects(spans_.data(), static_cast<int>(spans_.size()), c);
}

void SdlRenderer::fillRects(const SDL_FRect* rects, int count, SDL_Color c) {
  // An opaque fill needs no blending, and without a target there is no surface to write to, so
  // both go through SDL.
  if (!target_ || c.a == 255) {
    setFillColor(c);
    SDL_RenderFillRectsF(renderer_, rects, count);
    return;
  }
  // SDL blends a translucent fill a pixel at a time; the same sums, several pixels a step.
  SDL_RenderFlush(renderer_);
  const SDL_Rect clip = clips_.empty() ? SDL_Rect{0, 0, target_->w, target_->h} : clips_.back();
  for (int i = 0; i < count; ++i) {
    // Whole pixels, as the software renderer takes a rect: truncated, at least one wide.
    const SDL_FRect& f = rects[i];
    const SDL_Rect r{static_cast<int>(f.x), static_cast<int>(f.y),
                     std::max(static_cast<int>(f.w), 1), std::max(static_cast<int>(f.h), 1)};
    SDL_Rect in;
    if (SDL_IntersectRect(&r, &clip, &in)) blendRect(*target_, in, c);
  }
}

// Draws a fan of triangles from the mean of the points to each edge. That fits convex outlines,
// such as the rounded boxes made here, also after an affine map.
void SdlRenderer::fillPolygon(const std::vector<SDL_FPoint>& points, SDL_Color c) {
  const int n = static_cast<int>(points.size());
  if (n < 3) return;
  std::vector<SDL_Vertex> v;
  v.reserve(points.size() + 1);
  SDL_FPoint centre{0, 0};
  for (const SDL_FPoint& p : points) {
    centre.x += p.x / static_cast<float>(n);
    centre.y += p.y / static_cast<float>(n);
  }
  v.push_back({centre, c, {0, 0}});
  for (const SDL_FPoint& p : points) v.push_back({p, c, {0, 0}});
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(i + 1);
    // Vertex 0 is the centre, so point i is vertex i + 1. The remainder closes the fan: with 4
    // points, the last triangle is 0, 4, 1.
    idx.push_back((i + 1) % n + 1);
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlRenderer::fillRing(const std::vector<SDL_FPoint>& outer,
                           const std::vector<SDL_FPoint>& inner, SDL_Color c) {
  const int n = static_cast<int>(outer.size());
  // Points are paired by index, so both outlines need equal counts, which roundedOutline() gives
  // for equal segments. Anything else draws nothing.
  if (n < 3 || inner.size() != outer.size()) return;
  std::vector<SDL_Vertex> v;
  v.reserve(outer.size() * 2);
  for (const SDL_FPoint& p : outer) v.push_back({p, c, {0, 0}});
  for (const SDL_FPoint& p : inner) v.push_back({p, c, {0, 0}});
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(6 * n));
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // Two triangles fill the strip between edge i to j on the outer outline and the same edge on
    // the inner one, whose vertices start at n.
    idx.insert(idx.end(), {i, j, n + i, j, n + j, n + i});
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlRenderer::rect(const Affine& m, Vec2 size, float cornerRadius, Color fill, Color stroke,
                       float strokeWidth, float alpha) {
  // Turned copies still waiting in the layer were drawn earlier, so they must reach the screen
  // before this box.
  flushLight();
  const Affine px = toPixels_ * m;
  const SDL_Color fc = tinted(fill, alpha);
  const SDL_Color sc = tinted(stroke, alpha);
  const bool hasStroke = sc.a > 0 && strokeWidth > 0;
  const float half = hasStroke ? strokeWidth / 2 : 0;
  // Larger corners get more steps: 20 pixels give 12 segments, and from 44 pixels on it stays at
  // 24. The stroke's outer edge sets the number, and both edges share it so that they can form a
  // ring.
  const float pixelRadius = (cornerRadius + half) * std::max(px.scaleX(), px.scaleY());
  const int segments =
      cornerRadius > 0 ? std::clamp(static_cast<int>(pixelRadius / 2) + 2, 2, 24) : 1;
  if (software_ && !px.rotated()) {
    auto box = [&](float x0, float y0, float x1, float y1, float radius) {
      radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
      // Corners on whole pixels, as the software renderer puts the points of a triangle and
      // the corner of a copy, so a box stays where its images are.
      Vec2 a = px.apply({x0, y0}), b = px.apply({x1, y1});
      for (Vec2* p : {&a, &b}) *p = {std::trunc(p->x), std::trunc(p->y)};
      // The corners are put in order, as a map that mirrors would swap them. The two radii are
      // scaled apart, so a map that stretches one way gives elliptic corners.
      return PixelBox{std::min(a.x, b.x), std::min(a.y, b.y),      std::max(a.x, b.x),
                      std::max(a.y, b.y), radius * std::abs(px.a), radius * std::abs(px.d)};
    };
    if (fc.a > 0 && cornerRadius > 0)
      fillSpans(box(0, 0, size.x, size.y, cornerRadius), nullptr, fc);
    if (fc.a > 0 && cornerRadius <= 0) {
      const Vec2 a = px.apply({0, 0}), b = px.apply({size.x, size.y});
      const SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y)};
      fillRects(&r, 1, fc);
    }
    if (hasStroke) {
      // A stroke of 4 on a box 100 wide reaches from -2 to 102 on the outside and from 2 to 98 on
      // the inside. The radii grow and shrink by the same half, which keeps the stroke's width
      // even round the corners.
      const PixelBox outer = box(-half, -half, size.x + half, size.y + half,
                                 cornerRadius > 0 ? cornerRadius + half : 0);
      // A stroke as wide as the box leaves no hole, and an inner box would have its edges crossed,
      // so the outer box is filled whole.
      if (size.x <= strokeWidth || size.y <= strokeWidth) {
        fillSpans(outer, nullptr, sc);
      } else {
        const PixelBox inner =
            box(half, half, size.x - half, size.y - half, std::max(0.0f, cornerRadius - half));
        fillSpans(outer, &inner, sc);
      }
    }
    return;
  }
  if (fc.a > 0) {
    if (cornerRadius <= 0 && !px.rotated()) {
      const Vec2 a = px.apply({0, 0}), b = px.apply({size.x, size.y});
      const SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y)};
      // Software rendering without rotation has returned above, so the blend mode set in
      // beginFrame() still holds here.
      SDL_SetRenderDrawColor(renderer_, fc.r, fc.g, fc.b, fc.a);
      SDL_RenderFillRectF(renderer_, &r);
    } else {
      fillPolygon(transformed(roundedOutline(0, 0, size.x, size.y, cornerRadius, segments), px),
                  fc);
    }
  }
  if (hasStroke) {
    // The stroke is centred on the edge, half outside the box and half inside.
    const auto outer = roundedOutline(-half, -half, size.x + half, size.y + half,
                                      cornerRadius > 0 ? cornerRadius + half : 0, segments);
    if (size.x <= strokeWidth || size.y <= strokeWidth) {
      fillPolygon(transformed(outer, px), sc);
    } else {
      const auto inner = roundedOutline(half, half, size.x - half, size.y - half,
                                        std::max(0.0f, cornerRadius - half), segments);
      fillRing(transformed(outer, px), transformed(inner, px), sc);
    }
  }
}

// Picks the smallest premultiplied copy of the texture that still covers the drawn size, making
// smaller ones as needed. A texture 256 pixels square drawn at 60 gets levels of 128 and 64 and
// uses the 64, since 32 would be too coarse. Null means the texture kept no pixels for this.
const TexelLevel* SdlRenderer::levelFor(const Texture& t, float w, float h) {
  if (!t.pixels || !t.levels) return nullptr;
  auto& levels = *t.levels;
  if (levels.empty()) levels.push_back(TexelLevel::premultiplied(*t.pixels));
  // Halved while the next level still has a texel for each pixel drawn.
  size_t k = 0;
  for (;; ++k) {
    if (k + 1 >= levels.size()) {
      const TexelLevel& big = levels[k];
      // Taking at least 1 stops the halving before a level would shrink to nothing, even for a
      // copy drawn at almost no size.
      if (big.width() / 2 < std::max(1.0f, w) || big.height() / 2 < std::max(1.0f, h)) break;
      levels.push_back(big.halved());
    }
    const TexelLevel& next = levels[k + 1];
    if (next.width() < w || next.height() < h) break;
  }
  // This points into a list that may move when it grows, so use it before asking for another level
  // of the same texture.
  return &levels[k];
}

void SdlRenderer::blendTurned(const Texture& t, const Affine& m, float w, float h, SDL_Color tint,
                              pollora::engine::BlendMode blend) {
  const SDL_Rect clip = clips_.empty() ? SDL_Rect{0, 0, target_->w, target_->h} : clips_.back();
  // Turned copies on a screen of two pixels a point or more (the stars of a burst) go into the
  // smaller layer: added, or laid over one another there as they would be on the screen.
  const int factor = mapping_.scale() >= kLightThirdsScale ? 3 : 2;
  const LayerBlend layerBlend =
      blend == pollora::engine::BlendMode::Additive ? LayerBlend::Add : LayerBlend::Over;
  // The layer holds one way of blending at a time, so copies of the other kind first send what is
  // there to the screen.
  if (!light_.empty() && light_.blend() != layerBlend) flushLight();
  SDL_Surface* layer = mapping_.scale() >= kLightLayerScale
                           ? light_.surfaceFor(target_->w, target_->h, factor, layerBlend)
                           : nullptr;
  if (layer) {
    const SDL_Rect c = clip;
    // The clip is applied to the whole layer when it is added to the screen, so copies under
    // different clips can't share it.
    if (!light_.empty() && !SDL_RectEquals(&c, &lightClip_)) flushLight();
    lightClip_ = c;
    const float k = 1.0f / static_cast<float>(factor);
    // The layer is the screen shrunk by factor, so the map is shrunk alike, and the texture level
    // is chosen for that smaller size.
    const Affine small = Affine::scale(k, k) * m;
    const TexelLevel* l = levelFor(t, w * small.scaleX(), h * small.scaleY());
    if (!l) return;
    // Rounded outwards to whole layer pixels: with factor 3, screen pixels 10 to 19 become layer
    // pixels 3 to 6. The exact edge is kept by lightClip_ when the layer is added.
    const SDL_Rect layerClip{c.x / factor, c.y / factor,
                             (c.x + c.w + factor - 1) / factor - c.x / factor,
                             (c.y + c.h + factor - 1) / factor - c.y / factor};
    const TurnedReach reach =
        backends::sdl::blendTurned(*l, small, {w, h}, layerClip, *layer, tint, blend,
                                   TurnedPass::SkipClear, bestSimd(), &light_.drawn());
    ++turned_.copies;
    turned_.boxPixels += reach.box;
    turned_.visitedPixels += reach.visited;
    return;
  }
  // On a screen below two pixels a point the copy goes straight to the target, after whatever the
  // layer still holds.
  flushLight();
  const TexelLevel* l = levelFor(t, w * m.scaleX(), h * m.scaleY());
  if (!l) return;
  // What the renderer has queued is drawn first, beneath.
  SDL_RenderFlush(renderer_);
  const TurnedReach reach =
      backends::sdl::blendTurned(*l, m, {w, h}, clip, *target_, tint, blend, TurnedPass::SkipClear);
  ++turned_.copies;
  turned_.boxPixels += reach.box;
  turned_.visitedPixels += reach.visited;
}

// Puts the gathered layer on the screen. Whatever draws something else or changes the clip calls
// this first, which keeps the layer in its place in the drawing order.
void SdlRenderer::flushLight() {
  if (!target_ || light_.empty()) return;
  // SDL calls still queued were made before the layer began to fill, so they have to land beneath
  // it.
  SDL_RenderFlush(renderer_);
  light_.addTo(*target_, lightClip_);
}

void SdlRenderer::drawTexture(const Texture& t, const Affine& m, float w, float h, SDL_Color tint,
                              pollora::engine::BlendMode blend) {
  if (tint.a == 0) return;
  // A negative value means the map mirrors, which a plain or turned copy can't show; zero means it
  // is flat.
  const float det = m.a * m.d - m.b * m.c;
  const float sx = m.scaleX(), sy = m.scaleY();
  // True when the mapped x and y axes still stand at a right angle. The tolerance grows with the
  // scale, so rounding in a large map isn't taken for skew.
  const bool orthogonal = std::abs(m.a * m.c + m.b * m.d) <= 1e-4f * std::max(1.0f, sx * sy);
  if (orthogonal && det > 0 && target_ && t.levels && m.rotated()) {
    // SDL turns and zooms the whole image anew for each turned copy.
    blendTurned(t, m, w, h, tint, blend);
    return;
  }
  flushLight();
  SDL_SetTextureBlendMode(t.texture, sdlBlend(blend));
  if (orthogonal && det > 0) {
    SDL_SetTextureColorMod(t.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.texture, tint.a);
    // SDL turns a copy about its centre, so the upright rectangle is laid round the point where
    // the image's centre lands.
    const Vec2 c = m.apply({w / 2, h / 2});
    const SDL_FRect dst{c.x - w * sx / 2, c.y - h * sy / 2, w * sx, h * sy};
    if (software_ && !m.rotated()) {
      // Whole pixels, as the software renderer takes the rect; a plain copy when unscaled.
      const int pw = static_cast<int>(dst.w), ph = static_cast<int>(dst.h);
      // A copy under one pixel wide or high is truncated to nothing and skipped, before a scaled
      // texture is asked for at that size.
      if (pw <= 0 || ph <= 0) return;
      const bool same = pw == t.w && ph == t.h;
      const Scaled* scaled = same ? nullptr : &scaledTexture(t, pw, ph);
      SDL_Texture* tex = same ? t.texture : scaled->texture;
      if (!tex) return;
      const SDL_Surface* pixels = same ? t.pixels : scaled->pixels;
      const AlphaRuns* runs = same ? t.runs.get() : scaled->runs.get();
      // The direct blend takes an alpha but no colour and no adding, so tinted or additive copies
      // go on to SDL.
      if (target_ && pixels && runs && blend == pollora::engine::BlendMode::Normal &&
          tint.r == 255 && tint.g == 255 && tint.b == 255) {
        blendInto(*pixels, *runs, static_cast<int>(dst.x), static_cast<int>(dst.y), tint.a);
        return;
      }
      // A scaled copy is a texture of its own, so the settings made on t.texture don't reach it
      // and are made again.
      SDL_SetTextureBlendMode(tex, sdlBlend(blend));
      SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(tex, tint.a);
      SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
      return;
    }
    const double angle = m.rotated() ? m.rotationDegrees() : 0.0;
    SDL_RenderCopyExF(renderer_, t.texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    return;
  }
  // Mirrored or skewed: two textured triangles take any affine map.
  SDL_SetTextureColorMod(t.texture, 255, 255, 255);
  // The tint travels with the vertices here, so the texture's own colour and alpha go back to
  // plain instead of keeping an earlier copy's.
  SDL_SetTextureAlphaMod(t.texture, 255);
  const SDL_Vertex v[4] = {{toPoint(m.apply({0, 0})), tint, {0, 0}},
                           {toPoint(m.apply({w, 0})), tint, {1, 0}},
                           {toPoint(m.apply({0, h})), tint, {0, 1}},
                           {toPoint(m.apply({w, h})), tint, {1, 1}}};
  // The corners run top-left, top-right, bottom-left, bottom-right, and the two triangles share
  // the diagonal from 1 to 2.
  const int idx[6] = {0, 1, 2, 1, 3, 2};
  SDL_RenderGeometry(renderer_, t.texture, v, 4, idx, 6);
}

void SdlRenderer::image(const std::string& path, const Affine& m, Vec2 size, float alpha,
                        pollora::engine::BlendMode blend) {
  // Checked before the lookup, so an image that is wholly faded out doesn't cause its file to be
  // loaded.
  if (size.x <= 0 || size.y <= 0 || alpha <= 0) return;
  const Texture* t = imageTexture(path);
  if (!t) return;
  drawTexture(*t, toPixels_ * m, size.x, size.y, SDL_Color{255, 255, 255, scaled(255, alpha)},
              blend);
}

void SdlRenderer::text(const std::string& text, const pollora::engine::TextStyle& style,
                       const Affine& m, Vec2 size, float alpha) {
  if (text.empty() || alpha <= 0 || style.size <= 0) return;
  const Affine px = toPixels_ * m;
  // Rendered at the pixel size it covers on screen, so text stays sharp on every device.
  const float pixelsPerPoint = std::sqrt(std::abs(px.a * px.d - px.b * px.c));
  // The root of the map's area scale gives one size even when x and y are scaled differently. A
  // style size of 12 at 2 pixels a point is rendered at 24.
  const int pixelSize = static_cast<int>(std::lround(style.size * pixelsPerPoint));
  if (pixelSize < 1) return;
  // This undoes the rounding: size 10 at 1.25 pixels a point is rendered at 13, and each texture
  // pixel then counts as 10/13 of a point, so the text keeps its size.
  const float k = style.size / static_cast<float>(pixelSize);  // points per texture pixel
  const SdlFonts::Layout layout = fonts_.layout(text, style);
  SDL_Color tint = tinted(style.color, alpha);
  // The software renderer draws from a copy in the text's colour; a GPU tints as it draws.
  const SDL_Color colour = software_ ? tint : SDL_Color{255, 255, 255, 255};
  // The colour is in the texture already, and a white tint keeps it from being applied twice; it
  // also lets drawTexture() take its direct blend.
  if (software_) tint.r = tint.g = tint.b = 255;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const Texture* t = lineTexture(layout.lines[i].text, style.bold(), pixelSize, colour);
    // A line without a texture is skipped but keeps its place, as y comes from the line's index.
    if (!t) continue;
    const float w = static_cast<float>(t->w) * k, h = static_cast<float>(t->h) * k;
    float x = 0;
    if (style.align == pollora::engine::TextAlign::Center) x = (size.x - w) / 2;
    if (style.align == pollora::engine::TextAlign::Right) x = size.x - w;
    const float y = static_cast<float>(i) * layout.lineHeight;
    drawTexture(*t, px * Affine::translate(x, y), w, h, tint, pollora::engine::BlendMode::Normal);
  }
}

void SdlRenderer::pushClip(const Affine& m, Vec2 size) {
  flushLight();
  const Affine px = toPixels_ * m;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  // All four corners are mapped and the upright box round them is taken, so under a turned map the
  // clip is larger than the shape itself.
  for (Vec2 p : {Vec2{0, 0}, Vec2{size.x, 0}, Vec2{0, size.y}, Vec2{size.x, size.y}}) {
    const Vec2 q = px.apply(p);
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  // Rounded outwards so that pixels partly inside still show: 10.2 to 20.1 becomes 10 to 21, a
  // width of 11.
  SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  r.w = std::max(0, static_cast<int>(std::ceil(x1)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(y1)) - r.y);
  if (!clips_.empty()) {
    SDL_Rect both{0, 0, 0, 0};
    // Clips that don't overlap leave an empty one. It is pushed all the same, so each push still
    // has its own pop.
    if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = SDL_Rect{0, 0, 0, 0};
    r = both;
  }
  clips_.push_back(r);
  applyClip();
}

void SdlRenderer::popClip() {
  flushLight();
  // A pop with nothing pushed is ignored and leaves the whole screen open.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  // This sets the clip for SDL's own drawing only, and must follow each change to clips_. Null
  // lifts the clip altogether.
  SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace backends::sdl
