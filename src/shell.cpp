/*
 * Connects the app and its simulated adverts to the script driver and the window's loop. Most
 * functions here return callbacks that hold references, so the app, adverts, renderer and screen
 * must outlive whatever keeps them. Screenshots use the same drawing function as the page's frame
 * loop.
 */
#include "shell.h"

namespace pollora::shell {

backends::headless::DriverApp driverApp(App& app) {
  const ScreenMetrics& m = app.metrics();
  // The language is a callback, asked anew at each call; the loading time is asked for once, here.
  return {app.runtime(),
          app.stage(),
          app.composer(),
          [&app] { return pollora::languageCode(app.lang()); },
          {m.W, m.H, m.ox, m.oy, m.isTablet, m.diffHeight},
          app.loadingMs()};
}

backends::headless::DriverPlatform driverPlatform(RecordedServices& r,
                                                  backends::desktop::SimulatedAds& ads, App& app,
                                                  backends::sdl::SdlRenderer& renderer,
                                                  backends::sdl::SoftwareScreen& screen) {
  backends::headless::DriverPlatform platform{r.http,    r.alerts, r.ads,    r.share,
                                              r.haptics, r.system, r.console};
  platform.interceptTouch = [&ads](engine::TouchPhase phase) { return ads.interceptTouch(phase); };
  platform.covered = [&ads] { return ads.interstitialShown(); };
  platform.screenshot = [&app, &ads, &renderer, &screen](const std::filesystem::path& file,
                                                         std::string& error) {
    // Draws a fresh frame first, so the file shows the present state even if nothing was drawn
    // since the last command.
    drawFrame(app, ads, renderer);
    return backends::sdl::savePng(screen.renderer(), file, error);
  };
  return platform;
}

void drawFrame(App& app, const backends::desktop::SimulatedAds& ads, engine::Renderer& renderer) {
  app.stage().draw(renderer);
  ads.draw(renderer);
}

backends::sdl::TouchIntercept advertTouch(backends::desktop::SimulatedAds& ads) {
  // The touch's position is dropped: the advert is given the phase alone.
  return [&ads](engine::TouchPhase phase, engine::Vec2) { return ads.interceptTouch(phase); };
}

backends::sdl::LoopHooks windowHooks(backends::desktop::SimulatedAds& ads) {
  backends::sdl::LoopHooks hooks;
  hooks.drawOverlay = [&ads](engine::Renderer& r) { ads.draw(r); };
  hooks.overlayChanged = [&ads] { return ads.takeChange(); };
  hooks.interceptTouch = advertTouch(ads);
  return hooks;
}

}  // namespace pollora::shell
