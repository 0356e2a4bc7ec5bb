// What a user feels of the app's longest list: the result history opened on a 4D history of 100
// and of 100,000 draws, and a frame of it while it scrolls. The two sizes should cost the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_app.h"
#include "software_canvas.h"

namespace {

// A 4D history of `draws` records, every field a four-digit text; made once per size.
const pollora::RecordListPtr& fourDDraws(int draws) {
  static std::map<int, pollora::RecordListPtr> made;
  auto& list = made[draws];
  if (list) return list;
  std::string json = "[";
  char buf[64];
  for (int d = 0; d < draws; ++d) {
    if (d) json += ',';
    std::snprintf(buf, sizeof buf, R"({"draw_no":"%d","draw_date":"Sun, 20 Dec 2026")", 100000 + d);
    json += buf;
    auto field = [&](const char* key, int k) {
      std::snprintf(buf, sizeof buf, R"(,"%s":"%04d")", key, (d * 37 + k * 101) % 10000);
      json += buf;
    };
    for (int i = 1; i <= 3; ++i) field(("prize" + std::to_string(i)).c_str(), i);
    for (int i = 1; i <= 10; ++i) {
      field(("starter" + std::to_string(i)).c_str(), 3 + i);
      field(("cons" + std::to_string(i)).c_str(), 13 + i);
    }
    json += '}';
  }
  json += ']';
  list = pollora::RecordList::parse(json);
  return list;
}

// The app past its loading scene on the seed files, its 4D history replaced by `draws` records.
struct HistoryApp : bench::LoadedApp {
  HistoryApp(const std::string& deviceName, pollora::engine::FontService& fonts, int draws)
      : bench::LoadedApp("history-" + deviceName, {}, bench::deviceNamed(deviceName), &fonts) {
    app.context().lists.draw_history_type1 = fourDDraws(draws);
  }

  // Opens the history and chooses 4D with a finger, as a user does.
  pollora::engine::TableView& open4d() {
    app.composer().gotoScene("scr_drawhistory");
    app.runtime().pump();
    tap(*bench::findInside(current().view(), "btn_4d"));
    app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    return dynamic_cast<pollora::engine::TableView&>(*bench::findInside(current().view(), "tb_4d"));
  }
};

// Opening the tab, choosing 4D and drawing the first frame of the 4D list.
void BM_History4dOpen(benchmark::State& state) {
  const int draws = static_cast<int>(state.range(0));
  pollora::engine::MonospaceFonts fonts;
  pollora::engine::RecordingRenderer renderer;
  HistoryApp h("iphone-classic", fonts, draws);
  for (auto _ : state) {
    pollora::engine::TableView& list = h.open4d();
    h.app.stage().draw(renderer);
    benchmark::DoNotOptimize(list.numRows());
  }
  state.counters["rows"] = draws;
}
BENCHMARK(BM_History4dOpen)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One frame while the 4D list scrolls about its middle: the scroll step, the rows that come into
// view made, the frame drawn. `Draw` draws the stage onto whatever the case renders with.
template <class Draw>
void scrollFrames(benchmark::State& state, HistoryApp& h, Draw draw) {
  const int draws = static_cast<int>(state.range(0));
  pollora::engine::TableView& list = h.open4d();
  list.scrollToIndex(draws / 2);
  h.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
  // Back and forth over 24 rows, 37 points a frame, so that rows keep coming into view.
  constexpr float kStep = 37;
  constexpr int kFramesEachWay = 24 * 120 / 37;
  int frame = 0;
  for (auto _ : state) {
    list.scrollBy((frame / kFramesEachWay) % 2 ? kStep : -kStep);
    ++frame;
    h.app.runtime().advance(pollora::engine::Runtime::kFrameMs);
    draw();
  }
  state.counters["rows"] = draws;
  state.counters["rendered"] = static_cast<double>(list.renderedRows().size());
}

// The app's side of a frame: drawing recorded, not rasterised.
void BM_History4dScrollFrame(benchmark::State& state) {
  pollora::engine::MonospaceFonts fonts;
  pollora::engine::RecordingRenderer renderer;
  HistoryApp h("iphone-classic", fonts, static_cast<int>(state.range(0)));
  scrollFrames(state, h, [&] { h.app.stage().draw(renderer); });
}
BENCHMARK(BM_History4dScrollFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The whole frame on SDL's software renderer at the shortest phone's own pixels.
void BM_History4dScrollSoftwareFrame(benchmark::State& state) {
  const std::string deviceName = "iphone-classic";
  backends::sdl::SdlFonts fonts(backends::sdl::findFonts(pollora::settings::kResourceDir));
  HistoryApp h(deviceName, fonts, static_cast<int>(state.range(0)));
  bench::SoftwareCanvas canvas(h.app, bench::deviceNamed(deviceName), fonts);
  scrollFrames(state, h, [&] { canvas.draw(h.app.stage()); });
}
BENCHMARK(BM_History4dScrollSoftwareFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
