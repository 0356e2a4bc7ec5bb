// The browser's entry point: builds the page's platform services, starts the app and runs it as
// a frame loop of the page; with a script named in the address, runs the automation driver on
// the virtual clock and software frames instead, handing its output back to the page.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/config.h"
#include "app/logic/translations.h"
#include "app/ui/app_context.h"
#include "backends/desktop/desktop_services.h"
#include "backends/desktop/options.h"
#include "backends/desktop/simulated_ads.h"
#include "backends/desktop/simulated_share.h"
#include "backends/headless/driver.h"
#include "backends/headless/script_runner.h"
#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/software_screen.h"
#include "backends/web/access_mirror.h"
#include "backends/web/web_fonts.h"
#include "backends/web/web_http.h"
#include "backends/web/web_services.h"
#include "backends/web/web_storage.h"
#include "build_settings.h"
#include "shell.h"

namespace {

namespace fs = std::filesystem;
using namespace backends;
using desktop::Options;

// The page's documents folder: IndexedDB, mounted and loaded before the app starts.
constexpr const char* kDocuments = "/documents";
// Where the page put the script the address named.
constexpr const char* kScriptFile = "/driver/script.txt";
// A frame of the driver runs commands for at most this long, so the page stays responsive.
constexpr double kDriverSliceMs = 50;

// clang-format off
EM_JS(char*, pollora_page_arguments, (), {
  return stringToNewUTF8(Module.polloraArguments().join("\n"));
});

EM_JS(char*, pollora_page_problem, (), {
  return stringToNewUTF8(Module.polloraProblem || "");
});

EM_JS(void, pollora_driver_output, (int stream, const char* text), {
  Module.polloraDriverOutput(stream ? "err" : "out", UTF8ToString(text));
});

EM_JS(void, pollora_driver_file, (const char* name, const char* path), {
  Module.polloraDriverFile(UTF8ToString(name), FS.readFile(UTF8ToString(path)));
});

EM_JS(void, pollora_driver_done, (int status), {
  Module.polloraDriverDone(status);
});

EM_JS(void, pollora_first_frame, (const char* scene), {
  Module.polloraFrame(UTF8ToString(scene));
});

EM_JS(void, pollora_scene_shown, (const char* scene), {
  Module.polloraScene = UTF8ToString(scene);
});

// A step of the start, in ms after the page began, for whoever measures the page.
EM_JS(void, pollora_mark, (const char* step), {
  (window.polloraTiming = window.polloraTiming || {})[UTF8ToString(step)] = performance.now();
});

EM_JS(void, pollora_renderer_named, (const char* name), {
  Module.polloraRenderer = UTF8ToString(name);
});

// The canvas's box in CSS pixels: the page keeps it clear of the safe-area insets.
EM_JS(int, pollora_css_pixels, (int height), {
  var r = Module.canvas.getBoundingClientRect();
  return Math.max(1, Math.round(height ? r.height : r.width));
});

EM_JS(int, pollora_canvas_pixels, (int height), {
  return height ? Module.canvas.height : Module.canvas.width;
});

// A software frame (ARGB8888, rows of `pitch` bytes) put on the canvas, letterboxed into its
// drawing buffer as it is now.
EM_JS(void, pollora_present_pixels, (const void* pixels, int width, int height, int pitch), {
  Module.polloraPresent(HEAPU8.buffer, pixels, width, height, pitch);
});

EM_JS(void, pollora_picture_size, (int width, int height, const char* turnText), {
  Module.polloraPictureSized(width, height, UTF8ToString(turnText));
});
// clang-format on

// Where the app's picture, of the device's pixels fixed at start, lies in the canvas's drawing
// buffer: as large as it fits whole, centred, never stretched.
struct PictureFit {
  float scale = 1, x = 0, y = 0;
  static PictureFit of(int pictureW, int pictureH, int outW, int outH) {
    PictureFit f;
    if (pictureW <= 0 || pictureH <= 0 || outW <= 0 || outH <= 0) return f;
    f.scale = std::min(static_cast<float>(outW) / static_cast<float>(pictureW),
                       static_cast<float>(outH) / static_cast<float>(pictureH));
    f.x = (static_cast<float>(outW) - static_cast<float>(pictureW) * f.scale) / 2;
    f.y = (static_cast<float>(outH) - static_cast<float>(pictureH) * f.scale) / 2;
    return f;
  }
};

std::string takeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

web::FetchLimits fetchLimits() {
  namespace s = pollora::settings;
  return {static_cast<unsigned long>(s::kHttpTimeoutMs), static_cast<size_t>(s::kMaxListBytes),
          s::kResultBase};
}

// Everything the page runs on. It outlives main(): the frame loop calls into it until the page
// goes.
struct Page {
  Page(const Options& o, bool deviceGiven)
      : options(o),
        device(deviceGiven ? o.device : web::detectDevice()),
        fonts(sdl::findFonts(pollora::settings::kResourceDir)),
        area(pollora::contentAreaFor(device)),
        mapping(sdl::ScreenMapping::fit({area.width, area.height}, device.pixelWidth,
                                        device.pixelHeight)),
        locale(o.locale ? *o.locale : web::browserLocaleTag()),
        storage(runtime, o.documents ? fs::path(*o.documents) : fs::path(kDocuments),
                pollora::settings::kResourceDir),
        http(fetchLimits(), runtime),
        alerts(runtime),
        ads(runtime, fonts, mapping.visibleBox()),
        share(runtime),
        simulatedShare(runtime, o.shareAvailable),
        input(runtime, alerts, share),
        recorded(runtime, device, locale, storage, http, ads, simulatedShare) {}

  // The page's own services, or under the driver what a headless run records.
  pollora::services::AppServices services() {
    if (options.headless) return recorded.services();
    return {{device, locale, storage, http, alerts, haptics, system, console}, ads, share};
  }

  Options options;
  pollora::engine::platform::DeviceInfo device;
  web::BrowserFonts browserFonts;
  sdl::SdlFonts fonts;
  pollora::ContentArea area;
  sdl::ScreenMapping mapping;
  pollora::engine::Runtime runtime;
  desktop::FixedLocale locale;
  web::BrowserStorage storage;
  web::WebHttp http;
  web::DomAlerts alerts;
  desktop::SimulatedAds ads;
  web::BrowserShare share;
  desktop::SimulatedShare simulatedShare;
  web::BrowserHaptics haptics;
  web::PageSystem system;
  web::BrowserConsole console;
  web::PageInput input;
  pollora::shell::RecordedServices recorded;
  std::unique_ptr<pollora::App> app;

  // The page's window; without WebGL the app draws into `picture` and the page copies it.
  SDL_Window* window = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  std::unique_ptr<sdl::SoftwareScreen> picture;
  std::unique_ptr<sdl::SdlRenderer> renderer;
  std::unique_ptr<sdl::InputTranslator> translator;
  double startMs = 0;
  bool redraw = true;
  bool reportedLatest = false, reportedFirst = false;
  std::string shownScene;  // the scene of the last frame drawn, for whoever watches the page

  // The driver.
  std::unique_ptr<sdl::SoftwareScreen> screen;
  std::unique_ptr<headless::Driver> driver;
  std::ostringstream out, err;
  std::ifstream script;
  std::unique_ptr<headless::ScriptRunner> runner;
  bool finished = false;
};

// What the driver printed goes to the page as it comes.
void flushDriverOutput(Page& p) {
  for (auto* stream : {&p.out, &p.err}) {
    const std::string text = stream->str();
    if (text.empty()) continue;
    pollora_driver_output(stream == &p.err ? 1 : 0, text.c_str());
    stream->str("");
  }
}

void finishDriver(Page& p, int status) {
  // What the script saved is written before the page says it is done.
  if (p.app) {
    p.app->runtime().finishBackground();
    p.app->runtime().pump();
  }
  flushDriverOutput(p);
  p.finished = true;
  emscripten_cancel_main_loop();
  pollora_driver_done(status);
}

// A file that a command wrote is handed to the page under the name the script gave it.
void handOver(const headless::Command& c) {
  using Kind = headless::Command::Kind;
  if ((c.kind != Kind::Dump && c.kind != Kind::Screenshot) || c.text == "-") return;
  std::error_code ec;
  if (!fs::is_regular_file(c.text, ec)) return;
  pollora_driver_file(c.text.c_str(), fs::absolute(c.text, ec).c_str());
}

// One frame of the driver: commands run until the slice is spent or a `downloads` must wait for
// the browser, which answers only between frames.
void driverFrame(void* arg) {
  using Status = headless::ScriptRunner::Status;
  Page& p = *static_cast<Page*>(arg);
  if (p.finished) return;
  const double began = emscripten_get_now();
  Status status = Status::Running;
  while (emscripten_get_now() - began < kDriverSliceMs) {
    // A save waits for the browser to keep it, as a write waits for the disk natively: the
    // next command runs once it is told.
    if (!p.runner->waiting()) {
      p.app->runtime().pump();
      if (p.storage.pending() > 0) break;
    }
    status = p.runner->step();
    if (status != Status::Running) break;
  }
  if (status == Status::Failed) {
    finishDriver(p, 1);
    return;
  }
  flushDriverOutput(p);
  p.app->runtime().pump();
  if (status == Status::Done && p.storage.pending() == 0) finishDriver(p, 0);
}

void startDriver(Page& p) {
  p.screen = std::make_unique<sdl::SoftwareScreen>(p.device.pixelWidth, p.device.pixelHeight);
  if (!p.screen->ok()) {
    p.err << "pollora: cannot make a screen of " << p.device.pixelWidth << "x"
          << p.device.pixelHeight << " pixels: " << SDL_GetError() << "\n";
    finishDriver(p, 1);
    return;
  }
  p.renderer = std::make_unique<sdl::SdlRenderer>(*p.screen, p.fonts,
                                                  pollora::settings::kResourceDir, p.mapping);
  pollora::App& app = *p.app;
  // Answers reach the app only at `downloads`, whenever the network brings them.
  p.http.holdAnswers(true);
  app.start();
  headless::DriverPlatform platform =
      pollora::shell::driverPlatform(p.recorded, p.ads, app, *p.renderer, *p.screen);
  platform.answers = [&p](bool through) { p.http.holdAnswers(!through); };
  p.driver =
      std::make_unique<headless::Driver>(pollora::shell::driverApp(app), platform, p.out, p.err);

  p.script.open(kScriptFile, std::ios::binary);
  if (!p.script) {
    p.err << "script error: cannot read " << *p.options.script << "\n";
    finishDriver(p, 1);
    return;
  }
  p.runner = std::make_unique<headless::ScriptRunner>(*p.driver, p.script, p.err);
  p.runner->ran = handOver;
  emscripten_set_main_loop_arg(driverFrame, &p, 0, 0);
}

// A point of the window (CSS pixels) as a pixel of the software picture, wherever the picture
// lies in the canvas now.
pollora::engine::Vec2 windowToPicture(const Page& p, pollora::engine::Vec2 at) {
  int w = 1, h = 1;
  SDL_GetWindowSize(p.window, &w, &h);
  const int cw = pollora_canvas_pixels(0), ch = pollora_canvas_pixels(1);
  const PictureFit fit = PictureFit::of(p.device.pixelWidth, p.device.pixelHeight, cw, ch);
  const float bx = at.x * static_cast<float>(cw) / static_cast<float>(std::max(1, w));
  const float by = at.y * static_cast<float>(ch) / static_cast<float>(std::max(1, h));
  return {(bx - fit.x) / fit.scale, (by - fit.y) / fit.scale};
}

// Under WebGL the renderer's logical size maps the mouse; the software picture is mapped here.
void toPicturePixels(const Page& p, SDL_Event& e) {
  auto map = [&p](Sint32& x, Sint32& y) {
    const pollora::engine::Vec2 at =
        windowToPicture(p, {static_cast<float>(x), static_cast<float>(y)});
    x = static_cast<Sint32>(std::lround(at.x));
    y = static_cast<Sint32>(std::lround(at.y));
  };
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) map(e.button.x, e.button.y);
  if (e.type == SDL_MOUSEMOTION) map(e.motion.x, e.motion.y);
}

// The canvas beside the picture, where the logical size letterboxes it, is black as the page
// is: the app's clear reaches the whole canvas. The bands are found as SDL places its viewport.
void blackenBands(Page& p) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(p.sdlRenderer, &w, &h) != 0) return;
  const PictureFit fit = PictureFit::of(p.device.pixelWidth, p.device.pixelHeight, w, h);
  const int vw = static_cast<int>(std::floor(static_cast<float>(p.device.pixelWidth) * fit.scale));
  const int vh = static_cast<int>(std::floor(static_cast<float>(p.device.pixelHeight) * fit.scale));
  const int vx = (w - vw) / 2, vy = (h - vh) / 2;
  if (vx <= 0 && vy <= 0) return;
  Uint8 r, g, b, a;
  SDL_BlendMode blend;
  SDL_GetRenderDrawColor(p.sdlRenderer, &r, &g, &b, &a);
  SDL_GetRenderDrawBlendMode(p.sdlRenderer, &blend);
  SDL_RenderSetLogicalSize(p.sdlRenderer, 0, 0);
  SDL_SetRenderDrawBlendMode(p.sdlRenderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(p.sdlRenderer, 0, 0, 0, 255);
  const SDL_Rect bands[] = {
      {0, 0, vx, h}, {vx + vw, 0, w - vx - vw, h}, {0, 0, w, vy}, {0, vy + vh, w, h - vy - vh}};
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_RenderFillRect(p.sdlRenderer, &band);
  SDL_RenderSetLogicalSize(p.sdlRenderer, p.device.pixelWidth, p.device.pixelHeight);
  SDL_SetRenderDrawColor(p.sdlRenderer, r, g, b, a);
  SDL_SetRenderDrawBlendMode(p.sdlRenderer, blend);
}

// Set by the page when resource files came after the app started.
bool resourcesArrived = false;

// One frame of the page: input, the clock, and a drawing when something changed.
void pageFrame(void* arg) {
  Page& p = *static_cast<Page*>(arg);
  if (!p.reportedFirst) pollora_mark("firstFrameBeganMs");
  if (resourcesArrived) {
    resourcesArrived = false;
    p.renderer->forgetMissingImages();
    p.redraw = true;
  }
  pollora::App& app = *p.app;
  pollora::engine::Runtime& runtime = app.runtime();
  SDL_Event e;
  const sdl::TouchIntercept advert = pollora::shell::advertTouch(p.ads);
  while (SDL_PollEvent(&e)) {
    if (p.picture) toPicturePixels(p, e);
    // The page has no quit of its own: it closes with its tab.
    if (sdl::dispatchInput(p.translator->translate(e), runtime, app.stage(), advert) ==
        sdl::InputEffect::Redraw)
      p.redraw = true;
  }
  runtime.advanceTo(emscripten_get_now() - p.startMs, false);
  web::accessMirrorFrame();
  if (p.system.exitAsked()) {
    // A favourite saved or deleted just before the exit is still written and kept.
    runtime.finishBackground();
    runtime.pump();
    if (p.storage.pending() > 0) return;
    emscripten_cancel_main_loop();
    return;
  }
  const bool overlay = p.ads.takeChange();
  if (!(runtime.takeActivity() || p.redraw || overlay)) return;
  p.redraw = false;
  pollora::shell::drawFrame(app, p.ads, *p.renderer);
  if (p.picture) {
    SDL_RenderFlush(p.picture->renderer());
    const SDL_Surface* s = p.picture->surface();
    pollora_present_pixels(s->pixels, s->w, s->h, s->pitch);
  } else {
    blackenBands(p);
    SDL_RenderPresent(p.sdlRenderer);
  }
  const std::string scene = app.composer().currentName();
  if (scene != p.shownScene) {
    p.shownScene = scene;
    pollora_scene_shown(scene.c_str());
  }
  if (!p.reportedFirst || (!p.reportedLatest && scene == "scr_home")) {
    p.reportedFirst = true;
    p.reportedLatest = scene == "scr_home";
    pollora_first_frame(scene.c_str());
  }
}

int startPage(Page& p) {
  // The canvas is the window's size in CSS pixels, following the page's box as it changes
  // (a phone turned); its drawing buffer has the device's pixels.
  // Made for WebGL from the start, as SDL's renderer wants it: else SDL makes the window again,
  // and the canvas's drawing buffer twice more. A browser without WebGL still gets this window.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The 2D renderer tests no depth: a drawing buffer without one is made and sized sooner.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  p.window =
      SDL_CreateWindow("Pollora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       pollora_css_pixels(0), pollora_css_pixels(1), flags | SDL_WINDOW_OPENGL);
  if (!p.window)
    p.window = SDL_CreateWindow("Pollora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                pollora_css_pixels(0), pollora_css_pixels(1), flags);
  if (!p.window) {
    std::fprintf(stderr, "pollora: cannot open the canvas: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // WebGL where the browser has it: the lucky pick's stars then cost the GPU, not the CPU.
  // The app's picture keeps the device's pixels of the start; a canvas of another shape shows
  // it whole, centred (the logical size letterboxes it).
  pollora_mark("windowMs");
  p.sdlRenderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
  pollora_mark("rendererMs");
  if (p.sdlRenderer) {
    SDL_RenderSetLogicalSize(p.sdlRenderer, p.device.pixelWidth, p.device.pixelHeight);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(p.sdlRenderer, &info) == 0) pollora_renderer_named(info.name);
    p.renderer = std::make_unique<sdl::SdlRenderer>(p.sdlRenderer, p.fonts,
                                                    pollora::settings::kResourceDir, p.mapping);
  } else {
    // Without WebGL a window surface has the window's CSS pixels, not the drawing buffer's:
    // the picture is drawn at device pixels in memory and the page puts it on the canvas.
    p.picture = std::make_unique<sdl::SoftwareScreen>(p.device.pixelWidth, p.device.pixelHeight);
    if (!p.picture->ok()) {
      std::fprintf(stderr, "pollora: no renderer: %s\n", SDL_GetError());
      return 1;
    }
    pollora_renderer_named("software");
    p.renderer = std::make_unique<sdl::SdlRenderer>(*p.picture, p.fonts,
                                                    pollora::settings::kResourceDir, p.mapping);
  }
  const pollora::Language lang = pollora::languageFor(p.locale.preferredLanguage());
  pollora_picture_size(p.device.pixelWidth, p.device.pixelHeight,
                       pollora::translate(pollora::FaultKey::TurnUpright, lang).c_str());
  // The wheel's position comes in window coordinates; SDL converts the mouse itself under WebGL.
  SDL_Renderer* renderer = p.sdlRenderer;
  p.translator =
      std::make_unique<sdl::InputTranslator>(p.mapping, [&p, renderer](pollora::engine::Vec2 at) {
        if (!renderer) return windowToPicture(p, at);
        float x = at.x, y = at.y;
        SDL_RenderWindowToLogical(renderer, static_cast<int>(at.x), static_cast<int>(at.y), &x, &y);
        return pollora::engine::Vec2{x, y};
      });
  p.app->runtime().setClock(pollora::engine::Clock::Real);
  p.startMs = emscripten_get_now();
  p.app->start();
  pollora_mark("appStartedMs");
  web::startAccessMirror(p.app->runtime(), p.app->stage(), p.mapping, p.device.pixelWidth,
                         p.device.pixelHeight);
  emscripten_set_main_loop_arg(pageFrame, &p, 0, 0);
  return 0;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pollora_resources_arrived() {
  resourcesArrived = true;
}

int main() {
  const std::string problem = takeString(pollora_page_problem());
  const std::vector<std::string> args = lines(takeString(pollora_page_arguments()));
  const auto parsed = desktop::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "pollora: %s\n", parsed.error.c_str());
    pollora_driver_done(2);
    return 2;
  }
  bool deviceGiven = false;
  for (const std::string& a : args) deviceGiven = deviceGiven || a == "--device";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pollora: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  // Kept for the life of the page.
  pollora_mark("sdlMs");
  auto* page = new Page(parsed.options, deviceGiven);
  pollora_mark("pageMadeMs");
  page->fonts.setFallback(&page->browserFonts);
  if (!page->fonts.loaded()) std::fprintf(stderr, "pollora: no font found; texts stay blank\n");
  const uint32_t seed =
      page->options.seed ? *page->options.seed : static_cast<uint32_t>(std::time(nullptr));
  // The lists come from the page's own origin or the base fixed at build time, never from a
  // base the address names.
  page->app =
      std::make_unique<pollora::App>(page->runtime, page->services(), page->fonts, seed, "");
  // The page's heap keeps its peak for good: a long stored list is never held beside its
  // replacement.
  page->app->context().listSwap = pollora::AppContext::ListSwap::StoredFreedFirst;
  pollora_mark("appMadeMs");
  const pollora::Language lang = pollora::languageFor(page->locale.preferredLanguage());
  page->share.setNotes(pollora::translate(pollora::FaultKey::ShareCopied, lang),
                       pollora::translate(pollora::FaultKey::ShareNotCopied, lang));
  if (page->options.headless) {
    if (!problem.empty()) {
      page->err << "script error: " << problem << "\n";
      finishDriver(*page, 1);
      return 1;
    }
    startDriver(*page);
    return 0;
  }
  return startPage(*page);
}
