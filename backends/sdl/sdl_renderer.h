#pragma once
#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "engine/renderer.h"

namespace backends::sdl {

// engine::Renderer on an SDL renderer: the GPU one of a window or the software one of a surface.
// Draws in device pixels through the screen mapping; keeps a texture per image and per line of
// text drawn.
class SdlRenderer : public engine::Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, const SdlFonts& fonts, std::filesystem::path resourceDir,
              ScreenMapping mapping);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  const ScreenMapping& mapping() const { return mapping_; }

  void beginFrame(engine::Color background) override;
  void rect(const engine::Affine& m, engine::Vec2 size, float cornerRadius, engine::Color fill,
            engine::Color stroke, float strokeWidth, float alpha) override;
  void image(const std::string& path, const engine::Affine& m, engine::Vec2 size, float alpha,
             engine::BlendMode blend) override;
  void text(const std::string& text, const engine::TextStyle& style, const engine::Affine& m,
            engine::Vec2 size, float alpha) override;
  void pushClip(const engine::Affine& m, engine::Vec2 size) override;
  void popClip() override;
  void endFrame() override;

  // The file an image path resolves to at this screen's scale; empty when there is none.
  std::filesystem::path imageFile(const std::string& path) const;
  size_t cachedTextures() const { return images_.size() + texts_.size(); }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
  };
  const Texture* imageTexture(const std::string& path);
  const Texture* lineTexture(const std::string& line, bool bold, int pixelSize);
  void drawTexture(const Texture& t, const engine::Affine& toPixels, float w, float h,
                   SDL_Color tint, engine::BlendMode blend);
  void fillPolygon(const std::vector<SDL_FPoint>& points, SDL_Color c);
  void fillRing(const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                SDL_Color c);
  void applyClip();

  SDL_Renderer* renderer_;
  const SdlFonts& fonts_;
  std::filesystem::path resourceDir_;
  ScreenMapping mapping_;
  engine::Affine toPixels_;
  std::map<std::string, Texture> images_;
  std::map<std::string, Texture> texts_;
  std::vector<SDL_Rect> clips_;
  uint64_t frame_ = 0;
};

}  // namespace backends::sdl
