#include <benchmark/benchmark.h>

#include <string>

#include "pollora/engine/recording_renderer.h"
#include "pollora/engine/runtime.h"
#include "pollora/engine/stage.h"
#include "pollora/engine/widgets/table_view.h"

namespace {

using namespace pollora::engine;

constexpr float kW = 320, kH = 480, kRowH = 50;

// A row as a result list draws it: five texts, five images.
void renderRow(const FontService& fonts, TableRow& row) {
  const std::string n = std::to_string(row.index());
  for (int i = 0; i < 5; ++i) {
    auto& ball = row.add<Image>("images/red_circle.png", 30, 30);
    ball.setPosition(120 + 34 * static_cast<float>(i), 25);
    auto& t = row.add<Text>(
        fonts, i == 0 ? "Draw Number: " + n : std::to_string(i * 7),
        TextStyle{"Droid Sans", 12, pollora::engine::Color::rgb(0, 0, 0),
                  pollora::engine::TextAlign::Left, 0, pollora::engine::FontWeight::Bold});
    t.setPosition(i == 0 ? 50 : 120 + 34 * static_cast<float>(i), i == 0 ? 12 : 25);
  }
}

void BM_InsertRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Runtime runtime;
  for (auto _ : state) {
    TableView table(runtime, kW, 400);
    for (int i = 0; i < rows; ++i) table.insertRow({kRowH});
    benchmark::DoNotOptimize(table.contentHeight());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_InsertRows)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame of a list scrolled to its middle while the finger moves it: the runtime's frame
// (the table drops and renders rows and lays them out) and the draw of the stage.
void BM_TableFrame(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Runtime runtime;
  MonospaceFonts fonts;
  Stage stage(runtime, fonts, {kW, kH});
  RecordingRenderer renderer;
  auto& table = stage.sceneLayer().add<TableView>(runtime, kW, 400);
  table.setPosition(0, 40);
  table.onRowRender = [&](TableRow& row) { renderRow(fonts, row); };
  for (int i = 0; i < rows; ++i) table.insertRow({kRowH});
  const float middle = static_cast<float>(-table.contentHeight() / 2);
  table.scrollToY(middle);
  runtime.advance(Runtime::kFrameMs);

  // Back and forth over eight rows, so that rows keep coming into view and being dropped.
  float step = 7;
  for (auto _ : state) {
    if (table.getContentPosition() < middle - 200 || table.getContentPosition() > middle + 200)
      step = -step;
    table.scrollBy(step);
    runtime.advance(Runtime::kFrameMs);
    stage.draw(renderer);
    benchmark::DoNotOptimize(renderer.calls.data());
  }
  state.counters["rendered_rows"] = static_cast<double>(table.renderedRows().size());
  state.counters["draw_calls"] = static_cast<double>(renderer.calls.size());
}
BENCHMARK(BM_TableFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
