#pragma once
// A device's own pixels on SDL's software renderer, as headless runs and screenshots draw them.
#include <SDL.h>

#include "app/app.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "build_settings.h"

namespace bench {

struct SoftwareCanvas {
  SoftwareCanvas(const pollora::App& app, const engine::platform::DeviceInfo& device,
                 backends::sdl::SdlFonts& fonts)
      : screen(device.pixelWidth, device.pixelHeight),
        renderer(screen, fonts, pollora::settings::kResourceDir,
                 backends::sdl::ScreenMapping::fit({app.metrics().W, app.metrics().H},
                                                   device.pixelWidth, device.pixelHeight)) {}

  // One frame: the whole stage drawn and rasterised.
  void draw(const engine::Stage& stage) {
    stage.draw(renderer);
    SDL_RenderFlush(screen.renderer());
  }

  backends::sdl::SoftwareScreen screen;
  backends::sdl::SdlRenderer renderer;
};

}  // namespace bench
