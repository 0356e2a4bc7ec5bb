// A phone-sized window with a tab bar and a table: each tab fills the table with rows of its own.
#include "backends/sdl/sdl_app.h"
#include "pollora/engine/widgets/tab_bar.h"
#include "pollora/engine/widgets/table_view.h"

using namespace pollora::engine;

int main(int argc, char** argv) {
  backends::sdl::SdlApp app("Tabs and a table", {320, 480}, 2);  // 640 x 960 pixels
  app.stage().background = Color::rgb(250, 246, 236);
  auto& table = app.stage().root().add<TableView>(app.runtime(), 320.0f, 430.0f);
  table.onRowRender = [&](TableRow& r) {  // a row is made only as it comes into view
    r.add<Text>(app.fonts(), "Row " + std::to_string(r.index()), TextStyle{}).setPosition(60, 20);
  };
  auto& tabs = app.stage().root().add<TabBar>(app.fonts(), 320.0f, 50.0f,
                                              std::vector<TabItem>{{"Ten"}, {"Thousand"}},
                                              TextStyle{"", 12, Color::rgb(255, 255, 255)});
  tabs.y = 430;
  tabs.onPress = [&](int tab) {
    table.deleteAllRows();
    table.insertRows(tab == 0 ? 10 : 1000);
  };
  app.tap(tabs.tab(argc > 1 ? 1 : 0));  // given a file name, the second tab and its frame saved
  return app.run(argc > 1 ? argv[1] : "");
}
