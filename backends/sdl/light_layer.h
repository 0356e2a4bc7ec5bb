#pragma once
#include <SDL.h>

#include <vector>

#include "backends/sdl/turned_copy.h"

namespace backends::sdl {

// Added light gathered at a half or a third of a screen's resolution, then added to the screen in
// one pass, scaled up bilinearly. Light adds in any order, so copies drawn one after another into
// the layer make what drawing each onto the screen makes, but for the detail a larger pixel loses:
// on a dense screen, finer than the eye tells apart.
class LightLayer {
 public:
  LightLayer() = default;
  ~LightLayer();
  LightLayer(const LightLayer&) = delete;
  LightLayer& operator=(const LightLayer&) = delete;

  // The layer for a screen of w x h pixels, clear where nothing has been marked: the screen's size
  // divided by `factor` (2 or 3), rounded up. Null when it cannot be made.
  SDL_Surface* surfaceFor(int screenWidth, int screenHeight, int factor);
  int factor() const { return factor_; }
  // Where copies drawn into the layer may have changed it: they mark what they sample here.
  SampledRows& drawn() { return drawn_; }
  bool empty() const { return drawn_.lowest > drawn_.highest; }
  // Adds the layer to the opaque ARGB8888 `target` (the screen it was made for) within `clip`,
  // each channel saturating at 255, and clears it.
  void addTo(SDL_Surface& target, SDL_Rect clip);

 private:
  SDL_Surface* layer_ = nullptr;
  int factor_ = 2;
  SampledRows drawn_;
  std::vector<uint16_t> mixed_;  // one screen row's layer rows mixed, 16 bits a channel
};

}  // namespace backends::sdl
