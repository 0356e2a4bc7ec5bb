/*
 * Drives the checking screen through taps, shakes and clock steps and compares what the TOTO pad,
 * the 4D pad, the overlays and the saved file then hold. Checking is the shared rig: it starts the
 * app, puts ProbeOverlay in place of the two check overlays unless the real ones are asked for,
 * and opens the screen; a probe that is opened writes its arguments to the rig's log. Tests move
 * time with h.wait, in milliseconds, so they can stand just before and right on a due moment.
 * Nodes are found while visible, so a pad must be shown before its buttons are tapped.
 */
#include "app/screens/scr_checking_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/ui/check_overlay.h"
#include "app_harness.h"
#include "backends/desktop/device_profiles.h"
#include "file_size_limit.h"

namespace pollora::testing {
namespace {

using nlohmann::json;

// Stands in for a check overlay, builds nothing and remembers how it was opened: with
// favourite -1 when it was handed nothing.
struct Opened {
  std::string name;
  CheckArgs args;
};
class ProbeOverlay : public CheckOverlay {
 public:
  ProbeOverlay(AppContext& ctx, std::vector<Opened>& log)
      : CheckOverlay(ctx, Game::Toto), log_(log) {
    takeArgs(CheckArgs{.favourite = -1});
  }
  void create(const pollora::engine::SceneParams&) override {
    log_.push_back({sceneName(), args()});
  }
  void show(pollora::engine::Phase, const pollora::engine::SceneParams&) override {}

 private:
  std::vector<Opened>& log_;
};

// The checking screen opened on a harness, with probes for its overlays.
struct Checking {
  enum class Overlays { Probes, Real };
  explicit Checking(HarnessOptions o = {}, Overlays overlays = Overlays::Probes) : h(std::move(o)) {
    h.startAndLoad();
    // The probes are registered after the app has started and before the screen opens, under the
    // names of the real overlays, so the check button opens them instead. Their factories hold
    // `this`, so a Checking must stay where it was built: do not copy or move it.
    if (overlays == Overlays::Probes)
      for (const char* name : {"check_toto_draw", "check_4d_draw"})
        h.app->composer().registerScene(
            name, [this] { return std::make_unique<ProbeOverlay>(ctx(), opened); });
    h.open("scr_checking_draw");
  }

  AppContext& ctx() { return h.context(); }
  // The pads are layers of the stage and not children of the screen object, so a test can still
  // count what is in them once the screen has been left.
  pollora::engine::Group& totoPad() { return *ctx().stage->layer(kTotoPadLayer); }
  pollora::engine::Group& fourDPad() { return *ctx().stage->layer(kFourDPadLayer); }
  // Fetched anew on each call, because opening the screen again builds a new object. The cast
  // throws std::bad_cast while another scene is current.
  ScrCheckingDraw& screen() { return dynamic_cast<ScrCheckingDraw&>(*h.current()); }
  pollora::engine::DisplayObject& node(const std::string& name) {
    pollora::engine::DisplayObject* o = h.find(name);
    if (!o) ADD_FAILURE() << "no visible " << name;
    static pollora::engine::Group none;
    return o ? *o : none;
  }
  void tap(const std::string& name) { h.tap(node(name)); }
  void tapToto(std::initializer_list<int> numbers) {
    for (int n : numbers) tap("toto_" + std::to_string(n));
  }
  // Positions run from 1 to 4 and digits from 0 to 9, so digit(2, 7) is the node digit_2_7. The 4D
  // pad must be the visible one: the group that node() returns for a hidden button is no
  // DigitButton, and the cast throws.
  DigitButton& digit(int position, int d) {
    return dynamic_cast<DigitButton&>(
        node("digit_" + std::to_string(position) + "_" + std::to_string(d)));
  }
  void tapDigits(const std::array<int, 4>& digits) {
    for (int p = 1; p <= 4; ++p) h.tap(digit(p, digits[static_cast<size_t>(p - 1)]));
  }
  std::vector<int> totoPicks() {
    // Follows the order of totoNumbers(), which runs from 1 to 45, so the picks come out in rising
    // order whatever the order of the taps.
    std::vector<int> out;
    for (const LuckyNo& n : screen().totoNumbers())
      if (n.enabled) out.push_back(n.id);
    return out;
  }
  void shake() {
    h.runtime().dispatchAccelerometer({.isShake = true});
    h.runtime().pump();
  }
  // The alert's message, and the alert closed; "" when none is open.
  std::string takeAlert() {
    pollora::engine::Text* message = h.text("dialog_message");
    if (!message) return "";
    // Copied before the tap, because closing the alert may remove the node that holds it.
    std::string text = message->text();
    h.tap(node("dialog_button"));
    return text;
  }
  json savedFile() { return json::parse(readText(h.documents() / "user_fav.json")); }
  bool atSlot(const DigitButton& b) {
    // Compares exactly, so a digit still in flight is not at its slot; rowID, the position from 1
    // to 4, selects the slot.
    const pollora::engine::Vec2 s = screen().slotPoint(b.rowID);
    return b.x == s.x && b.y == s.y;
  }
  bool atHome(const DigitButton& b) { return b.x == b.x1 && b.y == b.y1; }

  AppHarness h;
  std::vector<Opened> opened;
};

// The opacities tell states apart. The game not chosen has 0.7 on a new screen but 0.5 after a
// switch. A pad button at rest has 0.5, a picked one 1, and one tapped off or passed over by a
// lucky pick 0.3.
TEST(CheckingScreen, BuiltWithTotoChosenAndEveryButtonIdle) {
  Checking c;
  EXPECT_EQ(c.node("btn_toto").alpha, 1);
  EXPECT_EQ(c.node("btn_4d").alpha, 0.7f);
  ASSERT_EQ(c.screen().totoNumbers().size(), 45u);
  for (int n = 1; n <= 45; ++n) {
    EXPECT_EQ(c.screen().totoNumbers()[static_cast<size_t>(n - 1)].id, n);
    EXPECT_EQ(c.node("toto_" + std::to_string(n)).alpha, 0.5f);
  }
  EXPECT_TRUE(c.totoPad().isVisible);
  EXPECT_FALSE(c.fourDPad().isVisible);
  EXPECT_EQ(c.h.find("digit_1_0"), nullptr);  // hidden with its pad

  c.tap("btn_4d");
  EXPECT_EQ(c.node("btn_toto").alpha, 0.5f);
  EXPECT_EQ(c.node("btn_4d").alpha, 1);
  for (int p = 1; p <= 4; ++p)
    for (int d = 0; d <= 9; ++d) {
      DigitButton& b = c.digit(p, d);
      // Ids count from 1 while digits count from 0: digit 0 has id 1 and digit 9 has id 10. The
      // pad's pick functions use the id.
      EXPECT_EQ(b.id, d + 1);
      EXPECT_EQ(b.rowID, p);
      EXPECT_TRUE(c.atHome(b));
      EXPECT_EQ(b.alpha, 0.5f);
    }
  // The images carry words in the app's language.
  EXPECT_EQ(dynamic_cast<pollora::engine::ImageButton&>(c.node("btn_save")).defaultImage,
            "button/btn_save_en.png");
}

// Five numbers are too few, six and nine pass. The check hands over all that are picked, while a
// save stores the six lowest in rising order: of 45, 44, 43, 5, 6, 7, 8, 1 and 30 it keeps 1, 5,
// 6, 7, 8 and 30.
TEST(CheckingScreen, TotoPicksCheckedAndSaved) {
  struct Case {
    std::initializer_list<int> picks;
    bool valid;
    std::vector<int> saved;
  } cases[] = {
      {{40, 2, 17, 9, 33}, false, {}},
      {{40, 2, 17, 9, 33, 1}, true, {1, 2, 9, 17, 33, 40}},
      {{45, 44, 43, 5, 6, 7, 8, 1, 30}, true, {1, 5, 6, 7, 8, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.picks.size());
    Checking c;
    c.tapToto(k.picks);
    for (int n : k.picks) EXPECT_EQ(c.node("toto_" + std::to_string(n)).alpha, 1);
    c.tap("btn_check");
    if (k.valid) {
      ASSERT_EQ(c.opened.size(), 1u);
      EXPECT_EQ(c.opened[0].name, "check_toto_draw");
      TotoPicks picked;
      for (int n : k.picks) picked.set(static_cast<size_t>(n));
      EXPECT_EQ(c.opened[0].args.picks, picked);
      EXPECT_EQ(c.opened[0].args.favourite, 0);
      c.h.app->composer().hideOverlay();
    } else {
      EXPECT_TRUE(c.opened.empty());
      EXPECT_EQ(c.takeAlert(), "Please select the number again!");
    }
    // A check changes nothing on the pad.
    EXPECT_EQ(c.totoPicks().size(), k.picks.size());

    c.tap("btn_save");
    if (k.valid) {
      EXPECT_EQ(c.takeAlert(), "My Favorite Number Saved!");
      const json file = c.savedFile();
      ASSERT_EQ(file.size(), 1u);
      // A TOTO record has drawtype 1 and its numbers as JSON integers in no1 to no6; no7 is an
      // empty text and not missing.
      EXPECT_EQ(file[0]["drawtype"], 1);
      for (size_t i = 0; i < 6; ++i) EXPECT_EQ(file[0]["no" + std::to_string(i + 1)], k.saved[i]);
      EXPECT_EQ(file[0]["no7"], "");
      EXPECT_FALSE(file[0].contains("cdate"));
      EXPECT_EQ(json::parse(c.ctx().lists.favourite_draw.text()), file);
    } else {
      EXPECT_EQ(c.takeAlert(), "");  // nothing saved, nothing shown
      EXPECT_EQ(c.savedFile(), json::array());
    }
    // Either way the pad is cleared.
    EXPECT_TRUE(c.totoPicks().empty());
    EXPECT_EQ(c.node("toto_" + std::to_string(*k.picks.begin())).alpha, 0.5f);
  }
}

TEST(CheckingScreen, TheCheckOverlaysHideThePadAndGiveItBackAsItWas) {
  Checking c({}, Checking::Overlays::Real);
  c.tapToto({4, 8, 15, 16, 23, 42});
  c.tap("btn_check");
  EXPECT_EQ(c.h.app->composer().overlayName(), "check_toto_draw");
  c.h.wait(300);
  EXPECT_FALSE(c.totoPad().isVisible);
  c.tap("btn_back");
  EXPECT_EQ(c.h.app->composer().overlayName(), "");
  EXPECT_TRUE(c.totoPad().isVisible);
  EXPECT_EQ(c.totoPicks(), (std::vector<int>{4, 8, 15, 16, 23, 42}));

  c.tap("btn_4d");
  // Digit 3 stands in positions 2 and 4 at once, which works because each position has ten buttons
  // of its own.
  c.tapDigits({5, 3, 1, 3});
  c.h.wait(1500);
  c.tap("btn_check");
  EXPECT_EQ(c.h.app->composer().overlayName(), "check_4d_draw");
  c.h.wait(300);
  EXPECT_FALSE(c.fourDPad().isVisible);
  c.tap("btn_back");
  EXPECT_TRUE(c.fourDPad().isVisible);
  EXPECT_FALSE(c.totoPad().isVisible);
  for (int p = 1; p <= 4; ++p) EXPECT_TRUE(c.atSlot(c.digit(p, std::array{5, 3, 1, 3}[p - 1])));
}

TEST(CheckingScreen, TotoNumberToggles) {
  Checking c;
  c.tapToto({12});
  EXPECT_EQ(c.totoPicks(), std::vector<int>{12});
  c.tapToto({12});
  EXPECT_TRUE(c.totoPicks().empty());
  EXPECT_EQ(c.node("toto_12").alpha, 0.3f);
}

TEST(CheckingScreen, FourDCheckNeedsEveryPosition) {
  Checking c;
  c.tap("btn_4d");
  for (int p : {1, 2, 4}) c.h.tap(c.digit(p, 5));
  c.tap("btn_check");
  EXPECT_TRUE(c.opened.empty());
  EXPECT_EQ(c.takeAlert(), "Please select the number again!");
  c.tap("btn_save");
  EXPECT_EQ(c.takeAlert(), "");
  EXPECT_EQ(c.savedFile(), json::array());
}

// The 4D number is kept as text, from the pad through the overlay's arguments to no1 of the
// record; as an integer 0007 would turn into 7.
TEST(CheckingScreen, LeadingZerosReachTheOverlayAndTheFile) {
  Checking c;
  c.tap("btn_4d");
  c.tapDigits({0, 0, 0, 7});
  c.h.wait(1500);
  for (int p = 1; p <= 4; ++p) {
    DigitButton& b = c.digit(p, p == 4 ? 7 : 0);
    EXPECT_TRUE(c.atSlot(b)) << p;
    EXPECT_EQ(b.alpha, 1);
  }
  c.tap("btn_check");
  ASSERT_EQ(c.opened.size(), 1u);
  EXPECT_EQ(c.opened[0].name, "check_4d_draw");
  EXPECT_EQ(c.opened[0].args.number, "0007");
  c.h.app->composer().hideOverlay();

  c.tap("btn_save");
  EXPECT_EQ(c.takeAlert(), "My Favorite Number Saved!");
  EXPECT_EQ(c.savedFile(), json::parse(R"([{"draw_no":"","drawtype":2,"no1":"0007","no2":"",
      "no3":"","no4":"","no5":"","no6":"","no7":"","no8":"","used":true}])"));
  // The save resets the pad: every digit goes home, idle, in 10 ms.
  c.h.wait(10);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_TRUE(c.atHome(c.digit(p, 0)));
    EXPECT_EQ(c.digit(p, 0).alpha, 0.5f);
  }
}

// Position 2 changes from 3 to 8, with t counted from the tap on 8. At 50 ms the 3 is home and
// dimmed, at 1500 ms the 8 is in the slot. With the gap of 400 ms the 3 is still flying and would
// land at t = 1100; finding it at home at 1500 proves that its old flight was dropped.
TEST(CheckingScreen, AnotherDigitReplacesThePositionsPick) {
  for (double gap : {1500.0, 400.0}) {  // the first pick landed, or still flying
    SCOPED_TRACE(gap);
    Checking c;
    c.tap("btn_4d");
    c.tapDigits({1, 3, 5, 7});
    c.h.wait(gap);
    c.h.tap(c.digit(2, 8));
    EXPECT_EQ(c.digit(2, 8).alpha, 1) << "picked at once, before its flight";
    c.h.wait(20);
    EXPECT_EQ(c.digit(2, 8).alpha, 1);
    EXPECT_FALSE(c.atSlot(c.digit(2, 8)));
    c.h.wait(30);
    DigitButton& three = c.digit(2, 3);
    EXPECT_TRUE(c.atHome(three));
    EXPECT_EQ(three.alpha, 0.3f);
    c.h.wait(1450);
    EXPECT_TRUE(c.atHome(three));
    EXPECT_TRUE(c.atSlot(c.digit(2, 8)));
    EXPECT_EQ(c.digit(2, 8).alpha, 1);
    c.tap("btn_check");
    ASSERT_EQ(c.opened.size(), 1u);
    EXPECT_EQ(c.opened[0].args.number, "1857");
  }
}

// The tap on a landed pick sends it home within 50 ms and leaves position 3 empty, so the check
// refuses the other three fours.
TEST(CheckingScreen, PressingThePositionsPickAgainClearsIt) {
  Checking c;
  c.tap("btn_4d");
  c.tapDigits({4, 4, 4, 4});
  c.h.wait(1500);
  c.h.tap(c.digit(3, 4));
  c.h.wait(50);
  EXPECT_TRUE(c.atHome(c.digit(3, 4)));
  EXPECT_EQ(c.digit(3, 4).alpha, 0.3f);
  c.tap("btn_check");
  EXPECT_EQ(c.takeAlert(), "Please select the number again!");
}

TEST(CheckingScreen, ChosenGameAgainClearsItsPad) {
  Checking c;
  c.tapToto({1, 2, 3});
  c.tap("btn_toto");
  EXPECT_TRUE(c.totoPicks().empty());
  EXPECT_EQ(c.node("toto_1").alpha, 0.5f);

  c.tap("btn_4d");
  c.tapDigits({9, 8, 7, 6});
  c.h.wait(1500);
  c.tap("btn_4d");
  c.h.wait(10);
  EXPECT_FALSE(c.screen().fourDPad().validDigits());
  for (int p = 1; p <= 4; ++p) EXPECT_TRUE(c.atHome(c.digit(p, 10 - p)));
  // The reset keeps the former picks, so a new pick only dims them from 0.5 to 0.3.
  c.h.tap(c.digit(1, 0));
  c.h.wait(50);
  EXPECT_EQ(c.digit(1, 9).alpha, 0.3f);
}

TEST(CheckingScreen, ResetButtonClearsBothPads) {
  Checking c;
  c.tapToto({5, 6});
  c.tap("btn_rest");
  EXPECT_TRUE(c.totoPicks().empty());
}

// The pad layers live on when the screen goes, so their buttons must be removed with it; otherwise
// the next opening would add its own to the old ones. The child counts of 90 and 44 after the
// return show that nothing was added twice.
TEST(CheckingScreen, LeavingTheTabAndComingBack) {
  Checking c;
  c.tapToto({1, 2, 3, 4, 5, 6});
  c.tap("btn_4d");
  c.tapDigits({1, 2, 3, 4});
  c.h.open("scr_home");
  // Left: the pads are empty and the burst is gone.
  EXPECT_EQ(c.totoPad().numChildren(), 0u);
  EXPECT_EQ(c.fourDPad().numChildren(), 0u);
  for (auto* o : c.ctx().stage->root().children())
    EXPECT_NE(o->kind(), pollora::engine::NodeKind::Emitter);

  c.h.open("scr_checking_draw");
  EXPECT_EQ(c.screen().chosenGame(), Game::Toto);
  EXPECT_TRUE(c.totoPicks().empty());
  EXPECT_EQ(c.node("btn_4d").alpha, 0.7f);
  EXPECT_EQ(c.totoPad().numChildren(), 90u);   // 45 balls, each on its cream disc
  EXPECT_EQ(c.fourDPad().numChildren(), 44u);  // 40 digits and 4 slots
  c.tap("btn_4d");
  EXPECT_FALSE(c.screen().fourDPad().validDigits());
  EXPECT_TRUE(c.atHome(c.digit(2, 2)));
}

// A record with used false is a free slot: the save fills it, keeps its draw_no 3 and its no7 and
// drops cdate. With no free slot left, the 4D number is appended as the second record.
TEST(CheckingScreen, FreeSlotFilledInPlaceThenAppend) {
  HarnessOptions o;
  o.seeds["user_fav.json"] = R"([{"used":false,"draw_no":3,"cdate":"x","no7":"keep"}])";
  Checking c(o);
  c.tapToto({10, 20, 30, 40, 41, 42});
  c.tap("btn_save");
  c.takeAlert();
  json file = c.savedFile();
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0], json::parse(R"({"used":true,"draw_no":3,"no7":"keep","drawtype":1,
      "no1":10,"no2":20,"no3":30,"no4":40,"no5":41,"no6":42})"));
  c.tap("btn_4d");
  c.tapDigits({2, 0, 2, 6});
  c.tap("btn_save");
  c.takeAlert();
  file = c.savedFile();
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[1]["no1"], "2026");
}

TEST(CheckingScreen, FailedWriteKeepsTheFileAndSaysSo) {
  for (const char* locale : {"en-US", "zh-Hant-TW", "zh-Hans-CN"}) {
    SCOPED_TRACE(locale);
    HarnessOptions o;
    o.locale = locale;
    o.seeds["user_fav.json"] = "[ {\"used\": true, \"drawtype\": 2, \"no1\": \"1111\"} ]\n";
    Checking c(o);
    const std::string before = readText(c.h.documents() / "user_fav.json");
    c.tapToto({1, 2, 3, 4, 5, 6});
    {
      // Every write fails part way, as on a full disk.
      testsupport::FileSizeLimit full(16);
      c.tap("btn_save");
    }
    const std::string message = c.takeAlert();
    EXPECT_EQ(message, c.ctx().text(FaultKey::FavouriteNotSaved));
    EXPECT_NE(message, c.ctx().text(TextKey::MyFavoriteNumberSaved));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(readText(c.h.documents() / "user_fav.json"), before);
    // Kept for the run.
    ASSERT_EQ(c.ctx().lists.favourite_draw.size(), 2u);
    EXPECT_EQ(c.ctx().lists.favourite_draw.at(2)->display("no6"), "6");
    // Once the file can be written again, the next save stores both, in the order they were
    // made, and the list holds what the file holds.
    c.tapToto({7, 8, 9, 10, 11, 12});
    c.tap("btn_save");
    EXPECT_EQ(c.takeAlert(), c.ctx().text(TextKey::MyFavoriteNumberSaved));
    const auto saved = c.savedFile();
    // The seed, the pick that failed and the new pick. unstoredPicks must be empty afterwards,
    // since a pick left in it would still be waiting to be written; the next save has to bring the
    // file to 4 records, not more.
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]["no1"], "1111");
    EXPECT_EQ(saved[1]["no6"], 6);
    EXPECT_EQ(saved[2]["no1"], 7);
    EXPECT_EQ(c.ctx().lists.favourite_draw.size(), 3u);
    EXPECT_TRUE(c.ctx().unstoredPicks.empty());
    // A save after that stores no pick twice.
    c.tapToto({13, 14, 15, 16, 17, 18});
    c.tap("btn_save");
    EXPECT_EQ(c.takeAlert(), c.ctx().text(TextKey::MyFavoriteNumberSaved));
    EXPECT_EQ(c.savedFile().size(), 4u);
  }
}

// A press clears the pad and sets six new numbers at 200, 400 and so on to 1200 ms. The test looks
// at each pass 1 ms before and right on its time, so a pass that comes early or late fails.
TEST(LuckyPick, TotoPassesEvery200msAndABurstForEachNumber) {
  Checking c;
  auto* emitter = dynamic_cast<pollora::engine::Emitter*>(c.h.find("press_effect"));
  ASSERT_NE(emitter, nullptr);
  c.tapToto({1});  // by hand: no burst
  c.h.wait(100);
  EXPECT_EQ(emitter->particleCount(), 0u);

  c.tap("btn_lucky");
  EXPECT_TRUE(c.totoPicks().empty());  // reset at once
  double now = 0;
  // Takes a time since the press, not a span: after until(217), until(399) waits 182 ms. The times
  // must rise.
  auto until = [&](double t) {
    c.h.wait(t - now);
    now = t;
  };
  std::set<std::vector<int>> sets;
  for (int pass = 1; pass <= 6; ++pass) {
    until(200 * pass - 1);
    const auto before = c.totoPicks();
    until(200 * pass);
    const auto picks = c.totoPicks();
    EXPECT_NE(picks, before) << pass;
    ASSERT_EQ(picks.size(), 6u);
    for (int n = 1; n <= 45; ++n) {
      const bool picked = std::count(picks.begin(), picks.end(), n) > 0;
      EXPECT_EQ(c.node("toto_" + std::to_string(n)).alpha, picked ? 1 : 0.3f);
    }
    sets.insert(picks);
    if (pass == 1) {
      until(200 + 17);  // the next frame sends the stars out
      // Six numbers with 30 stars each, 180 in all; later passes are not counted, as their stars
      // could mix with the earlier ones.
      EXPECT_EQ(emitter->particleCount(), 6u * 30u);
    }
  }
  EXPECT_EQ(sets.size(), 6u);
  const auto last = c.totoPicks();
  c.h.wait(5000);
  EXPECT_EQ(c.totoPicks(), last);
  EXPECT_EQ(emitter->particleCount(), 0u);  // every star spent
}

// The stars are laid over the cream beneath the pads (added light would turn them white there):
// 1.4 s after a TOTO lucky press, with the stars still out, every star is drawn before every ball
// of the pad, so none covers a picked number.
TEST(LuckyPick, StarsAreLaidOverTheCreamBeneathThePads) {
  Checking c;
  c.tap("btn_lucky");
  c.h.wait(1400);
  pollora::engine::RecordingRenderer r;
  c.h.app->stage().draw(r);
  size_t lastStar = 0, firstBall = r.calls.size(), stars = 0;
  for (size_t i = 0; i < r.calls.size(); ++i) {
    const auto& call = r.calls[i];
    if (call.what == "images/colored_stars.png") {
      ++stars;
      lastStar = i;
      EXPECT_EQ(call.blend, pollora::engine::BlendMode::Normal);
    }
    if (call.what == "images/red_circle.png") firstBall = std::min(firstBall, i);
  }
  // Without stars lastStar would stay 0 and the comparison below would prove nothing.
  ASSERT_GT(stars, 0u);
  EXPECT_LT(lastStar, firstBall);
  for (int n : c.totoPicks()) EXPECT_EQ(c.node("toto_" + std::to_string(n)).alpha, 1);
}

// The button is not ready at 100 ms and is ready again at 300. In the second half both picks run
// side by side: the first has passes from 200 to 1200 ms, the second, pressed at 300, from 500 to
// 1500.
TEST(LuckyPick, PressedAgainAfter100msIsIgnoredAfter300msAccepted) {
  {
    Checking c;
    c.tap("btn_lucky");
    c.h.wait(100);
    c.tap("btn_lucky");
    c.h.wait(1150);
    const auto afterFirst = c.totoPicks();
    EXPECT_EQ(afterFirst.size(), 6u);
    // Had the press at 100 ms been accepted, its last pass would fall at 1300 ms, within this
    // wait, and change the picks.
    c.h.wait(1000);
    EXPECT_EQ(c.totoPicks(), afterFirst);
  }
  {
    Checking c;
    c.tap("btn_lucky");
    c.h.wait(300);
    EXPECT_EQ(c.totoPicks().size(), 6u);
    c.tap("btn_lucky");
    EXPECT_TRUE(c.totoPicks().empty());  // accepted: the pad is reset
    c.h.wait(950);                       // 1250 ms: the first pick's last pass has run
    const auto firstDone = c.totoPicks();
    c.h.wait(249);
    const auto beforeLast = c.totoPicks();
    c.h.wait(1);  // 1500 ms: the second pick's sixth pass
    EXPECT_NE(c.totoPicks(), beforeLast);
    EXPECT_NE(c.totoPicks(), firstDone);
    const auto final = c.totoPicks();
    c.h.wait(2000);
    EXPECT_EQ(c.totoPicks(), final);
  }
}

// The random numbers follow from the seed given to the harness, so a lucky pick can be repeated;
// 1300 ms is past the last pass at 1200.
TEST(LuckyPick, SameSeedSamePick) {
  auto pick = [](uint32_t seed) {
    HarnessOptions o;
    o.seed = seed;
    Checking c(o);
    c.tap("btn_lucky");
    c.h.wait(1300);
    return c.totoPicks();
  };
  EXPECT_EQ(pick(11), pick(11));
  EXPECT_NE(pick(11), pick(12));
}

// Position p is drawn at 200, 500, 800 or 1100 ms, and its digit lands after a flight of 1500 ms
// for the first and 2000 for the others: at 1700, 2500, 2800 and 3100 ms.
TEST(LuckyPick, FourDDrawsAndFlights) {
  Checking c;
  c.tap("btn_4d");
  c.tapDigits({1, 2, 3, 4});  // the pad is used
  c.h.wait(1500);
  c.tap("btn_lucky");
  c.h.wait(50);
  // The used picks are home at full opacity until their position is drawn.
  for (int p = 1; p <= 4; ++p) {
    EXPECT_TRUE(c.atHome(c.digit(p, p)));
    EXPECT_EQ(c.digit(p, p).alpha, 1);
  }
  const std::array<double, 4> drawAt = {200, 500, 800, 1100};
  const std::array<double, 4> flight = {1500, 2000, 2000, 2000};
  double now = 50;
  for (int p = 1; p <= 4; ++p) {
    c.h.wait(drawAt[static_cast<size_t>(p - 1)] - 1 - now);
    // Digit p was tapped in position p, so the former pick has the id p + 1 and must stay until
    // the draw.
    EXPECT_EQ(c.screen().fourDPad().currentPick(p), p + 1) << "not drawn yet";
    c.h.wait(1);
    now = drawAt[static_cast<size_t>(p - 1)];
    const int k = c.screen().fourDPad().currentPick(p);
    EXPECT_TRUE(c.screen().fourDPad().picked(p, k));
    EXPECT_EQ(c.digit(p, k - 1).alpha, 1) << "picked, so at full opacity before it lands";
    for (int d = 0; d <= 9; ++d)
      if (d != k - 1) {
        EXPECT_EQ(c.digit(p, d).alpha, 0.3f) << p << d;
      }
  }
  // At 1100 ms all four positions are drawn, which makes the button ready while the digits are
  // still flying.
  EXPECT_TRUE(c.screen().luckyReady());
  const auto digits = *c.screen().fourDPad().validDigits();
  for (int p = 1; p <= 4; ++p) {
    DigitButton& b = c.digit(p, digits[static_cast<size_t>(p - 1)]);
    const double lands = drawAt[static_cast<size_t>(p - 1)] + flight[static_cast<size_t>(p - 1)];
    c.h.wait(lands - 1 - now);
    EXPECT_FALSE(c.atSlot(b)) << p;
    c.h.wait(1);
    now = lands;
    EXPECT_TRUE(c.atSlot(b)) << p;
  }
}

// Two picks overlap: the first draws position 3 at 800 ms and 4 at 1100, the second, shaken at
// 600, draws the four at 800, 1100, 1400 and 1700. Positions 3 and 4 are thus drawn twice.
TEST(LuckyPick, ShakeDuringAFourDPick) {
  Checking c;
  c.tap("btn_4d");
  c.tap("btn_lucky");
  c.h.wait(600);  // positions 1 and 2 drawn
  c.shake();
  EXPECT_EQ(c.h.platform.haptics.vibrations, 1);
  for (int p = 1; p <= 4; ++p)
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(c.screen().fourDPad().picked(p, k));
  c.h.wait(400);                          // 1000 ms: the first pick's position 4 is still pending
  EXPECT_FALSE(c.screen().luckyReady());  // the shake did not set it
  c.tap("btn_lucky");                     // so this is ignored
  EXPECT_TRUE(c.screen().fourDPad().hasPick(1));
  const int p1 = c.screen().fourDPad().currentPick(1);
  // An accepted press would have reset the pad, so the pick that stands in position 1 proves that
  // it was ignored.
  EXPECT_TRUE(c.screen().fourDPad().picked(1, p1));
  // From 1000 ms on to 3700: the shake at 600, its last draw 1100 later and the flight of 2000.
  c.h.wait(600 + 1100 + 2000 - 1000);  // every draw and flight of both picks is over
  const auto digits = c.screen().fourDPad().validDigits();
  ASSERT_TRUE(digits);
  for (int p = 1; p <= 4; ++p) {
    int inSlot = 0;
    // Counts the digits in the slot: one that an earlier draw sent off must not stay beside the
    // later one.
    for (int d = 0; d <= 9; ++d) inSlot += c.atSlot(c.digit(p, d));
    EXPECT_EQ(inSlot, 1) << p;
    EXPECT_TRUE(c.atSlot(c.digit(p, (*digits)[static_cast<size_t>(p - 1)])));
  }
  EXPECT_EQ(c.h.platform.haptics.vibrations, 1);
}

TEST(LuckyPick, ShakeWithTotoChosenIgnoresTheReadyFlag) {
  Checking c;
  c.tap("btn_lucky");
  c.h.wait(100);
  c.shake();  // accepted while the button is not ready
  c.h.wait(1250);
  EXPECT_EQ(c.totoPicks().size(), 6u);
  EXPECT_TRUE(c.screen().luckyReady());
}

TEST(LuckyPick, OtherGameChosenWhileAPickRuns) {
  Checking c;
  auto* emitter = dynamic_cast<pollora::engine::Emitter*>(c.h.find("press_effect"));
  ASSERT_NE(emitter, nullptr);
  c.tap("btn_lucky");
  c.h.wait(300);
  c.tap("btn_4d");
  EXPECT_TRUE(c.totoPicks().empty());
  EXPECT_FALSE(c.totoPad().isVisible);
  c.h.wait(17);
  size_t stars = emitter->particleCount();
  EXPECT_GT(stars, 0u);
  // The passes due at 400 to 1200 ms fall into this loop. Stars may only burn out here, so a count
  // that rises would mean a new burst.
  for (int pass = 2; pass <= 6; ++pass) {
    c.h.wait(200);
    EXPECT_LE(emitter->particleCount(), stars) << "no burst over the pad in sight";
    stars = emitter->particleCount();
  }
  EXPECT_EQ(c.totoPicks().size(), 6u);  // the hidden TOTO pad got the remaining passes
  c.tap("btn_toto");
  EXPECT_TRUE(c.totoPicks().empty());

  c.tap("btn_4d");
  c.tap("btn_lucky");
  c.h.wait(300);
  c.tap("btn_toto");
  c.h.wait(1000);
  const FourDPad& pad = c.screen().fourDPad();
  // The reset clears the picked mark but keeps the current pick, so the pad still names the digit
  // drawn at 200 ms. Positions 2 to 4 were drawn at 500, 800 and 1100, after the switch.
  EXPECT_FALSE(pad.picked(1, pad.currentPick(1)));  // drawn before the switch, then reset
  for (int p = 2; p <= 4; ++p) EXPECT_TRUE(pad.picked(p, pad.currentPick(p))) << p;
}

TEST(LuckyPick, ShakesWhileAnOverlayIsOpenAreIgnored) {
  Checking c;
  c.tapToto({1, 2, 3, 4, 5, 6});
  c.tap("btn_check");
  ASSERT_EQ(c.opened.size(), 1u);
  c.shake();
  c.h.wait(1500);
  EXPECT_EQ(c.h.platform.haptics.vibrations, 0);
  EXPECT_EQ(c.totoPicks(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  c.h.app->composer().hideOverlay();
  c.shake();
  EXPECT_EQ(c.h.platform.haptics.vibrations, 1);
}

// The overlay got the numbers of 400 ms. The passes due at 600 to 1200 must not run, or the pad
// would show other numbers than those checked, and the button has to become ready without them.
TEST(LuckyPick, CheckDuringAPickKeepsThePickThatWasChecked) {
  Checking c;
  c.tap("btn_lucky");
  c.h.wait(400);
  const auto checked = c.totoPicks();
  c.tap("btn_check");
  ASSERT_EQ(c.opened.size(), 1u);
  c.h.wait(2000);
  EXPECT_EQ(c.totoPicks(), checked);
  EXPECT_TRUE(c.screen().luckyReady());
}

// Leaving must end what is still due: the passes of a button press and of a shake must not touch a
// pad that was emptied or that belongs to a newer screen.
TEST(LuckyPick, PendingPickWhenTheScreenIsLeft) {
  Checking c;
  c.tap("btn_lucky");
  c.shake();
  c.h.wait(300);
  c.h.open("scr_home");
  c.h.wait(3000);
  EXPECT_EQ(c.totoPad().numChildren(), 0u);

  c.h.open("scr_checking_draw");
  c.tap("btn_4d");
  c.tap("btn_lucky");
  c.shake();
  c.h.wait(300);
  // The tab pressed again: the screen is built anew while the old one's draws are pending.
  c.h.open("scr_checking_draw");
  c.h.wait(3000);
  EXPECT_EQ(c.totoPad().numChildren(), 90u);  // 45 balls, each on its cream disc
  EXPECT_EQ(c.fourDPad().numChildren(), 44u);
  EXPECT_EQ(c.screen().totoNumbers().size(), 45u);
  EXPECT_TRUE(c.totoPicks().empty());
  for (int p = 1; p <= 4; ++p)
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(c.screen().fourDPad().picked(p, k));
  EXPECT_EQ(c.h.platform.haptics.vibrations, 2);
}

// One blink takes two seconds, from 1 down to 0.01 and back; three rounds show that it goes on.
TEST(LuckyPick, ButtonBlinksWithoutEnd) {
  Checking c;
  auto& lucky = c.node("btn_lucky");
  EXPECT_EQ(lucky.alpha, 1);
  for (int cycle = 0; cycle < 3; ++cycle) {
    c.h.wait(1000);
    EXPECT_NEAR(lucky.alpha, 0.01f, 1e-3) << cycle;
    c.h.wait(1000);
    EXPECT_NEAR(lucky.alpha, 1, 1e-3) << cycle;
  }
}

// Every control within the content area and clear of the tab bar and of each other, with a
// digit standing in each slot, on every device profile.
TEST(CheckingLayout, EverythingInsideAndApartOnEveryDevice) {
  for (const auto& profile : backends::desktop::deviceProfiles()) {
    SCOPED_TRACE(profile.name);
    HarnessOptions o;
    o.device = profile.device;
    Checking c(o);
    const ScreenMetrics& m = c.ctx().metrics;
    // Lower on the screen is a larger y, so min takes the stricter limit; when m.oy exceeds the
    // tab bar's height, m.H itself is the limit.
    const float bottom = std::min(m.H, m.H - kTabBarHeight + m.oy);
    std::vector<std::pair<std::string, pollora::engine::Box>> boxes;
    auto take = [&](const std::string& name) {
      boxes.push_back({name, c.node(name).worldBounds()});
    };
    for (const char* name : {"btn_toto", "btn_4d", "btn_rest", "btn_check", "btn_save"}) take(name);
    const size_t sharedControls = boxes.size();
    for (int n = 1; n <= 45; ++n) take("toto_" + std::to_string(n));
    const auto inside = [&](const std::pair<std::string, pollora::engine::Box>& b) {
      const pollora::engine::Box& r = b.second;
      EXPECT_GE(r.x, 0) << b.first;
      EXPECT_GE(r.y, 0) << b.first;
      EXPECT_LE(r.x + r.w, m.W + 0.01f) << b.first;
      EXPECT_LE(r.y + r.h, bottom + 0.01f) << b.first;
    };
    // Compares each pair once, 1225 pairs for the 50 TOTO boxes, leaving out pairs whose later box
    // comes before `from`. The strict signs let boxes touch.
    const auto apart = [&](size_t from) {
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = std::max(i + 1, from); j < boxes.size(); ++j) {
          const pollora::engine::Box &a = boxes[i].second, &b = boxes[j].second;
          const bool overlap =
              a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
          EXPECT_FALSE(overlap) << boxes[i].first << " / " << boxes[j].first;
        }
    };
    for (const auto& b : boxes) inside(b);
    apart(0);
    const pollora::engine::Box lucky = c.node("btn_lucky").worldBounds();
    EXPECT_EQ(lucky.w, m.W);
    EXPECT_LE(lucky.y + lucky.h, c.node("btn_toto").worldBounds().y);

    c.tap("btn_4d");
    boxes.resize(sharedControls);
    for (int p = 1; p <= 4; ++p) take("slot" + std::to_string(p));
    for (int p = 1; p <= 4; ++p)
      for (int d = 0; d <= 9; ++d) take("digit_" + std::to_string(p) + "_" + std::to_string(d));
    for (const auto& b : boxes) inside(b);
    apart(0);
    // Digits in the slots stay inside too.
    c.tapDigits({8, 8, 8, 8});
    c.h.wait(1500);
    // A digit overlaps the slot it stands in, so only inside() is asked here, not apart().
    for (int p = 1; p <= 4; ++p) inside({"slotted", c.digit(p, 8).worldBounds()});
  }
}

}  // namespace
}  // namespace pollora::testing

namespace pollora::testing {
namespace {

// With less motion asked for, the lucky button keeps still and a pick shows at once, with no
// stars; asked for nothing, the button blinks and the pick takes its passes.
TEST(LuckyPick, ReducedMotionShowsThePickAtOnceWithoutStarsOrBlinks) {
  for (const auto motion :
       {pollora::engine::platform::Motion::Full, pollora::engine::platform::Motion::Reduced}) {
    const bool reduced = motion == pollora::engine::platform::Motion::Reduced;
    HarnessOptions o;
    o.device.motion = motion;
    Checking c(o);
    auto* emitter = dynamic_cast<pollora::engine::Emitter*>(c.h.find("press_effect"));
    ASSERT_NE(emitter, nullptr);
    c.h.wait(500);
    EXPECT_EQ(c.node("btn_lucky").alpha < 1, !reduced) << reduced;

    c.tap("btn_lucky");
    // With reduced motion the six numbers are there before the clock moves; otherwise the pad
    // stays empty until the first pass at 200 ms.
    EXPECT_EQ(c.totoPicks().size(), reduced ? 6u : 0u) << reduced;
    c.h.wait(1300);
    EXPECT_EQ(c.totoPicks().size(), 6u);
    c.h.wait(17);
    EXPECT_EQ(emitter->particleCount() > 0, !reduced) << reduced;

    if (reduced) {
      c.tap("btn_4d");
      c.tap("btn_lucky");
      const FourDPad& pad = c.screen().fourDPad();
      for (int p = 1; p <= 4; ++p) EXPECT_TRUE(pad.picked(p, pad.currentPick(p))) << p;
      c.h.wait(17);
      // Each drawn digit stands in its slot already.
      for (int p = 1; p <= 4; ++p) EXPECT_TRUE(c.atSlot(c.digit(p, pad.currentPick(p) - 1))) << p;
      EXPECT_EQ(emitter->particleCount(), 0u);
    }
  }
}

}  // namespace
}  // namespace pollora::testing
