// What a user feels of the stored data: a value read from a long history, and start-up with a
// long history stored. (Reading the stored lists is in list_bench.cpp.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/logic/records.h"
#include "backends/headless/recording_services.h"
#include "bench_app.h"
#include "build_settings.h"
#include "pollora/engine/recording_renderer.h"
#include "software_canvas.h"

namespace {

std::string fourDHistory(int draws) {
  nlohmann::json list = nlohmann::json::array();
  for (int d = 0; d < draws; ++d) {
    nlohmann::json r = {{"draw_no", std::to_string(10000 + d)}, {"draw_date", "Sun, 20 Dec 2026"}};
    auto digits = [&](int k) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04d", (d * 37 + k * 101) % 10000);
      return std::string(buf);
    };
    for (int i = 1; i <= 3; ++i) r["prize" + std::to_string(i)] = digits(i);
    for (int i = 1; i <= 10; ++i) {
      r["starter" + std::to_string(i)] = digits(3 + i);
      r["cons" + std::to_string(i)] = digits(13 + i);
    }
    list.push_back(std::move(r));
  }
  return list.dump();
}

void BM_DisplayTextOfARow(benchmark::State& state) {
  auto list = pollora::RecordList::parse(fourDHistory(10000));
  size_t i = 0;
  for (auto _ : state) {
    const auto r = list->at(i++ % list->size());
    for (const char* key : {"draw_no", "prize1", "starter5", "cons10"})
      benchmark::DoNotOptimize(pollora::displayText(r, key));
  }
}
BENCHMARK(BM_DisplayTextOfARow);

}  // namespace

namespace {

// A documents folder as a run finds it: the seeds, or the sample data's `draws` draws of each
// game, already stored. False when the long lists could not be made.
bool storedDocuments(const std::filesystem::path& docs, int draws) {
  namespace fs = std::filesystem;
  const fs::path sample =
      fs::temp_directory_path() / ("pollora-bench-startup-" + std::to_string(draws));
  if (draws > 0 && !fs::exists(sample / "coldnumber1.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + sample.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
  }
  fs::remove_all(docs);
  fs::create_directories(docs);
  if (draws > 0) {
    fs::copy(sample, docs, fs::copy_options::recursive);
    return fs::file_size(docs / "draw_history_type2.json") >= 1000000;
  }
  for (const auto& e : fs::directory_iterator(pollora::settings::kResourceDir))
    if (e.path().extension() == ".json") fs::copy(e.path(), docs / e.path().filename());
  return true;
}

// The wall time of the built app run as its own process with `args`, to its exit.
double processMs(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = POLLORA_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ) == 0 &&
                   ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  return ran ? ms : -1;
}

// Start-up to the loading scene's first frame as a user waits for it: the app's own process
// started, its libraries loaded, fonts opened, the app started over its documents folder and its
// first frame rasterised (headless, and written out as a PNG, at once, by a one-line script), to
// the process's exit. Beside it in the same run: the process doing nothing but list its devices
// and exit (`bare_process_ms`), and writing that PNG of the same screen in this process
// (`png_ms`); `to_frame_ms` is the whole less the PNG.
void BM_StartupToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int draws = static_cast<int>(state.range(0));
  const fs::path docs = bench::scratchFolder("process-documents");
  const fs::path script = bench::scratchFolder("process-script");
  const fs::path shot = bench::scratchFolder("process-shot.png");
  std::ofstream(script) << "screenshot " << shot.string() << "\n";
  const auto device = bench::phone();
  const std::string deviceArg = device.model + ",ios," + std::to_string(device.pixelWidth) + "x" +
                                std::to_string(device.pixelHeight);
  std::vector<double> whole, bare, png;
  for (auto _ : state) {
    state.PauseTiming();
    if (!storedDocuments(docs, draws)) {
      state.SkipWithError("the long history was not stored");
      break;
    }
    const double ms = processMs({"--headless", "--device", deviceArg, "--locale", "en-US", "--seed",
                                 "1", "--documents", docs.string(), "--script", script.string()});
    if (ms < 0 || !fs::exists(shot)) {
      state.SkipWithError("the app did not run");
      break;
    }
    state.SetIterationTime(ms / 1000);
    whole.push_back(ms);
    bare.push_back(processMs({"--list-devices"}));
    {
      // The same PNG written here, from a frame of the same scene.
      backends::sdl::SdlFonts fonts(backends::sdl::findFonts(pollora::settings::kResourceDir));
      pollora::engine::Runtime runtime;
      backends::headless::RecordingPlatform platform(runtime, device, "en-US", docs,
                                                     pollora::settings::kResourceDir);
      pollora::App app(runtime, platform.services(), fonts, 1, "http://127.0.0.1:1");
      app.start();
      bench::SoftwareCanvas canvas(app, device, fonts);
      canvas.draw(app.stage());
      std::string error;
      png.push_back(
          bench::msOf([&] { backends::sdl::savePng(canvas.screen.renderer(), shot, error); }));
    }
    fs::remove(shot);
    state.ResumeTiming();
  }
  fs::remove_all(docs);
  fs::remove(script);
  if (whole.empty()) return;
  state.counters["bare_process_ms"] = bench::median(bare);
  state.counters["png_ms"] = bench::median(png);
  state.counters["to_frame_ms"] = bench::median(whole) - bench::median(png);
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// Start-up to the loading scene's first frame within the process, once the runtime and the
// platform's services exist: fonts opened, the app started over its documents folder, a software
// screen of the device's pixels and its first frame rasterised. With the seeds stored (0, the
// floor), and with the sample data's `draws` draws of each game stored. The clock runs as in a
// window: the lists are read on the worker once the first frame is on screen, so with either the
// frame is drawn over the seeds alone.
void BM_StartupInProcessToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int draws = static_cast<int>(state.range(0));
  const fs::path docs = bench::scratchFolder("startup-documents");
  const fs::path sample =
      fs::temp_directory_path() / ("pollora-bench-startup-" + std::to_string(draws));
  if (draws > 0 && !fs::exists(sample / "coldnumber1.json")) {
    const std::string cmd = std::string(POLLORA_SAMPLE_DATA) + " --out " + sample.string() +
                            " --draws " + std::to_string(draws) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("no sample data");
  }
  const auto device = bench::phone();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(docs);
    fs::create_directories(docs);
    // Not a first run: the seeds, or the long lists, are already stored.
    if (draws > 0) {
      fs::copy(sample, docs, fs::copy_options::recursive);
    } else {
      for (const auto& e : fs::directory_iterator(pollora::settings::kResourceDir))
        if (e.path().extension() == ".json") fs::copy(e.path(), docs / e.path().filename());
    }
    if (draws > 0 && fs::file_size(docs / "draw_history_type2.json") < 1000000) {
      state.SkipWithError("the long history was not stored");
      break;
    }
    auto runtime = std::make_unique<pollora::engine::Runtime>();
    runtime->setClock(pollora::engine::Clock::Real);
    auto platform = std::make_unique<backends::headless::RecordingPlatform>(
        *runtime, device, "en-US", docs, pollora::settings::kResourceDir);
    state.ResumeTiming();
    backends::sdl::SdlFonts fonts(backends::sdl::findFonts(pollora::settings::kResourceDir));
    auto app = std::make_unique<pollora::App>(*runtime, platform->services(), fonts, 1,
                                              "http://127.0.0.1:1");
    app->start();
    app->runtime().advance(pollora::engine::Runtime::kFrameMs);
    bench::SoftwareCanvas canvas(*app, device, fonts);
    canvas.draw(app->stage());
    state.PauseTiming();
    if (!bench::findInside(app->stage().root(), "loading_text")) {
      state.SkipWithError("no loading scene");
      break;
    }
    // Anything the worker was given is waited for here, outside the timing.
    app.reset();
    platform.reset();
    runtime.reset();
    state.ResumeTiming();
  }
  fs::remove_all(docs);
}
BENCHMARK(BM_StartupInProcessToFirstFrame)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
