// A phone-sized window with a tab bar and a table: each tab fills the table with rows of its own.
#include <iostream>

#include "backends/sdl/sdl_window.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "pollora/engine/widgets/table_view.h"

using namespace pollora::engine;
namespace sdl = backends::sdl;

int main(int argc, char** argv) {
  std::string error;
  auto window = sdl::SdlWindow::open("Tabs and a table", 640, 960, error);
  if (!window) return std::cerr << error << "\n", 1;
  sdl::SdlFonts fonts(sdl::findFonts("."));  // Noto Sans CJK, where the system keeps it
  sdl::SdlRenderer renderer(window->renderer(), fonts, ".",
                            sdl::ScreenMapping::fit({320, 480}, 640, 960));
  Runtime runtime;
  Stage stage(runtime, fonts, {320, 480});
  stage.background = Color::rgb(250, 246, 236);
  auto& table = stage.root().add<TableView>(runtime, 320.0f, 430.0f);
  table.onRowRender = [&](TableRow& row) {
    row.add<Text>(fonts, "Row " + std::to_string(row.index()), TextStyle{"", 18})
        .setPosition(60, 20);
  };
  auto& tabs =
      stage.root().add<TabBar>(fonts, 320.0f, 50.0f, std::vector<TabItem>{{"Ten"}, {"Thousand"}},
                               TextStyle{"", 12, Color::rgb(255, 255, 255)});
  tabs.y = 430;
  tabs.onPress = [&](int tab) {
    table.deleteAllRows();
    table.insertRows(tab == 0 ? 10 : 1000);
    table.update();
  };
  tabs.setSelected(0);
  tabs.onPress(0);

  sdl::LoopHooks hooks;
  bool saved = false;
  if (argc > 1) {  // given a file name: the second tab pressed, its frame saved, then the end
    stage.touch(TouchPhase::Began, {240, 455});
    stage.touch(TouchPhase::Ended, {240, 455});
    hooks.drawOverlay = [&](Renderer&) {
      saved = sdl::savePng(window->renderer(), argv[1], error);
    };
    hooks.quit = [&] { return saved || !error.empty(); };
  }
  sdl::runLoop(*window, renderer, runtime, stage, hooks);
  if (!error.empty()) std::cerr << error << "\n";
  return error.empty() ? 0 : 1;
}
