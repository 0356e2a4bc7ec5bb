/*
 * Checks the screen scr_analyst1 from the outside: it seeds a run of the app with draw and outlet
 * records, opens the screen and reads back the texts, images and positions that its two lists
 * show. openWith builds the harness in `h`, which the lookup helpers read, so it must run first.
 * Tests then tap, scroll or replace a list, wait a frame where new rows have to be drawn, and look
 * up nodes by name within one row, since rows share their node names. Table rows count from 1, the
 * JSON arrays behind them from 0.
 */
#include "app_harness.h"
#include "pollora/engine/widgets/table_view.h"

namespace pollora::testing {
namespace {

using nlohmann::json;
using pollora::engine::DisplayObject;
using pollora::engine::ImageButton;
using pollora::engine::TableRow;
using pollora::engine::TableView;
using pollora::engine::TouchPhase;

// The node named `name` in `node`'s subtree.
DisplayObject* within(DisplayObject& node, const std::string& name) {
  // The node itself is tried first, then its children depth first in child order, so a repeated
  // name gives the first match.
  if (node.name == name) return &node;
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children())
      if (auto* hit = within(*c, name)) return hit;
  return nullptr;
}

std::string textIn(DisplayObject& row, const std::string& name) {
  auto* t = dynamic_cast<pollora::engine::Text*>(within(row, name));
  return t ? t->text() : "<none>";
}

// The parity image a row shows; "" for none.
std::string parityIn(DisplayObject& row) {
  auto* image = dynamic_cast<pollora::engine::Image*>(within(row, "parity"));
  return image ? image->path : "";
}

json outletsOf(int count) {
  json a = json::array();
  for (int i = 0; i < count; ++i)
    a.push_back(
        {{"retailer", "Blk " + std::to_string(i + 1) + " Sample Rd"}, {"frequency_win", 30 - i}});
  return a;
}

// Draw numbers fall from 5000 and the seventh number rises from 7, so row 1 is draw 5000 with 1 to
// 7, and row 30 is draw 4971 with 36 at the end.
json drawsOf(int count) {
  json a = json::array();
  for (int i = 0; i < count; ++i) a.push_back(totoDraw(5000 - i, {1, 2, 3, 4, 5, 6, i + 7}));
  return a;
}

// GoogleTest makes a new fixture object for each test, so no harness carries over from one test to
// the next. `h` is null until openWith has run.
class ScrAnalyst1 : public ::testing::Test {
 protected:
  // Both JSON arrays replace their files among the default seeds before the harness starts, so the
  // screen meets them as stored data and not as a later change.
  void openWith(const json& draws, const json& outlets, const std::string& locale = "en-US") {
    auto seeds = defaultSeeds();
    seeds["draw_history_type2.json"] = draws.dump();
    seeds["toto_hit_retailer.json"] = outlets.dump();
    // A second call builds the new harness before the assignment destroys the former one;
    // references to nodes of the former are then dangling.
    h = std::make_unique<AppHarness>(HarnessOptions{.locale = locale, .seeds = seeds});
    h->startAndLoad();
    h->open("scr_analyst1");
    ASSERT_EQ(h->app->composer().currentName(), "scr_analyst1");
    h->wait(20);  // a frame: the visible rows are drawn
  }
  TableView& list(const char* name) {
    // Hidden lists too: the harness finds only visible nodes.
    auto* t = dynamic_cast<TableView*>(within(h->app->stage().root(), name));
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  TableView& figures() { return list("tb_figures"); }
  TableView& outlets() { return list("tb_outlets"); }
  TableRow& row(TableView& t, int index) {
    // The table hands out rows that are drawn, so a test scrolls to a row further down and waits a
    // frame before asking for it.
    TableRow* r = t.row(index);
    EXPECT_NE(r, nullptr) << "row " << index << " is not drawn";
    return *r;
  }
  std::string banner() { return h->text("banner_text")->text(); }
  ImageButton& button(const char* name) {
    auto* b = dynamic_cast<ImageButton*>(h->find(name));
    EXPECT_NE(b, nullptr) << name;
    return *b;
  }
  pollora::engine::Vec2 centre(const DisplayObject& o) {
    const auto b = o.worldBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
  }

  std::unique_ptr<AppHarness> h;
};

// The odd and the even draw both change parity if the seventh number is left out: 3 + 11 + 19 + 27
// + 35 + 43 is 138 and adding 49 gives 187, while 1 to 6 make 21 and adding 7 gives 28. The third
// and fourth draws repeat these sums with numbers stored as text, such as "011" for 11.
TEST_F(ScrAnalyst1, TotalOfAllSevenNumbersAndTheParityImageOfEachDraw) {
  const json draws = json::array({
      totoDraw(4001, {3, 11, 19, 27, 35, 43, 49}),
      totoDraw(4000, {1, 2, 3, 4, 5, 6, 7}),
      totoDraw(3999, {"03", "011", "19", "27", "35", "43", "049"}),
      totoDraw(3998, {1, "2", 3, "04", 5, "6", 7}),
      totoDraw(3997, {1, 2, 3, 4, 5, 6, 7.5}),
      totoDraw(3996, {1, 2, 3, 4, 5, 6}),
  });
  struct Case {
    const char* what;
    const char* total;
    const char* parity;
  } cases[] = {
      {"odd", "187", "images/odd_num_en.png"},
      {"even: the additional number counts", "28", "images/even_num_en.png"},
      {"leading zeros count by value", "187", "images/odd_num_en.png"},
      {"numbers and texts mixed", "28", "images/even_num_en.png"},
      {"a fraction: neither total nor parity", "", ""},
      {"no additional number: neither total nor parity", "", ""},
  };
  openWith(draws, outletsOf(1));
  ASSERT_EQ(figures().numRows(), 6);
  for (int k = 1; k <= 6; ++k) {
    // Row k belongs to cases[k - 1], so the cases must stay in the order of the draws above.
    const Case& c = cases[k - 1];
    TableRow& r = row(figures(), k);
    EXPECT_EQ(textIn(r, "total"), c.total) << c.what;
    EXPECT_EQ(parityIn(r), c.parity) << c.what;
    EXPECT_EQ(textIn(r, "total_label"), "Total") << c.what;
    EXPECT_EQ(textIn(r, "parity_label"), "Even/Odd") << c.what;
    EXPECT_FLOAT_EQ(figures().rowHeight(k), 70);
  }
  TableRow& first = row(figures(), 1);
  EXPECT_EQ(textIn(first, "draw_label"), "Draw Number:");
  EXPECT_EQ(textIn(first, "draw_no"), "4001");
  EXPECT_EQ(textIn(first, "draw_date"), "Draw Date:Thu, 17 Dec 2026");
  auto* total = dynamic_cast<pollora::engine::Text*>(within(first, "total"));
  EXPECT_EQ(total->style().color, pollora::engine::Color::rgb(220, 0, 0));
  // Texts with leading zeros stand on their balls as stored.
  TableRow& zeros = row(figures(), 3);
  EXPECT_EQ(textIn(zeros, "no1"), "03");
  EXPECT_EQ(textIn(zeros, "no2"), "011");
  EXPECT_EQ(textIn(zeros, "no7"), "049");
  EXPECT_EQ(textIn(row(figures(), 5), "no7"), "7.5");

  // Six red balls of 25 in one line in the upper half; the blue one below the sixth; the total
  // and the parity to the right of the balls.
  std::vector<pollora::engine::Box> balls;
  // The balls are found as direct children of the row with "circle" in the image path, and their
  // child order is taken as the number order: balls[0] to balls[5] are the line of six and
  // balls[6] is the seventh.
  for (auto* c : first.children())
    if (auto* img = dynamic_cast<pollora::engine::Image*>(c);
        img && img->path.find("circle") != std::string::npos)
      balls.push_back(img->worldBounds());
  ASSERT_EQ(balls.size(), 7u);
  const float rowTop = first.worldBounds().y;
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(balls[i].w, 25);
    // The row is 70 high, so its halves meet at 35; the extra 0.5 leaves room for rounding.
    EXPECT_LE(balls[i].y + balls[i].h, rowTop + 35.5f) << i;
    EXPECT_FLOAT_EQ(balls[i].y, balls[0].y) << i;
  }
  EXPECT_FLOAT_EQ(balls[6].x, balls[5].x);
  EXPECT_GE(balls[6].y, rowTop + 35);
  const auto totalBox = within(first, "total")->worldBounds();
  const auto parityBox = within(first, "parity")->worldBounds();
  EXPECT_GT(totalBox.x, balls[5].x + balls[5].w);
  EXPECT_GT(parityBox.x, totalBox.x + totalBox.w);
  EXPECT_FLOAT_EQ(parityBox.w, 20);
  EXPECT_LE(parityBox.x + parityBox.w, h->context().metrics.W);
}

// Each pass opens a new harness in the next locale. Draw 2 adds up to 187 and draw 1 to 28, so row
// 1 shows the odd image and row 2 the even one; both scripts use the same two files, without the
// "_en" ending.
TEST_F(ScrAnalyst1, ParityImagesOfTheChineseScripts) {
  for (const char* locale : {"zh-Hant-TW", "zh-Hans-CN"}) {
    openWith(
        json::array({totoDraw(2, {3, 11, 19, 27, 35, 43, 49}), totoDraw(1, {1, 2, 3, 4, 5, 6, 7})}),
        outletsOf(1), locale);
    EXPECT_EQ(parityIn(row(figures(), 1)), "images/odd_number.png") << locale;
    EXPECT_EQ(parityIn(row(figures(), 2)), "images/even_number.png") << locale;
    EXPECT_EQ(textIn(row(figures(), 1), "total_label"), h->context().text(TextKey::Total));
    // The mode buttons' words are in the language too.
    const std::string lang = languageCode(h->context().lang);
    EXPECT_EQ(button("btn_statics").defaultImage, "button/btn_toto_statics_" + lang + ".png");
    EXPECT_EQ(button("btn_outlets").overImage, "button/btn_toto_hotretailer_ovr_" + lang + ".png");
  }
  // Outside the loop `h` still holds the last harness, so this reads the banner of zh-Hans-CN.
  EXPECT_EQ(banner(), "星期一、星期四，晚上6时30分至6时45分");
}

// The outlet list is hidden at the start but already has its 25 rows counted; rows are drawn only
// for the list in sight.
TEST_F(ScrAnalyst1, OpensOnTheDrawFiguresWithBothListsBuilt) {
  openWith(drawsOf(30), outletsOf(25));
  EXPECT_EQ(h->app->stage().background, pollora::engine::Color::rgb(255, 248, 220));
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  auto* bannerText = h->text("banner_text");
  EXPECT_EQ(bannerText->style().size, 14);
  EXPECT_EQ(bannerText->style().color, pollora::engine::Color::rgb(255, 255, 255));
  EXPECT_EQ(bannerText->style().font, h->context().fontBold);
  EXPECT_EQ(figures().numRows(), 30);
  EXPECT_EQ(outlets().numRows(), 25);
  EXPECT_TRUE(figures().visibleInTree());
  EXPECT_FALSE(outlets().visibleInTree());
  EXPECT_FLOAT_EQ(outlets().rowHeight(1), 40);
  for (const char* name : {"btn_statics", "btn_outlets"}) {
    const auto b = button(name).worldBounds();
    EXPECT_FLOAT_EQ(b.w, 80) << name;
    EXPECT_FLOAT_EQ(b.h, 33) << name;
  }
  EXPECT_EQ(button("btn_statics").defaultImage, "button/btn_toto_statics_en.png");
  EXPECT_EQ(button("btn_statics").overImage, "button/btn_toto_statics_ovr_en.png");
  EXPECT_EQ(button("btn_outlets").defaultImage, "button/btn_toto_hotretailer_en.png");
  EXPECT_EQ(button("btn_outlets").overImage, "button/btn_toto_hotretailer_ovr_en.png");
  // The list runs from below the banner to the tab bar.
  const auto listBox = figures().worldBounds();
  EXPECT_GE(listBox.y, h->text("banner_text")->worldBounds().y);
  EXPECT_LE(listBox.y + listBox.h, h->find("tab_bar")->worldBounds().y + 0.5f);
  // Only the visible rows are drawn.
  EXPECT_LT(figures().renderedRows().size(), 10u);
  EXPECT_TRUE(outlets().renderedRows().empty());
}

TEST_F(ScrAnalyst1, ModeButtonsActOnReleaseAndEachListKeepsItsScroll) {
  openWith(drawsOf(30), outletsOf(25));
  figures().scrollToY(-500);
  h->wait(20);
  const float figuresAt = figures().getContentPosition();
  // Proves that the list has moved; at position 0 the later comparisons with figuresAt would hold
  // even for a list that lost its scroll.
  ASSERT_LT(figuresAt, -400);

  // Pressed: the pressed image, but no change until the finger lifts.
  ImageButton& toOutlets = button("btn_outlets");
  h->app->stage().touch(TouchPhase::Began, centre(toOutlets));
  EXPECT_TRUE(toOutlets.pressed());
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  EXPECT_TRUE(figures().visibleInTree());
  h->app->stage().touch(TouchPhase::Ended, centre(toOutlets));
  EXPECT_FALSE(toOutlets.pressed());
  EXPECT_EQ(banner(), "Group 1 Winning Outlets");
  EXPECT_FALSE(figures().visibleInTree());
  EXPECT_TRUE(outlets().visibleInTree());
  // The outlets have a position of their own: they start at 0 although the figures stand below
  // -400.
  EXPECT_FLOAT_EQ(outlets().getContentPosition(), 0);
  h->wait(20);
  EXPECT_EQ(textIn(row(outlets(), 1), "retailer"), "Blk 1 Sample Rd");

  outlets().scrollToY(-200);
  h->wait(20);
  const float outletsAt = outlets().getContentPosition();
  // The button of the mode shown changes nothing.
  h->tap(button("btn_outlets"));
  EXPECT_EQ(banner(), "Group 1 Winning Outlets");
  EXPECT_TRUE(outlets().visibleInTree());
  EXPECT_FLOAT_EQ(outlets().getContentPosition(), outletsAt);

  h->tap(button("btn_statics"));
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  EXPECT_TRUE(figures().visibleInTree());
  EXPECT_FALSE(outlets().visibleInTree());
  EXPECT_FLOAT_EQ(figures().getContentPosition(), figuresAt);
  h->tap(button("btn_statics"));
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  EXPECT_FLOAT_EQ(figures().getContentPosition(), figuresAt);
  h->tap(button("btn_outlets"));
  EXPECT_FLOAT_EQ(outlets().getContentPosition(), outletsAt);
  EXPECT_EQ(figures().numRows(), 30);
  EXPECT_EQ(outlets().numRows(), 25);

  // Opened again, the screen starts over: figures at the top.
  h->open("scr_home");
  h->open("scr_analyst1");
  h->wait(20);
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  EXPECT_FLOAT_EQ(figures().getContentPosition(), 0);
}

// Covers three shapes of outlet: a frequency stored as text keeps its zero, "016"; a number is
// shown in plain digits, 3 as "3"; an outlet with no retailer gives an empty text and not a
// missing node.
TEST_F(ScrAnalyst1, OutletsShownAsStoredAndRowsTakeNoTouch) {
  const json outlets =
      json::array({{{"retailer", "Blk 9 Tampines #01-02"}, {"frequency_win", "016"}},
                   {{"retailer", "Lucky Mart"}, {"frequency_win", 3}},
                   {{"frequency_win", 2}}});
  openWith(drawsOf(2), outlets);
  h->tap(button("btn_outlets"));
  h->wait(20);
  // `this->` is needed because the local json named outlets hides the member function.
  ASSERT_EQ(this->outlets().numRows(), 3);
  TableRow& first = row(this->outlets(), 1);
  EXPECT_EQ(textIn(first, "retailer_label"), "Retailer");
  EXPECT_EQ(textIn(first, "frequency_label"), "Freq. of Winning");
  EXPECT_EQ(textIn(first, "retailer"), "Blk 9 Tampines #01-02");
  EXPECT_EQ(textIn(first, "frequency"), "016");
  auto* heading = dynamic_cast<pollora::engine::Text*>(within(first, "retailer_label"));
  EXPECT_EQ(heading->style().color, pollora::engine::Color::rgb(220, 0, 0));
  EXPECT_EQ(textIn(row(this->outlets(), 2), "frequency"), "3");
  EXPECT_EQ(textIn(row(this->outlets(), 3), "retailer"), "");

  // A touch on a row does nothing.
  h->tap(centre(first));
  h->wait(100);
  EXPECT_EQ(h->app->composer().currentName(), "scr_analyst1");
  EXPECT_EQ(h->app->composer().overlayName(), "");
  EXPECT_EQ(banner(), "Group 1 Winning Outlets");
  h->tap(button("btn_statics"));
  h->tap(centre(row(figures(), 1)));
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
  EXPECT_EQ(textIn(row(figures(), 1), "draw_no"), "5000");
}

// A long outlet name is drawn in 12 points while it fits, shrinks to no less than 9, and past
// that is cut at the end with "…": never a hairline, never over the frequency.
TEST_F(ScrAnalyst1, LongOutletNamesStayReadable) {
  json outlets = json::array();
  const std::vector<size_t> lengths = {20, 40, 58, 97, 200};
  std::vector<std::string> names;
  for (size_t n : lengths) {
    std::string name;
    // Each letter depends on its place in the name, so letters lost or swapped in a cut name would
    // break the comparison with its start below.
    for (size_t i = 0; i < n; ++i) name += static_cast<char>('a' + i % 26);
    names.push_back(name);
    outlets.push_back({{"retailer", name}, {"frequency_win", 1234}});
  }
  openWith(drawsOf(1), outlets);
  h->tap(button("btn_outlets"));
  h->wait(20);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(lengths[i]);
    TableRow& r = row(this->outlets(), static_cast<int>(i) + 1);
    auto* name = dynamic_cast<pollora::engine::Text*>(within(r, "retailer"));
    auto* frequency = dynamic_cast<pollora::engine::Text*>(within(r, "frequency"));
    ASSERT_NE(name, nullptr);
    // The drawn size is the style's size times the scale: 12 points at a yScale of 0.75 are drawn
    // at 9, the smallest allowed.
    const float points = name->style().size * name->yScale;
    EXPECT_GE(points, 9);
    const pollora::engine::Box drawn = name->worldBounds(), freq = frequency->worldBounds();
    EXPECT_LT(drawn.x + drawn.w, freq.x);
    const std::string& shown = name->text();
    if (shown == names[i]) continue;
    EXPECT_EQ(points, 9) << "cut only when even 9 points do not hold it";
    ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
    // The ellipsis takes three bytes in UTF-8, so size() - 3 leaves the letters kept from the
    // name. The limit of 30 below counts those bytes too: 31 bytes are 28 letters and the
    // ellipsis.
    EXPECT_TRUE(names[i].starts_with(shown.substr(0, shown.size() - 3))) << shown;
    EXPECT_GT(shown.size(), 30u) << "as much as fits";
  }
  // The short names are whole, the shortest at full size.
  EXPECT_EQ(textIn(row(this->outlets(), 1), "retailer"), names[0]);
  EXPECT_EQ(
      dynamic_cast<pollora::engine::Text*>(within(row(this->outlets(), 1), "retailer"))->yScale, 1);
  // Makes sure that at least one name was cut; without it the loop could skip the checks on cut
  // names each time.
  EXPECT_NE(textIn(row(this->outlets(), 5), "retailer"), names[4]);
}

TEST_F(ScrAnalyst1, RowsReadTheListAsItIsWhenDrawn) {
  openWith(drawsOf(40), outletsOf(1));
  // A download replaces the draws by a shorter list: the row count stays, rows beyond the new
  // list show empty values and no figures, and nothing fails.
  h->context().lists.draw_history_type2 =
      RecordList::parse(json::array({totoDraw(7000, {1, 2, 3, 4, 5, 6, 8})}).dump());
  figures().scrollToIndex(40);
  h->wait(20);
  EXPECT_EQ(figures().numRows(), 40);
  TableRow& last = row(figures(), 40);
  EXPECT_EQ(textIn(last, "draw_no"), "");
  EXPECT_EQ(textIn(last, "no1"), "");
  EXPECT_EQ(textIn(last, "total"), "");
  EXPECT_EQ(parityIn(last), "");
  // Row 1 was drawn from the old list as draw 5000; after the scroll away and back it must show
  // the new record, whose numbers 1 to 6 and 8 make 29, an odd total.
  figures().scrollToIndex(1);
  h->wait(20);
  EXPECT_EQ(textIn(row(figures(), 1), "draw_no"), "7000");
  EXPECT_EQ(textIn(row(figures(), 1), "total"), "29");
  EXPECT_EQ(parityIn(row(figures(), 1)), "images/odd_num_en.png");
}

TEST_F(ScrAnalyst1, EmptyListsGiveEmptyListsAndTheButtonsStillWork) {
  openWith(json::array(), json::array());
  EXPECT_EQ(figures().numRows(), 0);
  EXPECT_EQ(outlets().numRows(), 0);
  h->tap(button("btn_outlets"));
  EXPECT_EQ(banner(), "Group 1 Winning Outlets");
  h->tap(button("btn_statics"));
  EXPECT_EQ(banner(), "Monday, Thursday (6.30pm - 6.45pm)");
}

// The draws are numbered 100000 down to 1, so the last row is draw 1. The test bounds the count of
// drawn rows, not the time.
TEST_F(ScrAnalyst1, HundredThousandDrawsCostTheirVisibleRows) {
  std::string big = "[";
  for (int i = 0; i < 100000; ++i) {
    if (i) big += ',';
    big += R"({"draw_no":)" + std::to_string(100000 - i) +
           R"(,"draw_date":"Mon","no1":1,"no2":2,"no3":3,"no4":4,"no5":5,"no6":6,"no7":7})";
  }
  big += "]";
  openWith(json::array(), json::array());
  // The list is put into the context of a running app, past the seed files. The screen must then
  // be left and opened again, because an open table keeps the row count it was built with.
  h->context().lists.draw_history_type2 = RecordList::parse(big);
  h->open("scr_home");
  h->open("scr_analyst1");
  h->wait(20);
  EXPECT_EQ(figures().numRows(), 100000);
  EXPECT_LT(figures().renderedRows().size(), 10u);
  // Index 99999 is the last row but one; row 100000 has to be drawn along with it.
  figures().scrollToIndex(99999);
  h->wait(20);
  EXPECT_LT(figures().renderedRows().size(), 20u);
  EXPECT_EQ(textIn(row(figures(), 100000), "draw_no"), "1");
  EXPECT_EQ(textIn(row(figures(), 100000), "total"), "28");
}

}  // namespace
}  // namespace pollora::testing
