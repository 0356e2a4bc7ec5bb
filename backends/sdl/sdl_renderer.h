#pragma once
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/alpha_runs.h"
#include "backends/sdl/image_preload.h"
#include "backends/sdl/light_layer.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/software_screen.h"
#include "backends/sdl/turned_copy.h"
#include "pollora/engine/renderer.h"

namespace backends::sdl {

// pollora::engine::Renderer on an SDL renderer: the GPU one of a window or the software one of a
// surface. Draws in device pixels through the screen mapping; keeps a texture per image and per
// line of text drawn. On the software renderer, which rasterises every triangle over its bounding
// box and scales every copy anew, rounded boxes are filled as rows of spans and each texture is
// kept scaled to the sizes it is drawn at.
class SdlRenderer : public pollora::engine::Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, const SdlFonts& fonts, std::filesystem::path resourceDir,
              ScreenMapping mapping);
  // Onto a software screen: plain copies are blended straight into its pixels, which SDL's
  // own blitter does at several times the cost.
  SdlRenderer(SoftwareScreen& screen, const SdlFonts& fonts, std::filesystem::path resourceDir,
              ScreenMapping mapping);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  const ScreenMapping& mapping() const { return mapping_; }
  // Images are taken from `preload` where it has them: decoded ahead at this screen's scale.
  void usePreload(std::shared_ptr<ImagePreload> preload) { preload_ = std::move(preload); }
  // Whether font faces are opened ahead in the first frames (on unless turned off).
  void openFacesAhead(bool on) { warmFonts_ = on; }

  void beginFrame(pollora::engine::Color background) override;
  void rect(const pollora::engine::Affine& m, pollora::engine::Vec2 size, float cornerRadius,
            pollora::engine::Color fill, pollora::engine::Color stroke, float strokeWidth,
            float alpha) override;
  void image(const std::string& path, const pollora::engine::Affine& m, pollora::engine::Vec2 size,
             float alpha, pollora::engine::BlendMode blend) override;
  void text(const std::string& text, const pollora::engine::TextStyle& style,
            const pollora::engine::Affine& m, pollora::engine::Vec2 size, float alpha) override;
  void pushClip(const pollora::engine::Affine& m, pollora::engine::Vec2 size) override;
  void popClip() override;
  void endFrame() override;

  // The file an image path resolves to at this screen's scale; empty when there is none.
  std::filesystem::path imageFile(const std::string& path) const;
  size_t cachedTextures() const { return images_.size() + texts_.size(); }
  // Images found missing are looked for again at their next drawing: files came later (a page
  // that loads part of its resources while it runs).
  void forgetMissingImages();

  // The turned copies sampled straight into a software screen's pixels since the frame began:
  // how many, the pixels of their boxes within the clip, and the pixels they sampled.
  struct TurnedCopies {
    uint64_t copies = 0, boxPixels = 0, visitedPixels = 0;
  };
  const TurnedCopies& turnedCopies() const { return turned_; }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
    SDL_Surface* pixels = nullptr;          // software renderer: the source of scaled copies
    std::shared_ptr<const AlphaRuns> runs;  // of `pixels`, when drawn into a screen's pixels
    // Screen pixels: the image premultiplied and halved again and again, made as turned copies
    // are drawn, so that a small copy samples a source about its own size.
    std::shared_ptr<std::vector<TexelLevel>> levels;
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;          // kept when drawing into a screen's pixels
    std::shared_ptr<const AlphaRuns> runs;  // of `pixels`
    uint64_t lastFrame = 0;
  };
  // A box with rounded corners in device pixels; rx, ry: the corners' radii.
  struct PixelBox {
    float x0, y0, x1, y1, rx, ry;
  };
  // From `s`, which it frees; `runs`, when given, are those of `s` (ARGB8888).
  Texture makeTexture(SDL_Surface* s, std::shared_ptr<const AlphaRuns> runs = nullptr);
  const Texture* imageTexture(const std::string& path);
  // A line in white, or in `colour` (software renderer).
  const Texture* lineTexture(const std::string& line, bool bold, int pixelSize, SDL_Color colour);
  // `t` scaled to w x h pixels, made once and kept while it is drawn.
  const Scaled& scaledTexture(const Texture& t, int w, int h);
  // Blends `src` (ARGB, straight alpha) at (x, y) into the screen's pixels, within the clip.
  void blendInto(const SDL_Surface& src, const AlphaRuns& runs, int x, int y, uint8_t alpha);
  // The level of `t` at least `w` x `h` pixels, or the image itself; null without pixels.
  const TexelLevel* levelFor(const Texture& t, float w, float h);
  // Draws `t` through the turned map `m` straight into the screen's pixels: each pixel of the
  // copy's box that can reach a texel which is not clear is mapped back into a level and sampled.
  void blendTurned(const Texture& t, const pollora::engine::Affine& m, float w, float h,
                   SDL_Color tint, pollora::engine::BlendMode blend);
  // Adds what the light layer holds to the screen; every other drawing calls this first, so that
  // what is drawn later lies above the light.
  void flushLight();
  void drawTexture(const Texture& t, const pollora::engine::Affine& toPixels, float w, float h,
                   SDL_Color tint, pollora::engine::BlendMode blend);
  void fillPolygon(const std::vector<SDL_FPoint>& points, SDL_Color c);
  void fillRing(const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                SDL_Color c);
  // Fills `outer` less `inner` (when given) as rows of spans, equal rows merged into one rect.
  void fillSpans(const PixelBox& outer, const PixelBox* inner, SDL_Color c);
  void setFillColor(SDL_Color c);
  // Fills `rects` (device pixels) in `c` within the clip.
  void fillRects(const SDL_FRect* rects, int count, SDL_Color c);
  void applyClip();

  SDL_Renderer* renderer_;
  const SdlFonts& fonts_;
  std::filesystem::path resourceDir_;
  ScreenMapping mapping_;
  pollora::engine::Affine toPixels_;
  std::map<std::string, Texture> images_;
  std::map<std::string, Texture> texts_;
  std::map<std::tuple<SDL_Texture*, int, int>, Scaled> scaled_;
  std::vector<SDL_FRect> spans_;
  bool software_ = false;
  SDL_Surface* target_ = nullptr;  // the software screen's pixels
  std::vector<SDL_Rect> clips_;
  uint64_t frame_ = 0;
  TurnedCopies turned_;
  // Dense screens: added turned copies (the stars of a burst) gathered at lower resolution.
  LightLayer light_;
  std::shared_ptr<ImagePreload> preload_;
  bool warmFonts_ = true;
  SDL_Rect lightClip_{0, 0, 0, 0};
};

}  // namespace backends::sdl
