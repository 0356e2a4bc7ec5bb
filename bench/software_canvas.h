#pragma once
// A device's own pixels on SDL's software renderer, as headless runs and screenshots draw them.
#include <SDL.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/app.h"
#include "backends/sdl/image_preload.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "bench_app.h"
#include "build_settings.h"

namespace bench {

struct SoftwareCanvas {
  SoftwareCanvas(const pollora::App& app, const pollora::engine::platform::DeviceInfo& device,
                 backends::sdl::SdlFonts& fonts)
      : screen(device.pixelWidth, device.pixelHeight),
        renderer(screen, fonts, pollora::settings::kResourceDir,
                 backends::sdl::ScreenMapping::fit({app.metrics().W, app.metrics().H},
                                                   device.pixelWidth, device.pixelHeight)) {}

  // One frame: the whole stage drawn and rasterised.
  void draw(const pollora::engine::Stage& stage) {
    stage.draw(renderer);
    SDL_RenderFlush(screen.renderer());
  }

  backends::sdl::SoftwareScreen screen;
  backends::sdl::SdlRenderer renderer;
};

// A session as a user starts one, on a software screen of the device's pixels: the fonts opened
// afresh, the images decoded ahead as the app does from start-up, and the loading scene's frames
// drawn up to just before it ends (faces are opened ahead in them). What follows is a first visit.
struct Session {
  static constexpr double kBeforeHomeMs = 2480;

  Session(const std::string& name, const pollora::engine::platform::DeviceInfo& device,
          const std::map<std::string, std::string>& files = {})
      : fonts(backends::sdl::findFonts(pollora::settings::kResourceDir)),
        loaded(name, files, device, &fonts, 0),
        canvas(loaded.app, device, fonts),
        preload(std::make_shared<backends::sdl::ImagePreload>(
            pollora::settings::kResourceDir, canvas.renderer.mapping().scale(), true,
            pollora::languageCode(loaded.app.lang()))) {
    // POLLORA_BENCH_NOTHING_AHEAD=1: as the app was before it prepared anything ahead.
    if (const char* off = std::getenv("POLLORA_BENCH_NOTHING_AHEAD"); off && *off == '1') {
      preload.reset();
      canvas.renderer.openFacesAhead(false);
    }
    canvas.renderer.usePreload(preload);
    frame();
    while (loaded.app.runtime().now() + pollora::engine::Runtime::kFrameMs < kBeforeHomeMs) step();
    if (preload) preload->wait();
  }
  pollora::App& app() { return loaded.app; }
  void frame() { canvas.draw(loaded.app.stage()); }
  // One frame's time passed and the frame drawn.
  void step() {
    loaded.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    frame();
  }
  // The frames up to the latest results' first.
  void toHome() {
    while (loaded.app.runtime().now() < 2500 + pollora::engine::Runtime::kFrameMs) step();
  }

  backends::sdl::SdlFonts fonts;
  LoadedApp loaded;
  SoftwareCanvas canvas;
  std::shared_ptr<backends::sdl::ImagePreload> preload;
};

}  // namespace bench
