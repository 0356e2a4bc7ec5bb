/*
 * Checks what the home screen puts in its Toto, 4D and Sweep panels, and what its share button
 * hands to the platform. The data goes in first, as the text of JSON list files together with a
 * device or locale, then the harness starts the app and the tests read the screen's nodes by name.
 * Panels are filled when the screen is built, so seeds have to be given to the harness before it
 * starts. The share tests set which service is available, tap the button and inspect the recorded
 * share or alert.
 */
#include "app/screens/scr_home.h"

#include "app/scene_play.h"
#include "app_harness.h"

namespace pollora::testing {
namespace {

using pollora::engine::platform::HttpResponse;
using pollora::services::ShareItem;

// Swaps in the Toto list alone, so the 4D and Sweep panels keep their default data and can show
// that they do not depend on it. The argument is the whole list, an array of draws, not a single
// draw.
std::map<std::string, std::string> seedsWithToto(nlohmann::json toto) {
  auto seeds = defaultSeeds();
  seeds["draw_history_type2.json"] = toto.dump();
  return seeds;
}

// Call it while scr_home is the current scene: the reference comes straight from the cast pointer.
ScrHome& home(AppHarness& h) {
  auto* scene = dynamic_cast<ScrHome*>(h.app->composer().current());
  EXPECT_NE(scene, nullptr);
  return *scene;
}

// The numbers are compared as text, so the leading zero of the 4D prize "0123" has to survive from
// the file to the screen.
TEST(ScrHome, FillsThePanelsFromTheFirstDraws) {
  AppHarness h;
  h.startAndLoad();
  ASSERT_EQ(h.app->composer().currentName(), "scr_home");
  EXPECT_EQ(h.text("title")->text(), "Toto, 4D, Singapore Sweep Result!");
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4000");
  EXPECT_EQ(h.text("toto_draw_date")->text(), "Draw Date:Thu, 17 Dec 2026");
  // The nodes are named from toto_no1 to toto_no7 while the array starts at 0, hence the i + 1
  // below.
  const char* balls[] = {"3", "9", "14", "22", "40", "41", "45"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(h.text("toto_no" + std::to_string(i + 1))->text(), balls[i]);
  EXPECT_EQ(h.text("toto_group1")->text(), "Group 1:$1,234,567");
  EXPECT_EQ(h.text("toto_shares")->text(), "No. of Winning Shares:2");
  EXPECT_EQ(h.text("4d_draw_no")->text(), "Draw Number:5100");
  EXPECT_EQ(h.text("4d_prize1")->text(), "0123");
  EXPECT_EQ(h.text("4d_prize3")->text(), "8901");
  EXPECT_EQ(h.text("4d_label2")->text(), "2nd Prize");
  EXPECT_EQ(h.text("sweep_prize2")->text(), "2345678");
  EXPECT_EQ(h.text("sweep_amt1")->text(), "$2,000,000");
  EXPECT_EQ(h.app->stage().background, pollora::engine::Color::rgb(255, 248, 220));
}

// Values no service would send (too long, with line breaks, 20 MB) keep to their places: every
// text of a panel stays on one line within its panel, every number within its ball or plate.
TEST(ScrHome, OddValuesKeepToTheirPlaces) {
  // One 20 MB value, the rest long enough to run far out: each list stays under the file cap.
  const std::string huge(1 << 20, '7');
  // The seven entries mix the odd forms: too many digits, a line break, a million digits, an empty
  // text, and plain JSON numbers between them, so text and number values go through the same
  // panel.
  auto toto = totoDraw(1, {"1234567", "1\n2", huge, 4, "", 6, "99999999999"}, huge);
  toto["draw_date"] = "Thu,\n17 Dec\r\n2026" + huge;
  // Replaces the draw number given above with 20 << 20, that is 20,971,520, characters.
  toto["draw_no"] = std::string(20 << 20, '8');
  toto["pz_gp1_unit"] = "2\n3";
  auto fourD = fourDDraw("5100\n5101", "12345678901", "0\n1", huge);
  auto sweep = sweepDraw(huge);
  sweep["prize1"] = huge;
  // The break at the end matters: it becomes a space rather than being trimmed, as the sweep_amt2
  // check below expects.
  sweep["prize_amt2"] = "2,000,000,000,000,000\n";
  auto seeds = defaultSeeds();
  seeds["draw_history_type2.json"] = nlohmann::json::array({toto}).dump();
  seeds["draw_history_type1.json"] = nlohmann::json::array({fourD}).dump();
  seeds["draw_history_type3.json"] = nlohmann::json::array({sweep}).dump();
  // One device for each layout: 960 pixels on the long side is below the 1024 from which the
  // metrics treat a screen as a tablet, 2048 is above it.
  for (const auto& device :
       {pollora::engine::platform::DeviceInfo{"iPhone", pollora::engine::platform::Platform::Ios,
                                              640, 960, false},
        pollora::engine::platform::DeviceInfo{"iPad", pollora::engine::platform::Platform::Ios,
                                              1536, 2048, false}}) {
    AppHarness h({.device = device, .seeds = seeds});
    h.startAndLoad();
    ASSERT_EQ(h.app->composer().currentName(), "scr_home");
    // Every list was read: the values are there, cut and on one line.
    EXPECT_EQ(h.text("toto_no1")->text(), "1234567");
    // A line break turns into one space, so "1\n2" reads "1 2" and not "12", which would look like
    // another valid number.
    EXPECT_EQ(h.text("toto_no2")->text(), "1 2");
    // The limit counts the value without its label: the label, then kMaxShownChars digits, then an
    // ellipsis marking the cut.
    EXPECT_EQ(h.text("toto_draw_no")->text(),
              "Draw Number:" + std::string(kMaxShownChars, '8') + "\u2026");
    EXPECT_EQ(h.text("4d_prize2")->text(), "0 1");
    EXPECT_EQ(h.text("sweep_amt2")->text(), "$2,000,000,000,000,000 ");
    for (const char* name : {"toto_panel", "4d_panel", "sweep_panel"}) {
      auto* panel = dynamic_cast<pollora::engine::Group*>(h.find(name));
      ASSERT_NE(panel, nullptr) << name;
      // The frame, not the group: a group's box grows with what runs out of it.
      const auto p = panel->childAt(0)->worldBounds();
      // Only direct children of the panel are looked at, and those that are not texts are passed
      // over.
      for (auto* child : panel->children()) {
        auto* t = dynamic_cast<pollora::engine::Text*>(child);
        // The labels are the app's own texts.
        if (!t || t->name.find("_label") != std::string::npos) continue;
        const auto b = t->worldBounds();
        EXPECT_EQ(t->text().find_first_of("\r\n"), std::string::npos) << t->name;
        // size() counts bytes, and a UTF-8 character takes up to four of them; the 64 leaves room
        // for the label in front and the ellipsis behind.
        EXPECT_LE(t->text().size(), kMaxShownChars * 4 + 64) << t->name;
        // Half a point of slack on both sides absorbs rounding in the scaled bounds.
        EXPECT_GE(b.x, p.x - 0.5f) << t->name << " " << device.model;
        EXPECT_LE(b.x + b.w, p.x + p.w + 0.5f) << t->name << " " << device.model;
      }
    }
    // Checks the width alone, in world bounds after any scaling, so a long number passes when it
    // has been made to fit its ball or plate.
    auto within = [&](const std::string& text, float width) {
      const auto b = h.find(text)->worldBounds();
      EXPECT_LE(b.w, width + 0.01f) << text << " " << device.model;
    };
    for (int i = 1; i <= 7; ++i) within("toto_no" + std::to_string(i), 30);
    for (int i = 1; i <= 3; ++i) {
      within("4d_prize" + std::to_string(i), 62);
      within("sweep_prize" + std::to_string(i), 62);
      within("sweep_amt" + std::to_string(i), 77);
    }
  }
}

// The amount is not reformatted: commas appear when the file's text has them, and a JSON number
// such as 12345678 is shown without any.
TEST(ScrHome, PrizeAmountShownAsHeld) {
  struct Case {
    nlohmann::json amount;
    const char* shown;
  };
  const Case cases[] = {{"12,345,678", "Group 1:$12,345,678"}, {12345678, "Group 1:$12345678"}};
  for (const Case& c : cases) {
    AppHarness h({.seeds = seedsWithToto(
                      nlohmann::json::array({totoDraw(1, {1, 2, 3, 4, 5, 6, 7}, c.amount)}))});
    h.startAndLoad();
    EXPECT_EQ(h.text("toto_group1")->text(), c.shown);
  }
  // In another language the label around the amount changes, but the "$" and the digits with their
  // commas stay the same.
  AppHarness zh({.locale = "zh-Hant-TW"});
  zh.startAndLoad();
  EXPECT_EQ(zh.text("toto_group1")->text(), "第 1組:$1,234,567");
  EXPECT_EQ(zh.text("toto_shares")->text(), "中獎份額:2");
}

// The model must match in full: "iPad mini" contains the name but still shows the disclaimer.
// Platform and pixel size are equal in all three cases, so the model is the one thing that can
// make the difference.
TEST(ScrHome, DisclaimerMissingOnlyOnTheModelNamedIPad) {
  struct Case {
    const char* model;
    bool shown;
  };
  for (const Case& c : {Case{"iPad", false}, Case{"iPad mini", true}, Case{"iPhone", true}}) {
    AppHarness h(
        {.device = {c.model, pollora::engine::platform::Platform::Ios, 1536, 2048, false}});
    h.startAndLoad();
    auto* warrant = h.text("disclaimer");
    // A disclaimer that is left out has no node at all, so the lookup gives null; it is not an
    // empty or hidden text.
    EXPECT_EQ(warrant != nullptr, c.shown) << c.model;
    if (warrant) {
      EXPECT_EQ(warrant->style().font, "Droid Sans");
      EXPECT_EQ(warrant->style().size, 10);
      // Wrapped within the content width, above the tab bar.
      const auto b = warrant->worldBounds();
      EXPECT_LE(b.x + b.w, h.context().metrics.W + 0.5f);
      // Compares the text's bottom edge with the top edge of the tab bar, so a disclaimer wrapped
      // onto more lines must still end above it.
      EXPECT_LE(b.y + b.h, h.find("tab_bar")->worldBounds().y + 0.5f) << c.model;
    }
  }
}

// With no first draw to read, the panel keeps its initial texts. The prize line is then wholly
// empty, unlike a draw that lacks the amount, which still gets "Group 1:".
TEST(ScrHome, AnEmptyTotoListLeavesItsLabelsAlone) {
  AppHarness h({.seeds = seedsWithToto(nlohmann::json::array())});
  h.startAndLoad();
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:");
  EXPECT_EQ(h.text("toto_draw_date")->text(), "Draw Date:");
  EXPECT_EQ(h.text("toto_no1")->text(), "");
  EXPECT_EQ(h.text("toto_group1")->text(), "");
  // With no Toto draw there is nothing to share either, and the text is empty rather than made of
  // bare labels.
  EXPECT_EQ(home(h).shareText(), "");
  // The other panels are filled as ever.
  EXPECT_EQ(h.text("4d_draw_no")->text(), "Draw Number:5100");
}

TEST(ScrHome, MissingKeysShowAsEmptyTexts) {
  // The list holds one draw with a single key, so every other lookup in the Toto panel meets a
  // missing key.
  AppHarness h({.seeds = seedsWithToto(nlohmann::json::array({{{"draw_no", 9}}}))});
  h.startAndLoad();
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:9");
  EXPECT_EQ(h.text("toto_draw_date")->text(), "Draw Date:");
  EXPECT_EQ(h.text("toto_no7")->text(), "");
  // No amount, no "$": the amounts read as the history's do.
  EXPECT_EQ(h.text("toto_group1")->text(), "Group 1:");
}

// The "$" is added only when there is an amount. The three rows cover a key that is absent, one
// that holds an empty text and one that holds a JSON number.
TEST(ScrHome, AMissingSweepAmountShowsNothing) {
  auto seeds = defaultSeeds();
  seeds["draw_history_type3.json"] =
      R"([{"draw_no": "7", "prize_amt2": "", "prize_amt3": 250000}])";
  AppHarness h({.seeds = seeds});
  h.startAndLoad();
  EXPECT_EQ(h.text("sweep_amt1")->text(), "");
  EXPECT_EQ(h.text("sweep_amt2")->text(), "");
  EXPECT_EQ(h.text("sweep_amt3")->text(), "$250000");
}

// A download replaces the list in memory but not the texts already on screen, so the numbers do
// not change while someone is reading them.
TEST(ScrHome, ALateDownloadShowsOnlyWhenTheScreenIsBuiltAgain) {
  AppHarness h;
  h.startAndLoad();
  const std::string newer = nlohmann::json::array({totoDraw(4001, {5, 6, 7, 8, 9, 10, 11})}).dump();
  // Answers the request the app sent on starting; the assertion fails if no such request is
  // waiting.
  ASSERT_TRUE(h.platform.http.respond("http://results.test/drawvane/toto_draw_list.php?",
                                      {"", false, 200, newer}));
  h.wait(100);
  // Size 1 shows that the new list, with its single draw, is already in place, while the next line
  // still finds the old draw number on screen.
  EXPECT_EQ(h.context().lists.draw_history_type2->size(), 1u);
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4000");
  // Leaving for another tab and coming back builds the home screen anew, and it then reads the
  // list that was replaced meanwhile.
  pressTab(h.context(), 1);
  h.wait(50);
  pressTab(h.context(), 0);
  h.wait(50);
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4001");
}

TEST(Share, OnAndroidUsesTheShareService) {
  AppHarness h(
      {.device = {"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false}});
  // Without this the tap would end in an alert instead of a share, as the last test shows.
  h.platform.share.available[pollora::services::ShareService::Social] = true;
  h.startAndLoad();
  h.tap(*h.find("share_button"));
  // Stops here when nothing was shared, since the next line takes the first entry.
  ASSERT_EQ(h.platform.share.shares.size(), 1u);
  const auto& shown = h.platform.share.shares[0];
  EXPECT_EQ(shown.service, pollora::services::ShareService::Social);
  ASSERT_EQ(shown.items.size(), 3u);
  // The order of the items belongs to the check: text, icon, link here, but icon, text, link for
  // the activity sheet.
  EXPECT_EQ(shown.items[0].kind, ShareItem::Kind::Text);
  EXPECT_EQ(shown.items[0].value, home(h).shareText());
  EXPECT_EQ(shown.items[1].value, "Icon.png");
  EXPECT_EQ(shown.items[2].kind, ShareItem::Kind::Url);
  // Plays the service's answer by hand. The fields are name, type, action, activity and
  // limitReached; this log line prints the last and leaves out the empty activity.
  shown.listener({"share", "social", "sent", "", true});
  EXPECT_EQ(h.platform.console.lines.back(),
            "name(share) type(social) action(sent) limitReached(true)");
}

TEST(Share, ElsewhereUsesTheActivitySheetAnchoredAtTheButton) {
  AppHarness h;
  h.platform.share.available[pollora::services::ShareService::Activity] = true;
  h.startAndLoad();
  // The sheet's anchor has to be the top left corner of this box, in the same world coordinates.
  const auto button = h.find("share_button")->worldBounds();
  h.tap(*h.find("share_button"));
  ASSERT_EQ(h.platform.share.shares.size(), 1u);
  const auto& shown = h.platform.share.shares[0];
  EXPECT_EQ(shown.service, pollora::services::ShareService::Activity);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[0].kind, ShareItem::Kind::Image);
  EXPECT_EQ(shown.items[0].value, "Icon.png");
  EXPECT_EQ(shown.items[1].value, home(h).shareText());
  EXPECT_EQ(shown.items[2].kind, ShareItem::Kind::Url);
  EXPECT_FLOAT_EQ(shown.anchor.x, button.x);
  EXPECT_FLOAT_EQ(shown.anchor.y, button.y);
  // Here the log line has the activity, placed before the action, and no limitReached.
  shown.listener({"activity", "sheet", "done", "mail", false});
  EXPECT_EQ(h.platform.console.lines.back(),
            "name(activity) type(sheet) activity(mail) action(done)");
}

// No service is made available in any of these harnesses, so each tap must give one alert and no
// share.
TEST(Share, UnavailableSheetsExplainWhy) {
  struct Case {
    pollora::engine::platform::DeviceInfo device;
    const char* title;
  };
  // The two iPhone rows differ only in the last flag of the device, and that flag decides between
  // "Build for device" and "Error".
  const Case cases[] = {
      {{"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false},
       "Cannot send share message."},
      {{"iPhone", pollora::engine::platform::Platform::Ios, 640, 1136, true}, "Build for device"},
      {{"iPhone", pollora::engine::platform::Platform::Ios, 640, 1136, false}, "Error"},
  };
  for (const Case& c : cases) {
    AppHarness h({.device = c.device});
    h.startAndLoad();
    h.tap(*h.find("share_button"));
    EXPECT_TRUE(h.platform.share.shares.empty());
    ASSERT_EQ(h.platform.alerts.alerts.size(), 1u) << c.title;
    const auto& alert = h.platform.alerts.alerts[0];
    EXPECT_EQ(alert.title, c.title);
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
  }
  // The loop compares titles; the full messages are checked here for Android and for the harness's
  // default device, which takes the activity sheet's path.
  AppHarness h(
      {.device = {"Pixel 7", pollora::engine::platform::Platform::Android, 1080, 2400, false}});
  h.startAndLoad();
  h.tap(*h.find("share_button"));
  EXPECT_EQ(h.platform.alerts.alerts[0].message,
            "Please setup your share account or check your network connection (on android this "
            "means that the package/app (ie Twitter) is not installed on the device)");
  AppHarness ios;
  ios.startAndLoad();
  ios.tap(*ios.find("share_button"));
  EXPECT_EQ(ios.platform.alerts.alerts[0].message,
            "Can't display the view controller. Are you running iOS 7 or later?");
}

}  // namespace
}  // namespace pollora::testing
