#pragma once
// What the two entry points (main.cpp for a window or a headless run, web_main.cpp for the page)
// share: the platform as the driver records it, the driver wired to the app, and the advert's
// part in every frame and touch. Each entry keeps only its own services and loop.
#include <filesystem>
#include <string>

#include "app/app.h"
#include "backends/desktop/simulated_ads.h"
#include "backends/headless/driver.h"
#include "backends/headless/recording_services.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/software_screen.h"
#include "pollora/services/app_services.h"

namespace pollora::shell {

// The platform of a run under the driver: what the app asks is recorded around the services
// that do the work (downloads, adverts, the share sheet); alerts wait for the script's answer,
// and the console, vibrations and the exit are only recorded.
struct RecordedServices {
  RecordedServices(engine::Runtime& runtime, engine::platform::DeviceInfo device,
                   engine::platform::Locale& locale, engine::platform::Storage& storage,
                   engine::platform::Http& http, services::Ads& ads, services::Share& share)
      : device(std::move(device)),
        locale(locale),
        storage(storage),
        http(runtime, &http),
        ads(&ads),
        share(&share) {}
  services::AppServices services() {
    return {{device, locale, storage, http, alerts, haptics, system, console}, ads, share};
  }

  engine::platform::DeviceInfo device;
  engine::platform::Locale& locale;
  engine::platform::Storage& storage;
  backends::headless::RecordingHttp http;
  backends::headless::RecordingAlerts alerts;
  backends::headless::RecordingAds ads;
  backends::headless::RecordingShare share;
  backends::headless::RecordingHaptics haptics;
  backends::headless::RecordingSystem system;
  backends::headless::RecordingConsole console;
};

// The app as the driver works it.
backends::headless::DriverApp driverApp(App& app);

// The platform as the driver sees it: the records, the advert over the stage (which may take a
// touch and cover the screen), and a picture of the screen that `renderer` draws on. A build
// adds what moves its network.
backends::headless::DriverPlatform driverPlatform(RecordedServices& recorded,
                                                  backends::desktop::SimulatedAds& ads, App& app,
                                                  backends::sdl::SdlRenderer& renderer,
                                                  backends::sdl::SoftwareScreen& screen);

// One frame: the stage, then the advert above it.
void drawFrame(App& app, const backends::desktop::SimulatedAds& ads, engine::Renderer& renderer);

// A touch goes to the advert first: a full-screen one takes it.
backends::sdl::TouchIntercept advertTouch(backends::desktop::SimulatedAds& ads);

// The window's loop with the advert drawn above the stage and taking its touches.
backends::sdl::LoopHooks windowHooks(backends::desktop::SimulatedAds& ads);

}  // namespace pollora::shell
