/*
 * Builds and fills the screen of the latest results: a TOTO, a 4D and a Sweep panel stacked from
 * the top of the content area, then a disclaimer. create makes the widgets and keeps pointers to
 * those whose text changes; fill, run once the screen has finished showing, writes the first draw
 * of each history into them, so create has to come first. Each build function takes its panel's
 * top and returns its bottom, from which the next is placed. fill also prepares the share text,
 * which the button in the TOTO panel hands to shareLatestToto.
 */
#include "app/screens/scr_home.h"

#include <algorithm>

#include "app/logic/draw_records.h"
#include "app/logic/share_text.h"
#include "build_settings.h"
#include "pollora/services/share.h"

namespace pollora {

using engine::Color;
using engine::Group;
using engine::Text;
using engine::platform::Platform;
using services::ShareItem;
using services::ShareReport;
using services::ShareService;

namespace {
constexpr float kPanelGap = 3;
// A plate's number keeps inside its 62-point plate, an amount inside its plate's column.
constexpr float kPlateText = 62 - 6;
// Bounds the amounts under the Sweep plates: 77 - 4 leaves each 73 points. The plates are placed
// by addPrizePlates, which is not given this value.
constexpr float kPlateSpacing = 77;
constexpr Color kBlue = Color::rgb(0, 70, 220);
constexpr Color kGreen = Color::rgb(0, 150, 60);
}  // namespace

// Android goes through the Social service, anything else through the Activity one, each with its
// own store address. When the service is not available, an alert takes the place of the share
// sheet.
void shareLatestToto(AppContext& ctx, const std::string& message, engine::Box anchor) {
  auto& svc = ctx.services;
  // The lambda is handed to the share service and may outlive this call, so it copies the platform
  // flag and takes a watch on ctx.life to guard its reference to ctx.
  auto log = [&ctx, w = ctx.life.watch(),
              android = svc.device.platform == Platform::Android](const ShareReport& r) {
    // Has to stay first: once the watch has expired, ctx must not be touched, not even to print.
    if (w.expired()) return;
    if (android)
      ctx.services.console.print("name(" + r.name + ") type(" + r.type + ") action(" + r.action +
                                 ") limitReached(" + (r.limitReached ? "true" : "false") + ")");
    else
      ctx.services.console.print("name(" + r.name + ") type(" + r.type + ") activity(" +
                                 r.activity + ") action(" + r.action + ")");
  };
  if (svc.device.platform == Platform::Android) {
    const std::string service(shareServiceName(ShareService::Social));
    if (svc.share.isAvailable(ShareService::Social)) {
      svc.share.show(ShareService::Social,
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
  // Availability is asked first, so the simulator alert shows only when the Activity service is
  // missing there.
  if (svc.share.isAvailable(ShareService::Activity)) {
    svc.share.show(ShareService::Activity,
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

// Sets toto_, balls_, group1_, shares_ and shareButton_, which fill uses without checking them.
float ScrHome::buildTotoPanel(float top) {
  const float w = panelWidth();
  const float height = 100;
  Group& panel = addPanel(view(), {.name = "toto_panel",
                                   .topLeft = {2, top},
                                   .width = w,
                                   .height = height,
                                   .border = colors::kRed});
  addLogo(panel, "logo/toto_logo_white.png", 50)
      .setSemantics(engine::Role::Heading, ctx.text(SpokenKey::Toto));
  toto_ = addDrawLine(ctx, panel, "toto", w);
  // Six red balls and the blue additional ball at the right end.
  const float blueX = w - 6 - 15;
  balls_ = addBallRow(ctx, panel, {.namePrefix = "toto_no", .firstX = blueX - 33 * 6, .y = 50});
  group1_ = &addText(panel, {.name = "toto_group1", .at = {6, 86}});
  // w / 2 is only a starting place: fill moves this text to just after the prize text once there
  // is a draw.
  shares_ = &addText(panel, {.name = "toto_shares", .color = colors::kRed, .at = {w / 2, 86}});
  auto& share =
      panel.add<engine::ImageButton>(ctx.fonts, "images/share.png", "images/share_ovr.png", 30, 30);
  share.name = "share_button";
  share.setSemantics(engine::Role::Button, ctx.text(SpokenKey::Share));
  // The button is placed by its centre, so 4 + 15 leaves a 4-point margin at the right and the
  // bottom: (297, 81) in a panel 316 wide.
  share.setPosition(w - 4 - 15, height - 4 - 15);
  // shareText_ is read at the release, not copied here, so what the last fill prepared is shared.
  share.onRelease = [this](engine::ImageButton& b) {
    shareLatestToto(ctx, shareText_, b.worldBounds());
  };
  shareButton_ = &share;
  return top + height;
}

// The 4D and Sweep panels: a logo, the draw line and three prize plates; they differ only in
// their height and where their logo, labels and plates stand.
Group& ScrHome::addPlatesPanel(float top, const PlatesPanel& layout, DrawLine& line,
                               std::array<PrizePlate, 3>& plates) {
  const float w = panelWidth();
  // A std::string, so that + joins and == compares the text and not the pointer.
  const std::string game = layout.game;
  Group& panel = addPanel(view(), {.name = game + "_panel",
                                   .topLeft = {2, top},
                                   .width = w,
                                   .height = layout.height,
                                   .border = layout.border});
  // Only "4d" gets the FourD heading; any other name is spoken as Sweep, so a further game would
  // need its own case.
  addLogo(panel, "logo/" + game + "_logo_white.png", layout.logoY)
      .setSemantics(engine::Role::Heading,
                    ctx.text(game == "4d" ? SpokenKey::FourD : SpokenKey::Sweep));
  line = addDrawLine(ctx, panel, game, w);
  // lastX is the centre of the rightmost plate: half of 62 points plus a margin of 4 from the
  // right, so 316 - 35 = 281 in a panel 316 wide.
  plates = addPrizePlates(ctx, panel,
                          {.namePrefix = game,
                           .lastX = w - 4 - 31,
                           .labelSize = layout.labelSize,
                           .labelY = layout.labelY,
                           .plateY = layout.plateY,
                           .numberSize = layout.numberSize});
  return panel;
}

float ScrHome::build4dPanel(float top) {
  constexpr PlatesPanel k4d{.game = "4d",
                            .border = kBlue,
                            .height = 90,
                            .logoY = 55,
                            .labelSize = 14,
                            .labelY = 37,
                            .plateY = 64,
                            .numberSize = 18};
  // The draw line and the plates reach the members through the references; the returned panel is
  // not needed, as nothing more is added to it.
  addPlatesPanel(top, k4d, fourD_, fourDPlates_);
  return top + k4d.height;
}

float ScrHome::buildSweepPanel(float top) {
  constexpr PlatesPanel kSweep{.game = "sweep",
                               .border = kGreen,
                               .height = 100,
                               .logoY = 56,
                               .labelSize = 12,
                               .labelY = 35,
                               .plateY = 59,
                               .numberSize = 12};
  Group& panel = addPlatesPanel(top, kSweep, sweep_, sweepPlates_);
  // Needs the plates in place: each amount is centred on its plate's x, 27 points below the
  // plates' y of 59.
  for (int i = 0; i < 3; ++i)
    sweepAmounts_[i] = &addText(panel, {.name = "sweep_amt" + std::to_string(i + 1),
                                        .at = {sweepPlates_[i].x, 86},
                                        .anchorX = 0.5f});
  return top + kSweep.height;
}

// Near the bottom of the content box, never over the panels; iPads have none.
void ScrHome::addDisclaimer(float panelsBottom) {
  // Compares the whole model text, so only a device that reports exactly "iPad" goes without.
  if (ctx.services.device.model == "iPad") return;
  // Made before it is placed, because its place depends on the height the text takes.
  auto& warrant = view().add<Text>(
      ctx.fonts, ctx.text(TextKey::Warrant),
      engine::TextStyle{ctx.font, 10, colors::kRed, engine::TextAlign::Left, width() - 4});
  warrant.name = "disclaimer";
  warrant.setAnchor(0, 0);
  const float bottom = contentArea().bottom - 4;
  // y grows downwards, so max picks the lower place. With a content bottom of 480 and a text 24
  // high, 480 - 4 - 24 = 452 is used as long as the panels end above that; if they ended at 460,
  // the text would start at 460.
  warrant.setPosition(2, std::max(panelsBottom, bottom - warrant.height));
}

void ScrHome::create(const engine::SceneParams&) {
  ctx.stage->background = colors::kCream;
  addTitleBand(
      {.banner = "button/banner_red.png", .title = ctx.text(TextKey::UpdatedLotteryResult)});
  // The gaps and heights add up to 3 + 100 + 3 + 90 + 3 + 100 + 3 = 302, so the disclaimer starts
  // at least 302 points below the content top.
  float y = content().top + kPanelGap;
  y = buildTotoPanel(y) + kPanelGap;
  y = build4dPanel(y) + kPanelGap;
  y = buildSweepPanel(y) + kPanelGap;
  addDisclaimer(y);
}

void ScrHome::show(engine::Phase phase, const engine::SceneParams&) {
  // Runs at every showing, so draws that came in since the last one appear.
  if (phase == engine::Phase::Did) fill();
}

// An empty history leaves its panel's texts as they were. Texts are fitted again after they are
// set, because the room they need changes with what they say.
void ScrHome::fill() {
  const float w = panelWidth();
  // In the lists, type2 is TOTO, type1 is 4D and type3 is Sweep.
  const RecordList& toto = *ctx.lists.draw_history_type2;
  if (toto.size() > 0) {
    const TotoDraw draw(toto.at(0));
    fillDrawLine(ctx, toto_, draw, w);
    for (size_t i = 0; i < balls_.size(); ++i) {
      balls_[i].number->setText(draw.number(i).text);
      // A number longer than any TOTO number still fits its ball.
      fitWidth(*balls_[i].number, balls_[i].image->width - 4);
    }
    group1_->setText(ctx.text(TextKey::Group1) + ":" + draw.group1Amount());
    shares_->setText(ctx.text(TextKey::NoOfWinningShares) + ":" + draw.group1Shares());
    // The shares text follows the prize text on the same line, clear of the share button.
    const float lineEnd = shareButton_->x - shareButton_->width / 2 - 4;
    // Keeps 80 points back for the shares text: 8 of gap and 72 of text. In a panel 316 wide the
    // line ends at 297 - 15 - 4 = 278, so the prize text may take 278 - 6 - 80 = 192.
    fitWidth(*group1_, lineEnd - group1_->x - 80);
    // width times xScale is the room really taken after fitting, so group1_ has to be fitted
    // before this.
    shares_->x = group1_->x + group1_->width * group1_->xScale + 8;
    fitWidth(*shares_, lineEnd - shares_->x);
  }
  // Runs for an empty list too, which clears a text left from an earlier draw.
  shareText_ = totoShareText(toto, ctx.lang);

  const RecordList& fourD = *ctx.lists.draw_history_type1;
  if (fourD.size() > 0) {
    const FourDDraw draw(fourD.at(0));
    fillDrawLine(ctx, fourD_, draw, w);
    for (size_t i = 0; i < 3; ++i) {
      fourDPlates_[i].number->setText(draw.prize(i));
      fitWidth(*fourDPlates_[i].number, kPlateText);
    }
  }

  const RecordList& sweep = *ctx.lists.draw_history_type3;
  if (sweep.size() > 0) {
    const SweepDraw draw(sweep.at(0));
    fillDrawLine(ctx, sweep_, draw, w);
    for (size_t i = 0; i < 3; ++i) {
      sweepPlates_[i].number->setText(draw.prize(i));
      fitWidth(*sweepPlates_[i].number, kPlateText);
      sweepAmounts_[i]->setText(draw.amount(i));
      fitWidth(*sweepAmounts_[i], kPlateSpacing - 4);
    }
  }
}

std::unique_ptr<engine::Scene> makeScrHome(AppContext& ctx) {
  return std::make_unique<ScrHome>(ctx);
}

}  // namespace pollora
