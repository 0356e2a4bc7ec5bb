/*
 * Checks what a screen reader is told about the app, once for each of three languages. The stage
 * is dumped as a JSON tree, and small helpers pick nodes from it by visibility, role, name or
 * state. A dump is a snapshot, so the tests take a new one after a tap before they look at the
 * result. Expected words come from the app's own translations, so the same test body serves every
 * language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/translations.h"
#include "app/ui/check_overlay.h"
#include "app_harness.h"
#include "backends/headless/tree_query.h"
#include "pollora/engine/widgets/tab_bar.h"

namespace pollora::testing {
namespace {

using nlohmann::ordered_json;

// Starts at the stage's root, so the tab bar, overlays and alerts are in the dump along with the
// current screen.
ordered_json dumpOf(AppHarness& h) {
  return backends::headless::dumpTree(h.app->stage().root(), backends::headless::defaultReaders());
}

// Walks parents before children in tree order. A node that is not visible, or does not say that it
// is, drops its whole subtree, so a visible child of a hidden group is not counted.
void collect(const ordered_json& node, std::vector<const ordered_json*>& out) {
  if (!node.value("visible", false)) return;
  out.push_back(&node);
  if (node.contains("children"))
    for (const auto& c : node["children"]) collect(c, out);
}

// The pointers lead into `tree`, so they are good only while that object lives and is not assigned
// again.
std::vector<const ordered_json*> visibleNodes(const ordered_json& tree) {
  std::vector<const ordered_json*> out;
  collect(tree, out);
  return out;
}

// Keeps the order of the tree, which the headings test relies on. A node without a role counts as
// having an empty one.
std::vector<const ordered_json*> withRole(const ordered_json& tree, const std::string& role) {
  std::vector<const ordered_json*> out;
  for (const auto* n : visibleNodes(tree))
    if (n->value("role", "") == role) out.push_back(n);
  return out;
}

// A node without a "state" entry has no flags set, which is not an error.
bool hasState(const ordered_json& n, const std::string& flag) {
  if (!n.contains("state")) return false;
  for (const auto& s : n["state"])
    if (s == flag) return true;
  return false;
}

// What a person can press or read is told to a screen reader: every visible button has a role
// and a label, every visible text reads as text.
void expectEverythingNamed(const ordered_json& tree, const std::string& where) {
  int buttons = 0;
  for (const auto* n : visibleNodes(tree)) {
    const std::string type = n->value("type", "");
    // Goes into the failure messages; 160 characters of the node are enough to recognise it
    // without printing its subtree in full.
    const std::string what = where + " " + n->value("name", "") + " " + n->dump().substr(0, 160);
    if (type == "button") {
      ++buttons;
      EXPECT_FALSE(n->value("role", "").empty()) << what;
      EXPECT_FALSE(n->value("label", "").empty()) << what;
    }
    // Texts that are still empty, such as a label waiting for its value, need no role.
    if (type == "text" && !n->value("text", "").empty()) {
      EXPECT_EQ(n->value("role", ""), "text") << what;
      // A lit number of a check says more than it shows; it still starts with what it shows.
      EXPECT_TRUE(n->value("label", "").starts_with(n->value("text", ""))) << what;
    }
  }
  // Without a button in the tree the loop would have checked too little to mean anything, so that
  // counts as a failure.
  EXPECT_GT(buttons, 0) << where;
}

// Returns the first visible match, or null when the name is absent or hidden.
const ordered_json* named(const ordered_json& tree, const std::string& name) {
  for (const auto* n : visibleNodes(tree))
    if (n->value("name", "") == name) return n;
  return nullptr;
}

class Semantics : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { h.startAndLoad(); }
  Language lang() const { return languageFor(GetParam()); }
  // Takes either kind of key, TextKey for what is shown and SpokenKey for what is only spoken.
  template <class Key>
  std::string say(Key key) const {
    return translate(key, lang());
  }
  // Tabs count from 0. The long wait lets the new screen settle before the tree is dumped.
  void tapTab(int i) {
    auto* bar = dynamic_cast<pollora::engine::TabBar*>(h.find("tab_bar"));
    ASSERT_NE(bar, nullptr);
    h.tap(bar->tab(i));
    h.wait(2000);
  }
  void tapNamed(const std::string& name) {
    auto* node = h.find(name);
    ASSERT_NE(node, nullptr) << name;
    h.tap(*node);
    h.wait(100);
  }
  // Built anew for each test and language; the parameter is already set when the fixture is
  // constructed.
  AppHarness h{HarnessOptions{.locale = GetParam()}};
};

TEST_P(Semantics, EveryTabNamesWhatCanBePressedAndMarksItsTab) {
  for (int i = 0; i < 6; ++i) {
    tapTab(i);
    const ordered_json tree = dumpOf(h);
    const std::string where = "tab " + std::to_string(i + 1);
    expectEverythingNamed(tree, where);
    const auto lists = withRole(tree, "tablist");
    ASSERT_EQ(lists.size(), 1u) << where;
    EXPECT_EQ((*lists[0])["count"], 6);
    std::vector<int> selected;
    const auto& tabs = (*lists[0])["children"];
    int k = 0;
    // k counts the tabs alone, so other children of the bar do not shift the index that is
    // compared with i.
    for (const auto& t : tabs) {
      if (t.value("role", "") != "tab") continue;
      EXPECT_FALSE(t.value("label", "").empty());
      if (hasState(t, "selected")) selected.push_back(k);
      ++k;
    }
    EXPECT_EQ(k, 6) << where;
    // Comparing the whole list catches a second selected tab as well as a missing one.
    EXPECT_EQ(selected, std::vector<int>{i}) << where;
  }
}

TEST_P(Semantics, LogosReadAsHeadingsOfTheirGameInTheAppsLanguage) {
  const ordered_json tree = dumpOf(h);
  std::vector<std::string> headings;
  for (const auto* n : withRole(tree, "heading")) headings.push_back(n->value("label", ""));
  EXPECT_EQ(headings, (std::vector<std::string>{say(SpokenKey::Toto), say(SpokenKey::FourD),
                                                say(SpokenKey::Sweep)}));
  // An empty translation would match an empty heading above and go unnoticed.
  EXPECT_NE(say(SpokenKey::Toto), "");
}

TEST_P(Semantics, PadBallsAreTogglesPressedWhenLitAndOverlaysAndAlertsAreNamed) {
  tapTab(2);
  tapNamed("toto_3");
  ordered_json tree = dumpOf(h);
  const auto* ball = named(tree, "toto_3");
  // An untouched neighbour, to show that the tap lights one ball and not the whole pad.
  const auto* four = named(tree, "toto_4");
  ASSERT_TRUE(ball && four);
  EXPECT_EQ((*ball)["role"], "toggle");
  EXPECT_EQ((*ball)["label"], "3");
  EXPECT_TRUE(hasState(*ball, "pressed"));
  EXPECT_FALSE(hasState(*four, "pressed"));
  // The second tap puts the ball out again and leaves no picks, which is what makes the check
  // below refuse.
  tapNamed("toto_3");
  EXPECT_FALSE(hasState(*named(dumpOf(h), "toto_3"), "pressed"));

  // Too few picks: the themed alert reads as an alert with its message.
  tapNamed("btn_check");
  tree = dumpOf(h);
  const auto alerts = withRole(tree, "alert");
  ASSERT_EQ(alerts.size(), 1u);
  // Searches within the label, since the alert may say more than this message.
  EXPECT_NE(alerts[0]->value("label", "").find(say(TextKey::PleaseSelectTheNumberAgain)),
            std::string::npos);
  expectEverythingNamed(tree, "alert");
  tapNamed("dialog_button");
  EXPECT_TRUE(withRole(dumpOf(h), "alert").empty());

  // One known draw, so the check has one status to read. Of the picks 1 to 6 it contains only the
  // 3.
  writeText(h.documents() / "draw_history_type2.json",
            nlohmann::json::array({totoDraw(4000, {3, 9, 14, 22, 40, 41, 45})}).dump());
  for (int n : {1, 2, 3, 4, 5, 6}) tapNamed("toto_" + std::to_string(n));
  tapNamed("btn_check");
  h.wait(1000);
  ASSERT_NE(h.app->composer().overlay(), nullptr);
  tree = dumpOf(h);
  expectEverythingNamed(tree, "check_toto_draw");
  EXPECT_EQ(named(tree, "btn_back")->value("label", ""), say(SpokenKey::Back));
  const auto status = withRole(tree, "status");
  ASSERT_EQ(status.size(), 1u);
  // The 3 after the colon is the matching number itself; a count of matches would be 1 here.
  EXPECT_EQ(status[0]->value("label", ""),
            say(TextKey::DrawNumber) + "4000 " + say(SpokenKey::Matched) + ": 3");
  const auto* three = named(tree, "no1");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->value("label", ""), "3 " + say(SpokenKey::Matched));
  // The draw's second number is 9, which was not picked.
  EXPECT_TRUE(hasState(*named(tree, "no2"), "dimmed"));
  const auto lists = withRole(tree, "list");
  ASSERT_FALSE(lists.empty());
  EXPECT_GT((*lists[0])["count"].get<int>(), 0);
}

// Opens the overlays directly, without the screens that lead to them; the back button closes one
// before the next is opened.
TEST_P(Semantics, FourDCheckOverlaysAreNamed) {
  for (const char* overlay : {"check_4d_draw", "check_fav_4d"}) {
    h.openOverlay(overlay, CheckArgs{.number = "1234"});
    h.wait(500);
    expectEverythingNamed(dumpOf(h), overlay);
    tapNamed("btn_back");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Semantics, ::testing::Values("en-US", "zh-Hant", "zh-Hans"),
                         [](const auto& info) {
                           // GoogleTest does not accept a hyphen in a test name, so "zh-Hant"
                           // becomes "zh_Hant".
                           std::string s = info.param;
                           for (char& c : s)
                             if (c == '-') c = '_';
                           return s;
                         });

}  // namespace
}  // namespace pollora::testing
