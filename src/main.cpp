// The pollora executable: parses the command line, builds the platform services, starts the app
// and runs it in a window on the real clock, or headless under the automation driver.
#include <SDL.h>
#include <SDL_image.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/config.h"
#include "app/logic/translations.h"
#include "backends/curl/curl_http.h"
#include "backends/desktop/desktop_services.h"
#include "backends/desktop/device_profiles.h"
#include "backends/desktop/options.h"
#include "backends/desktop/simulated_ads.h"
#include "backends/desktop/simulated_share.h"
#include "backends/headless/driver.h"
#include "backends/sdl/locale_tag.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_alerts.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/software_screen.h"
#include "build_settings.h"
#include "shell.h"

namespace {

namespace fs = std::filesystem;
using backends::desktop::Options;
using namespace backends;

// A download is bounded as on a phone; the figures are build settings.
curl::HttpLimits httpLimits() {
  namespace s = pollora::settings;
  // The values go in by position, so this order has to follow that of HttpLimits' members.
  return {s::kHttpConnectTimeoutMs, s::kHttpTimeoutMs,    s::kHttpLowSpeedBytes,
          s::kHttpLowSpeedSeconds,  s::kHttpMaxRedirects, s::kMaxListBytes};
}

// The app's resources: beside an installed executable (PREFIX/bin/pollora and
// PREFIX/share/pollora, by default), else the build's own folder, for a run from the build tree.
const fs::path& resourceDir() {
  static const fs::path dir = [] {
    fs::path found = pollora::settings::kResourceDir;
    if (char* base = SDL_GetBasePath()) {
      const fs::path installed = (fs::path(base) / POLLORA_INSTALLED_RESOURCES).lexically_normal();
      std::error_code ec;
      if (fs::is_directory(installed / "fonts", ec)) found = installed;
      SDL_free(base);
    }
    return found;
  }();
  return dir;
}

// The desktop's services, on the runtime made before them: what a window runs on.
struct Desktop {
  Desktop(pollora::engine::Runtime& runtime, const Options& o, fs::path documents,
          std::string localeTag, const pollora::engine::FontService& fonts,
          pollora::engine::Box screen)
      : device(o.device),
        locale(std::move(localeTag)),
        storage(runtime, std::move(documents), resourceDir()),
        curl(httpLimits(), runtime),
        alerts(runtime),
        ads(runtime, fonts, screen),
        share(runtime, o.shareAvailable),
        haptics(std::cout),
        console(std::cout) {}
  pollora::services::AppServices services() {
    return {{device, locale, storage, curl, alerts, haptics, system, console}, ads, share};
  }
  pollora::engine::platform::DeviceInfo device;
  desktop::FixedLocale locale;
  desktop::FolderStorage storage;
  curl::CurlHttp curl;
  sdl::SdlAlerts alerts;
  desktop::SimulatedAds ads;
  desktop::SimulatedShare share;
  desktop::LoggedHaptics haptics;
  desktop::DesktopSystem system;
  desktop::StreamConsole console;
};

// SDL_GetPrefPath gives null when it has no folder to offer; the documents then go into a folder
// under the current directory.
fs::path defaultDocuments() {
  char* pref = SDL_GetPrefPath("Pollora", "Pollora");
  fs::path p = pref ? fs::path(pref) : fs::current_path() / "pollora-documents";
  // The path has copied the string by now. SDL_free accepts null, so the fallback needs no branch
  // of its own.
  SDL_free(pref);
  return p;
}

int runWindow(Desktop& p, pollora::App& app, sdl::SdlFonts& fonts,
              const sdl::ScreenMapping& mapping, std::shared_ptr<sdl::ImagePreload> preload) {
  std::string error;
  auto window = sdl::SdlWindow::open("Pollora (" + p.device.model + ")", p.device.pixelWidth,
                                     p.device.pixelHeight, error);
  if (!window) {
    std::cerr << "pollora: cannot open a window (" << error
              << "); without a display run: pollora --headless --screenshots DIR\n";
    return 1;
  }
  sdl::SdlRenderer renderer(window->renderer(), fonts, resourceDir(), mapping);
  renderer.usePreload(std::move(preload));
  p.alerts.setParent(window->window());

  app.start();
  sdl::LoopHooks hooks = pollora::shell::windowHooks(p.ads);
  hooks.poll = [&p] { p.curl.poll(); };
  hooks.pending = [&p] { return p.curl.inFlight() > 0; };
  hooks.quit = [&p] { return p.system.exitAsked(); };
  sdl::runLoop(*window, renderer, app.runtime(), app.stage(), hooks);
  // A favourite saved or deleted just before the window closed is still written.
  app.runtime().finishBackground();
  return 0;
}

int runHeadless(const Options& o, Desktop& p, pollora::shell::RecordedServices& r,
                pollora::App& app, sdl::SdlFonts& fonts, const sdl::ScreenMapping& mapping,
                std::shared_ptr<sdl::ImagePreload> preload) {
  sdl::SoftwareScreen screen(p.device.pixelWidth, p.device.pixelHeight);
  if (!screen.ok()) {
    std::cerr << "pollora: cannot make a screen of " << p.device.pixelWidth << "x"
              << p.device.pixelHeight << " pixels: " << SDL_GetError() << "\n";
    return 1;
  }
  sdl::SdlRenderer renderer(screen, fonts, resourceDir(), mapping);
  renderer.usePreload(std::move(preload));
  app.start();

  headless::DriverPlatform platform =
      pollora::shell::driverPlatform(r, p.ads, app, renderer, screen);
  platform.network = [&p](int ms) { p.curl.wait(ms); };
  headless::Driver driver(pollora::shell::driverApp(app), platform, std::cout, std::cerr);

  if (o.screenshots) {
    const std::string error = driver.screenshots(*o.screenshots);
    if (!error.empty()) {
      std::cerr << "pollora: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (o.script) {
    if (*o.script == "-") return driver.runScript(std::cin);
    std::ifstream in(*o.script);
    if (!in) {
      std::cerr << "script error: cannot read " << *o.script << "\n";
      return 1;
    }
    return driver.runScript(in);
  }
  // Headless with nothing to do: start-up and loading, as far as they go without a script.
  driver.waitForLoading();
  return 0;
}

int run(const Options& o) {
  const fs::path documents = o.documents ? fs::path(*o.documents) : defaultDocuments();
  std::error_code ec;
  fs::create_directories(documents, ec);

  // The content area, as the app fixes it, maps the content to the screen's pixels.
  const pollora::ContentArea area = pollora::contentAreaFor(o.device);
  const auto mapping =
      sdl::ScreenMapping::fit({area.width, area.height}, o.device.pixelWidth, o.device.pixelHeight);
  // Every screen's images are decoded from now on, beside start-up and the loading scene; a
  // window's GPU takes them without the runs of their rows.
  const std::string locale = o.locale ? *o.locale : sdl::systemLocaleTag();
  auto preload =
      std::make_shared<sdl::ImagePreload>(resourceDir(), mapping.scale(), o.headless,
                                          pollora::languageCode(pollora::languageFor(locale)));
  sdl::SdlFonts fonts(sdl::findFonts(resourceDir()));
  if (!fonts.loaded()) std::cerr << "pollora: no Noto Sans CJK font found; texts stay blank\n";

  // The runtime comes first: every service posts its events to it.
  pollora::engine::Runtime runtime;
  Desktop desktop(runtime, o, documents, locale, fonts, mapping.visibleBox());
  pollora::shell::RecordedServices recorded(runtime, desktop.device, desktop.locale,
                                            desktop.storage, desktop.curl, desktop.ads,
                                            desktop.share);
  const uint32_t seed = o.seed ? *o.seed : static_cast<uint32_t>(std::time(nullptr));
  pollora::App app(runtime, o.headless ? recorded.services() : desktop.services(), fonts, seed,
                   o.resultBase.value_or(""));
  return o.headless ? runHeadless(o, desktop, recorded, app, fonts, mapping, std::move(preload))
                    : runWindow(desktop, app, fonts, mapping, std::move(preload));
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write fails with EFBIG: that write fails alone, as on a full disk,
  // instead of the signal ending the app.
  std::signal(SIGXFSZ, SIG_IGN);
  const auto parsed =
      backends::desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "pollora: " << parsed.error << "\n" << backends::desktop::usage();
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << backends::desktop::usage();
    return 0;
  }
  if (o.listDevices) {
    for (const auto& profile : backends::desktop::deviceProfiles())
      std::cout << backends::desktop::profileLine(profile) << "\n";
    return 0;
  }
  if (SDL_Init(0) != 0) {
    std::cerr << "pollora: " << SDL_GetError() << "\n";
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  const int status = run(o);
  IMG_Quit();
  SDL_Quit();
  return status;
}
