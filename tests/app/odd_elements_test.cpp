// Lists whose arrays hold elements that are no records: every screen shows the records as if
// the other elements were not there.
#include <gtest/gtest.h>

#include "app/ui/check_overlay.h"
#include "app_harness.h"
#include "favourite_records.h"

namespace pollora::testing {
namespace {

using nlohmann::json;

// Each list of the seeds as its JSON array of records.
std::map<std::string, json> cleanLists() {
  json hot = stats(1), cold = stats(30);
  // One record more in each ranking. The test below expects 10 but not 11 among the shown
  // frequency numbers, so the hot list holds a record that the screen leaves out.
  hot.push_back({{"numbers", 11}, {"total", 3}});
  cold.push_back({{"numbers", 40}, {"total", 2}});
  return {
      {"draw_history_type1.json", json::array({fourDDraw("5101", "0123", "4567", "8901"),
                                               fourDDraw("5100", "1111", "2222", "3333")})},
      {"draw_history_type2.json", json::array({totoDraw(4101, {3, 9, 14, 22, 40, 41, 45}),
                                               totoDraw(4100, {1, 2, 3, 4, 5, 6, 7})})},
      {"draw_history_type3.json", json::array({sweepDraw("3101"), sweepDraw("3100")})},
      {"hotnumber1.json", hot},
      {"coldnumber1.json", cold},
      {"toto_hit_retailer.json",
       json::array({{{"retailer", "Blk 1 Sample Rd"}, {"frequency_win", 3}},
                    {{"retailer", "2 Other St"}, {"frequency_win", 1}}})},
  };
}

// The same records with `odd` elements put in at `places` (counted in the new array).
std::map<std::string, std::string> seedsWith(const std::vector<std::pair<size_t, json>>& odd) {
  auto seeds = defaultSeeds();
  // The favourites are the same in every run and get no odd elements, since only the names in
  // cleanLists() pass through the loop below.
  seeds["user_fav.json"] =
      json::array({totoFavourite({1, 3, 9, 14, 22, 40}), fourDFavourite("0123")}).dump();
  // The binding is by value, so the inserts change a copy of each list.
  for (auto [name, list] : cleanLists()) {
    // Elements go in one after another, each place counted in the array as grown so far, and a
    // place past the end means the end. With records A and B, the places 0, 2, 3 and 99 give 7, A,
    // "x", [{}], B, false.
    for (const auto& [at, element] : odd)
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), element);
    seeds[name] = list.dump();
  }
  return seeds;
}

// Every visible text and button label, in draw order.
void collect(pollora::engine::DisplayObject& node, std::vector<std::string>& out) {
  // A hidden group hides its whole subtree, because the return comes before its children are
  // visited.
  if (!node.isVisible) return;
  if (auto* t = dynamic_cast<pollora::engine::Text*>(&node)) out.push_back(t->text());
  if (auto* b = dynamic_cast<pollora::engine::ImageButton*>(&node)) out.push_back(b->label());
  if (auto* g = dynamic_cast<pollora::engine::Group*>(&node))
    for (auto* c : g->children()) collect(*c, out);
}
std::vector<std::string> visible(AppHarness& h) {
  std::vector<std::string> out;
  // Starts at the stage's root, so an open overlay and whatever is still visible beneath it are
  // collected together.
  collect(h.app->stage().root(), out);
  return out;
}

// What each screen and check shows over the seeds.
std::map<std::string, std::vector<std::string>> shown(
    const std::map<std::string, std::string>& seeds) {
  std::map<std::string, std::vector<std::string>> out;
  for (const char* screen : {"scr_home", "scr_drawhistory", "scr_analyst1", "scr_freq_numbers",
                             "scr_checking_draw", "scr_favourite"}) {
    // A fresh app for each screen, so that no state carries over from the one before.
    AppHarness h({.seeds = seeds});
    h.startAndLoad();
    h.open(screen);
    h.wait(20);
    out[screen] = visible(h);
    if (std::string(screen) == "scr_favourite") {
      h.openOverlay("check_fav_toto", CheckArgs{.favourite = 1});
      h.wait(20);
      out["check_fav_toto"] = visible(h);
      // The first check is hidden and the runtime pumped before the next opens, so that each
      // result is for one check.
      h.app->composer().hideOverlay();
      h.runtime().pump();
      h.openOverlay("check_fav_4d", CheckArgs{.number = "0123"});
      h.wait(20);
      out["check_fav_4d"] = visible(h);
      continue;
    }
    if (std::string(screen) != "scr_checking_draw") continue;
    TotoPicks picks;
    // Three of these picks (3, 9, 14) are in draw 4101 and two (1, 3) in draw 4100, so both draws
    // have numbers to match.
    for (int n : {1, 3, 9, 14}) picks.set(static_cast<size_t>(n));
    h.openOverlay("check_toto_draw", CheckArgs{.picks = picks});
    h.wait(20);
    out["check_toto_draw"] = visible(h);
    h.app->composer().hideOverlay();
    h.runtime().pump();
    h.openOverlay("check_4d_draw", CheckArgs{.number = "0123"});
    h.wait(20);
    out["check_4d_draw"] = visible(h);
  }
  return out;
}

// Compares whole texts: looking for "11" does not find "1111" or "4101".
bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(OddElements, EveryScreenShowsTheRecordsAlone) {
  const auto clean = shown(seedsWith({}));
  // The clean lists do show their draws, so that the comparison below means something.
  EXPECT_TRUE(holds(clean.at("scr_home"), "Draw Number:4101"));
  EXPECT_TRUE(holds(clean.at("scr_home"), "Draw Number:5101"));
  EXPECT_TRUE(holds(clean.at("scr_drawhistory"), "4100"));
  EXPECT_TRUE(holds(clean.at("scr_analyst1"), "4100"));
  EXPECT_TRUE(holds(clean.at("scr_freq_numbers"), "10"));
  EXPECT_FALSE(holds(clean.at("scr_freq_numbers"), "11"));
  EXPECT_TRUE(holds(clean.at("check_toto_draw"), "4100"));
  // Draw 5100 does not contain 0123, yet the check lists it too.
  EXPECT_TRUE(holds(clean.at("check_4d_draw"), "5100"));
  EXPECT_TRUE(holds(clean.at("check_fav_toto"), "4100"));
  EXPECT_TRUE(holds(clean.at("check_fav_4d"), "5100"));
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, json>> odd;
  };
  // Place 99 is beyond every list and so appends. The array in the last case has an object inside
  // it, which must not be taken for a record.
  const Case cases[] = {
      {"a null after the records", {{99, nullptr}}},
      {"a null after the first", {{1, nullptr}}},
      {"a null first", {{0, nullptr}}},
      {"every kind of value", {{0, 7}, {2, "x"}, {3, json::array({json::object()})}, {99, false}}},
  };
  for (const Case& c : cases) {
    // The texts must be equal in content, number and order, so a blank row or a shifted record
    // fails as well.
    const auto odd = shown(seedsWith(c.odd));
    for (const auto& [screen, texts] : clean)
      EXPECT_EQ(odd.at(screen), texts) << c.what << ": " << screen;
  }
}

}  // namespace
}  // namespace pollora::testing
