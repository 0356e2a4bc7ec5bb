#pragma once
#include <SDL.h>

#include <vector>

#include "backends/sdl/turned_copy.h"

namespace backends::sdl {

// How a layer goes onto the screen: as added light, or as premultiplied colour laid over it.
enum class LayerBlend { Add, Over };

// Copies gathered at a half or a third of a screen's resolution, then put onto the screen in one
// pass, scaled up bilinearly. Light adds in any order, and copies laid over one another in turn
// make a layer that laid over the screen gives what laying each over it gives (over is
// associative), so either way the layer makes what drawing each copy onto the screen makes, but
// for the detail a larger pixel loses: on a dense screen, finer than the eye tells apart.
class LightLayer {
 public:
  LightLayer() = default;
  ~LightLayer();
  LightLayer(const LightLayer&) = delete;
  LightLayer& operator=(const LightLayer&) = delete;

  // The layer for a screen of w x h pixels, clear where nothing has been marked: the screen's size
  // divided by `factor` (2 or 3), rounded up. Null when it cannot be made. `blend` is taken while
  // the layer is empty: what it holds goes on as it was drawn.
  SDL_Surface* surfaceFor(int screenWidth, int screenHeight, int factor,
                          LayerBlend blend = LayerBlend::Add);
  int factor() const { return factor_; }
  LayerBlend blend() const { return blend_; }
  // Where copies drawn into the layer may have changed it: they mark what they sample here.
  SampledRows& drawn() { return drawn_; }
  bool empty() const { return drawn_.lowest > drawn_.highest; }
  // Puts the layer onto the opaque ARGB8888 `target` (the screen it was made for) within `clip`,
  // added (each channel saturating at 255) or laid over it, and clears it.
  void addTo(SDL_Surface& target, SDL_Rect clip);

 private:
  SDL_Surface* layer_ = nullptr;
  int factor_ = 2;
  LayerBlend blend_ = LayerBlend::Add;
  SampledRows drawn_;
  std::vector<uint16_t> mixed_;  // one screen row's layer rows mixed, 16 bits a channel
};

}  // namespace backends::sdl
