/*
 * Lays out three stacked panels for TOTO, 4D and Sweep and shares the TOTO draw as text. create
 * builds the panels with labels alone and keeps pointers to the texts that change; fill, run from
 * show, writes the first record of each list into them, so create has to run first. fill also
 * composes shareText_, which the share button hands to shareLatestToto when pressed. Positions
 * inside a panel count from its top left corner, and each build function returns the panel's
 * bottom edge, from which the next one is placed.
 */
#include "app/scr_home.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/translations.h"
#include "build_settings.h"

namespace pollora {

using engine::Color;
using engine::Group;
using engine::Text;
using engine::TextStyle;
using engine::platform::ShareItem;
using engine::platform::ShareReport;

namespace {
const Color kCream = Color::rgb(255, 248, 220);
const Color kBlack = Color::rgb(0, 0, 0);
const Color kWhite = Color::rgb(255, 255, 255);
const Color kRed = Color::rgb(220, 0, 0);
constexpr float kPanelGap = 3;
constexpr float kPlateSpacing = 77;

// Long values (a wordy date format, a big amount) shrink to their space instead of running out
// of the panel.
void fitWidth(Text& t, float maxWidth) {
  // A text 200 wide with 150 to spare gets scale 0.75. One that fits gets 1, which also undoes the
  // shrinking left by an earlier, longer value, since the same texts are refilled at later shows.
  // The width test against zero keeps the division valid for an empty text.
  const float scale = t.width > maxWidth && t.width > 0 ? maxWidth / t.width : 1.0f;
  t.xScale = t.yScale = scale;
}

// Both arrays run from the left plate to the right one and share their index with plateX, so the
// order here decides which prize stands where.
const char* const kPrizeKeys[3] = {"1st Prize", "2nd Prize", "3rd Prize"};
const char* const kPlates[3] = {"images/orange_bg.png", "images/yellow_bg.png",
                                "images/purple_bg.png"};
}  // namespace

std::string totoShareText(const RecordList& totoDraws, const std::string& lang) {
  // Element 0 is read below, so an empty list has to leave here.
  if (totoDraws.size() == 0) return "";
  const auto draw = totoDraws.at(0);
  std::string text = translate("Draw Number:", lang) + displayText(draw, "draw_no") + " " +
                     translate("Draw Date:", lang) + displayText(draw, "draw_date") + " ";
  for (int i = 1; i <= 6; ++i) text += displayText(draw, "no" + std::to_string(i)) + "+";
  // The additional number is named in English in every language.
  text += "+ (Additional Number: " + displayText(draw, "no7") + ")";
  return text;
}

void shareLatestToto(AppState& s, const std::string& message, engine::Box anchor) {
  auto& svc = s.services;
  // The report may come after the app state has gone. The callback therefore holds a watch on
  // s.life and returns before touching s once that has expired.
  auto log = [&s, w = s.life.watch(),
              android = svc.device.platformName == "android"](const ShareReport& r) {
    if (w.expired()) return;
    if (android)
      s.services.console.print("name(" + r.name + ") type(" + r.type + ") action(" + r.action +
                               ") limitReached(" + (r.limitReached ? "true" : "false") + ")");
    else
      s.services.console.print("name(" + r.name + ") type(" + r.type + ") activity(" + r.activity +
                               ") action(" + r.action + ")");
  };
  if (svc.device.platformName == "android") {
    const std::string service = "share";
    if (svc.share.isAvailable(service)) {
      svc.share.show(service,
                     {{ShareItem::Kind::Text, message},
                      {ShareItem::Kind::Image, "Icon.png"},
                      {ShareItem::Kind::Url, settings::kAndroidStoreUrl}},
                     anchor, log);
    } else {
      svc.alerts.show("Cannot send " + service + " message.",
                      "Please setup your " + service +
                          " account or check your network connection (on android this means "
                          "that the package/app (ie Twitter) is not installed on the device)",
                      {"OK"}, nullptr);
    }
    return;
  }
  // Availability is asked before the simulator flag, so a simulator that does offer the service
  // still shares. The flag only chooses which alert explains a missing service.
  if (svc.share.isAvailable("activity")) {
    svc.share.show("activity",
                   {{ShareItem::Kind::Image, "Icon.png"},
                    {ShareItem::Kind::Text, message},
                    {ShareItem::Kind::Url, settings::kIosStoreUrl}},
                   anchor, log);
  } else if (svc.device.simulator) {
    svc.alerts.show("Build for device",
                    "Sharing needs a build for a device: the simulator has no share sheet.", {"OK"},
                    nullptr);
  } else {
    svc.alerts.show("Error", "Can't display the view controller. Are you running iOS 7 or later?",
                    {"OK"}, nullptr);
  }
}

Text& ScrHome::addText(Group& parent, const std::string& name, float size, Color color, float x,
                       float y, float anchorX, bool bold) {
  auto& t = parent.add<Text>(s_.fonts, "",
                             TextStyle{bold ? s_.myapp.fontBold : s_.myapp.font, size, color});
  t.name = name;
  // The vertical anchor is the middle, so y is the centre of the line and texts of different sizes
  // in one row stay level.
  t.setAnchor(anchorX, 0.5f);
  t.setPosition(x, y);
  return t;
}

namespace {
Group& addPanel(AppState& s, Group& view, const std::string& name, float top, float height,
                Color border) {
  auto& panel = view.add<Group>();
  panel.name = name;
  // The group starts 2 from the left and the frame is W - 4 wide, which leaves 2 free on both
  // sides. The frame is anchored at its top left corner so that it covers the group's coordinates
  // from (0, 0).
  panel.setPosition(2, top);
  auto& frame = panel.add<engine::Rect>(s.metrics.W - 4, height, 4);
  frame.setAnchor(0, 0);
  frame.fill = Color::rgb(255, 255, 255);
  frame.stroke = border;
  frame.strokeWidth = 2;
  return panel;
}

void addLogo(Group& panel, const std::string& path, float centreY) {
  auto& logo = panel.add<engine::Image>(path, 70, 50);
  // The image is 70 wide and placed by its centre, so its left edge is 4 inside the panel.
  logo.setPosition(4 + 35, centreY);
}
}  // namespace

float ScrHome::buildTotoPanel(float top) {
  const float w = s_.metrics.W - 4;
  Group& panel = addPanel(s_, view(), "toto_panel", top, 100, kRed);
  addLogo(panel, "logo/toto_logo_white.png", 50);
  toto_.drawNo = &addText(panel, "toto_draw_no", 12, kBlack, 6, 13);
  toto_.drawDate = &addText(panel, "toto_draw_date", 12, kRed, w / 2, 13);
  // Six red balls, 33 apart, and the blue additional ball at the right end.
  const float blueX = w - 6 - 15;
  for (int i = 0; i < 7; ++i) {
    // With W = 320, w is 316 and blueX 295: the red balls stand at 97, 130 and so on up to 262,
    // and the additional one ends 6 short of the panel's edge.
    const float x = i < 6 ? blueX - 33 * (6 - i) : blueX;
    auto& ball = panel.add<engine::Image>(
        i < 6 ? "images/red_circle.png" : "images/blue_circle.png", 30, 30);
    ball.setPosition(x, 50);
    // The number is added after its ball so that it is drawn on top of it.
    balls_[i] = &addText(panel, "toto_no" + std::to_string(i + 1), 18, kBlack, x, 50, 0.5f);
  }
  group1_ = &addText(panel, "toto_group1", 12, kBlack, 6, 86);
  shares_ = &addText(panel, "toto_shares", 12, kRed, w / 2, 86);
  auto& share =
      panel.add<engine::ImageButton>(s_.fonts, "images/share.png", "images/share_ovr.png", 30, 30);
  share.name = "share_button";
  share.setPosition(w - 4 - 15, 100 - 4 - 15);
  // shareText_ is read at the press, not when the button is built, so the message is the one fill
  // composed last. The button's bounds serve as the anchor of the share sheet.
  share.onRelease = [this](engine::ImageButton& b) {
    shareLatestToto(s_, shareText_, b.worldBounds());
  };
  shareButton_ = &share;
  return top + 100;
}

// The 4D and Sweep panels: logo, draw line and three prize plates with their labels above.
Group& ScrHome::buildPrizePanel(const PrizePanelLook& look, float top, DrawTexts& texts,
                                Text* (&prizes)[3]) {
  // The caller's texts and prizes are filled in by reference, which lets 4D and Sweep share this
  // layout while keeping their own pointers. The name in the look prefixes the object names, so
  // those of the two panels stay distinct.
  const float w = s_.metrics.W - 4;
  const std::string prefix = look.name;
  Group& panel = addPanel(s_, view(), prefix + "_panel", top, look.height, look.border);
  addLogo(panel, look.logo, look.logoY);
  texts.drawNo = &addText(panel, prefix + "_draw_no", 12, kBlack, 6, 13);
  texts.drawDate = &addText(panel, prefix + "_draw_date", 12, kRed, w / 2, 13);
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const float x = plateX(i);
    addText(panel, prefix + "_label" + n, look.labelSize, kBlack, x, look.labelY, 0.5f)
        .setText(s_.text(kPrizeKeys[i]));
    panel.add<engine::Image>(kPlates[i], 62, 29).setPosition(x, look.plateY);
    prizes[i] =
        &addText(panel, prefix + "_prize" + n, look.numberSize, kWhite, x, look.plateY, 0.5f);
  }
  return panel;
}

float ScrHome::plateX(int i) const {
  const float w = s_.metrics.W - 4;
  // Counted back from the right: the last plate is 62 wide and ends 4 inside the panel. With W =
  // 320 the centres are 127, 204 and 281.
  return w - 4 - 31 - kPlateSpacing * static_cast<float>(2 - i);
}

float ScrHome::build4dPanel(float top) {
  // The values are positional: after the logo come logoY, labelSize, labelY, plateY and
  // numberSize. Reordering the fields of PrizePanelLook would silently move or resize things here
  // and in buildSweepPanel.
  const PrizePanelLook look{"4d", 90, Color::rgb(0, 70, 220), "logo/4d_logo_white.png", 55, 14, 37,
                            64,   18};
  buildPrizePanel(look, top, fourD_, fourDPrizes_);
  return top + look.height;
}

float ScrHome::buildSweepPanel(float top) {
  const PrizePanelLook look{
      "sweep", 100, Color::rgb(0, 150, 60), "logo/sweep_logo_white.png", 56, 12, 35, 59, 12};
  // The amounts exist only for Sweep, so they are added here, under the plates and on the same
  // centres. Its panel is 10 taller than that of 4D to hold them.
  Group& panel = buildPrizePanel(look, top, sweep_, sweepPrizes_);
  for (int i = 0; i < 3; ++i)
    sweepAmounts_[i] =
        &addText(panel, "sweep_amt" + std::to_string(i + 1), 12, kBlack, plateX(i), 86, 0.5f);
  return top + look.height;
}

void ScrHome::create(const engine::SceneParams&) {
  s_.stage->background = kCream;
  const float W = s_.metrics.W;
  const float band = s_.metrics.diffHeight;

  auto& banner = view().add<engine::Image>("button/banner_red.png", W, 40);
  banner.setPosition(W / 2, band);
  auto& title = addText(view(), "title", 16, kWhite, W / 2, band, 0.5f);
  title.setText(s_.text("updated lottery result"));

  // The banner is 40 high and centred on band, so it ends at band + 20. The panels then take 100,
  // 90 and 100 with a gap of 3 after each, which leaves y at band + 322.
  float y = band + 20 + kPanelGap;
  y = buildTotoPanel(y) + kPanelGap;
  y = build4dPanel(y) + kPanelGap;
  y = buildSweepPanel(y) + kPanelGap;

  if (s_.services.device.model != "iPad") {
    auto& warrant =
        view().add<Text>(s_.fonts, s_.text("warrant"),
                         TextStyle{s_.myapp.font, 10, kRed, engine::TextAlign::Left, W - 4});
    warrant.name = "disclaimer";
    warrant.setAnchor(0, 0);
    // Near the bottom of the content area, above the tab bar, never over the panels.
    const float bottom = std::min(s_.metrics.H, s_.metrics.H - 50 + s_.metrics.oy) - 4;
    // With H = 480 and oy = 0, bottom is 426, so a text 24 high starts at 402. If the panels reach
    // further down than that, y wins and the text starts below them.
    warrant.setPosition(2, std::max(y, bottom - warrant.height));
  }

  // Until fill finds a draw for a game, its panel shows these bare labels.
  for (DrawTexts* d : {&toto_, &fourD_, &sweep_}) {
    d->drawNo->setText(s_.text("Draw Number:"));
    d->drawDate->setText(s_.text("Draw Date:"));
  }
}

void ScrHome::show(engine::Phase phase, const engine::SceneParams&) {
  // The Will phase stops here. The texts are filled in the later phase, and again at every further
  // show, so lists replaced in the meantime are picked up.
  if (phase == engine::Phase::Will) {
    s_.composer->removeHidden();
    return;
  }
  fill();
}

void ScrHome::fill() {
  const std::string number = s_.text("Draw Number:");
  const std::string date = s_.text("Draw Date:");
  const float half = (s_.metrics.W - 4) / 2;
  auto fillDraw = [&](DrawTexts& t, simdjson::dom::object draw) {
    t.drawNo->setText(number + displayText(draw, "draw_no"));
    t.drawDate->setText(date + displayText(draw, "draw_date"));
    // The number starts at x = 6 and must stop 4 before the middle, where the date starts. With W
    // = 320, half is 158, leaving 148 for the number and 154 for the date.
    fitWidth(*t.drawNo, half - t.drawNo->x - 4);
    fitWidth(*t.drawDate, half - 4);
  };

  const RecordList& toto = *s_.tables.draw_history_type2;
  // An empty list leaves the panel's texts as they are; the same holds for the other two games.
  if (toto.size() > 0) {
    const auto draw = toto.at(0);
    fillDraw(toto_, draw);
    for (int i = 0; i < 7; ++i) balls_[i]->setText(displayText(draw, "no" + std::to_string(i + 1)));
    group1_->setText(s_.text("Group 1") + ":$" + displayText(draw, "pz_gp1_amt"));
    shares_->setText(s_.text("No. of Winning Shares") + ":" + displayText(draw, "pz_gp1_unit"));
    // The shares text follows the prize text on the same line, clear of the share button.
    const float lineEnd = shareButton_->x - shareButton_->width / 2 - 4;
    // The order matters: the prize is scaled first, because the shares text starts at its scaled
    // end. Holding back 80 leaves the shares at least 72 after the gap of 8. With W = 320, lineEnd
    // is 278, so a long prize is held to 192 and the shares start at 206.
    fitWidth(*group1_, lineEnd - group1_->x - 80);
    shares_->x = group1_->x + group1_->width * group1_->xScale + 8;
    fitWidth(*shares_, lineEnd - shares_->x);
  }
  // Outside the branch above on purpose: when the list is empty the message is cleared too,
  // instead of keeping that of an earlier draw.
  shareText_ = totoShareText(toto, s_.lang);

  const RecordList& fourD = *s_.tables.draw_history_type1;
  if (fourD.size() > 0) {
    const auto draw = fourD.at(0);
    fillDraw(fourD_, draw);
    for (int i = 0; i < 3; ++i)
      fourDPrizes_[i]->setText(displayText(draw, "prize" + std::to_string(i + 1)));
  }

  const RecordList& sweep = *s_.tables.draw_history_type3;
  if (sweep.size() > 0) {
    const auto draw = sweep.at(0);
    fillDraw(sweep_, draw);
    for (int i = 0; i < 3; ++i) {
      sweepPrizes_[i]->setText(displayText(draw, "prize" + std::to_string(i + 1)));
      sweepAmounts_[i]->setText("$" + displayText(draw, "prize_amt" + std::to_string(i + 1)));
    }
  }
}

}  // namespace pollora
