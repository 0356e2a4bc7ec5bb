#include "app/screens/scr_checking_draw.h"

#include <algorithm>

#include "app/logic/data_files.h"
#include "app/logic/favourite_record.h"
#include "app/logic/stored_files.h"
#include "app/ui/check_overlay.h"
#include "app/ui/favourites_writer.h"

namespace pollora {

using engine::Color;
using engine::ImageButton;
using engine::Tween;

namespace {
constexpr float kBall = 30;
constexpr float kBandHeight = 40;    // the lucky button and the panel strip
constexpr float kColumnPitch = 35;   // five balls a line
constexpr float kMinLinePitch = 31;  // balls never touch
constexpr float kMaxLinePitch = 42;  // on tall screens the pads spread, up to this
constexpr float kSlotPitch = 30;     // the four slots
constexpr float kSlotsFromRight = 120;
constexpr float kSlotsFromBottom = 90;
constexpr float kActionSize = 50;
constexpr float kActionSpacing = 60;  // reset above, save below the check button
constexpr double kTotoPassMs = 200;
constexpr std::array<double, kPositions> kDrawAtMs = {200, 500, 800, 1100};
constexpr std::array<const char*, kPositions> kDigitBalls = {
    "images/red_circle.png", "images/yellow_circle.png", "images/green_circle.png",
    "images/blue_circle.png"};
constexpr Color kSlotFill = Color::rgb(255, 255, 255, 160);
constexpr Color kSlotStroke = Color::rgb(150, 130, 90);

// The number on a pad button: 14 points, bold.
engine::TextStyle ballLabel(const AppContext& ctx, Color color) {
  engine::TextStyle style{ctx.fontBold, 14, color};
  style.weight = engine::FontWeight::Bold;
  return style;
}
}  // namespace

engine::Vec2 ScrCheckingDraw::slotPoint(int position) const {
  const ScreenMetrics& m = ctx.metrics;
  return {m.W - kSlotsFromRight + kSlotPitch * static_cast<float>(position - 1),
          m.H - kSlotsFromBottom};
}

void ScrCheckingDraw::create(const engine::SceneParams&) {
  live_.emplace();
  luckyTimers_.emplace();
  totoPad_ = ctx.stage->layer(kTotoPadLayer);
  fourDPad_ = ctx.stage->layer(kFourDPadLayer);
  const ScreenMetrics& m = ctx.metrics;
  // The lucky button stands where other screens have their title band, the game buttons on
  // the strip below it, and the pads fill the rest down to the tab bar.
  const float luckyY = m.titleY;
  const float stripY = luckyY + kBandHeight;
  const float padTop = stripY + kBandHeight / 2 + 4;
  const float padBottom = contentArea().bottom - 4;

  buildLuckyButton(luckyY);
  buildGameButtons(stripY);
  buildTotoPad(padTop, padBottom);
  buildActionButtons();
  setUpBurst();
  buildFourDPad(padTop, padBottom);
  totoPad_->isVisible = true;
  fourDPad_->isVisible = false;

  ctx.runtime.onAccelerometer(
      [this](const engine::AccelerometerEvent& e) {
        if (e.isShake) shake();
      },
      live_->watch());
}

void ScrCheckingDraw::buildLuckyButton(float centreY) {
  const std::string& lang = languageCode(ctx.lang);
  auto& lucky =
      view().add<ImageButton>(ctx.fonts, "button/btn_lucky_" + lang + ".png",
                              "button/btn_lucky_ovr_" + lang + ".png", width(), kBandHeight);
  lucky.name = "btn_lucky";
  lucky.setSemantics(engine::Role::Button, ctx.text(SpokenKey::LuckyPick));
  lucky.setPosition(width() / 2, centreY);
  lucky.onRelease = [this](ImageButton&) { luckyReleased(); };
  if (reducedMotion()) return;
  // Blinks for as long as the button lives; the blinking changes nothing it does.
  Tween blink;
  blink.alpha = 0.01f;
  blink.ms = 1000;
  blink.iterations = 0;
  blink.yoyo = true;
  ctx.runtime.to(lucky, std::move(blink));
}

void ScrCheckingDraw::buildGameButtons(float centreY) {
  view()
      .add<engine::Image>("images/panel.png", width(), kBandHeight)
      .setPosition(width() / 2, centreY);
  auto add = [&](const char* name, const char* image, float x, float alpha, Game game) {
    auto& b = view().add<ImageButton>(ctx.fonts, image, image, 100, 35);
    b.name = name;
    b.setPosition(x, centreY);
    b.alpha = alpha;
    b.setSemantics(engine::Role::Tab,
                   ctx.text(game == Game::Toto ? SpokenKey::Toto : SpokenKey::FourD),
                   game == Game::Toto ? engine::AccessState::Selected : engine::AccessState::None);
    b.onRelease = [this, game](ImageButton&) { chooseGame(game); };
    return &b;
  };
  btnToto_ = add("btn_toto", "button/btn_toto.png", width() / 2 - 55, 1, Game::Toto);
  btn4d_ = add("btn_4d", "button/btn_4d.png", width() / 2 + 55, 0.7f, Game::FourD);
}

// The pads keep left of the slots and the action buttons: their five columns are centred in
// the width left of the slots.
static float firstColumnX(const ScreenMetrics& m) {
  const float freeWidth = m.W - kSlotsFromRight - kBall / 2;
  return freeWidth / 2 - 2 * kColumnPitch;
}

void ScrCheckingDraw::buildTotoPad(float top, float bottom) {
  luckyNo_.assign(kTotoNumbers, {});
  const float x0 = firstColumnX(ctx.metrics);
  const float pitch = std::clamp((bottom - top - kBall) / 8, kMinLinePitch, kMaxLinePitch);
  const engine::TextStyle label = ballLabel(ctx, colors::kWhite);
  for (int n = 1; n <= kTotoNumbers; ++n) {
    const int line = (n - 1) / 5, column = (n - 1) % 5;
    // The cream behind each ball: the lucky pick's stars, drawn beneath the pad, then never
    // show through a dimmed ball and its number stays as readable as without them.
    auto& behind = addTo<engine::Rect>(*totoPad_, kBall, kBall, kBall / 2);
    behind.fill = colors::kCream;
    behind.setPosition(x0 + kColumnPitch * static_cast<float>(column),
                       top + kBall / 2 + pitch * static_cast<float>(line));
    auto& b = addTo<ImageButton>(*totoPad_, ctx.fonts, "images/red_circle.png",
                                 "images/red_circle.png", kBall, kBall);
    b.name = "toto_" + std::to_string(n);
    b.id = n;
    b.setLabel(std::to_string(n), label);
    b.setPosition(x0 + kColumnPitch * static_cast<float>(column),
                  top + kBall / 2 + pitch * static_cast<float>(line));
    b.alpha = kIdleAlpha;
    b.setSemantics(engine::Role::Toggle);
    b.onPress = [this, n](ImageButton&) { pressToto(n); };
    totoButtons_[static_cast<size_t>(n - 1)] = &b;
    luckyNo_[static_cast<size_t>(n - 1)] = {n, false};
  }
}

ImageButton& ScrCheckingDraw::addActionButton(const char* name, const std::string& stem,
                                              SpokenKey label, float y) {
  const std::string& lang = languageCode(ctx.lang);
  auto& b =
      view().add<ImageButton>(ctx.fonts, "button/" + stem + "_" + lang + ".png",
                              "button/" + stem + "_ovr_" + lang + ".png", kActionSize, kActionSize);
  b.name = name;
  b.setPosition(width() - kActionSize / 2, y);
  b.setSemantics(engine::Role::Button, ctx.text(label));
  return b;
}

void ScrCheckingDraw::buildActionButtons() {
  const float checkY = ctx.metrics.H / 2;
  addActionButton("btn_rest", "btn_reset", SpokenKey::Reset, checkY - kActionSpacing).onRelease =
      [this](ImageButton&) { resetPads(); };
  addActionButton("btn_check", "btn_check", SpokenKey::Check, checkY).onRelease =
      [this](ImageButton&) { check(); };
  addActionButton("btn_save", "btn_save", SpokenKey::Save, checkY + kActionSpacing).onRelease =
      [this](ImageButton&) { save(); };
}

void ScrCheckingDraw::setUpBurst() {
  const ScreenMetrics& m = ctx.metrics;
  engine::ParticleType stars;
  stars.image = "images/colored_stars.png";
  // Laid over what is beneath, not added: added light on the cream background turns every
  // coloured star white.
  stars.blend = engine::BlendMode::Normal;
  const engine::Box screen{-m.ox, -m.oy, m.visibleWidth, m.visibleHeight};
  auto emitter = std::make_unique<engine::Emitter>(ctx.runtime, screen, ctx.rng, stars);
  emitter->name = "press_effect";
  emitter->setPosition(m.W / 2, m.H / 2);
  // Beneath the pads: the stars fill the screen around the numbers they mark and never cover
  // the numbers themselves.
  engine::Group& root = ctx.stage->root();
  const auto children = root.children();
  const auto at = std::find(children.begin(), children.end(), totoPad_);
  const size_t index = at == children.end() ? children.size() : size_t(at - children.begin());
  emitter_ = &static_cast<engine::Emitter&>(insertInto(root, index, std::move(emitter)));
}

void ScrCheckingDraw::buildFourDPad(float top, float bottom) {
  // The slots first, so that the digits standing in them are drawn over them.
  for (int p = 1; p <= kPositions; ++p) {
    auto& slot = addTo<engine::Rect>(*fourDPad_, kBall - 2, kBall - 2, 6);
    slot.name = "slot" + std::to_string(p);
    slot.fill = kSlotFill;
    slot.stroke = kSlotStroke;
    slot.strokeWidth = 1;
    const engine::Vec2 at = slotPoint(p);
    slot.setPosition(at.x, at.y);
  }
  const float x0 = firstColumnX(ctx.metrics);
  // Four blocks of two lines, a little apart: 8 lines and 3 gaps of 0.4 lines.
  const float pitch = std::clamp((bottom - top - kBall) / 8.2f, kMinLinePitch, kMaxLinePitch);
  const float blockPitch = 2.4f * pitch;
  for (int p = 1; p <= kPositions; ++p) {
    const engine::TextStyle label = ballLabel(ctx, p == 2 ? colors::kBlack : colors::kWhite);
    for (int k = 1; k <= kDigitButtons; ++k) {
      const int line = (k - 1) / 5, column = (k - 1) % 5;
      const char* ball = kDigitBalls[static_cast<size_t>(p - 1)];
      auto& b = addTo<DigitButton>(*fourDPad_, ctx.fonts, ball, ball, kBall, kBall);
      b.name = "digit_" + std::to_string(p) + "_" + std::to_string(k - 1);
      b.id = k;
      b.rowID = p;
      b.x1 = x0 + kColumnPitch * static_cast<float>(column);
      b.y1 = top + kBall / 2 + blockPitch * static_cast<float>(p - 1) +
             pitch * static_cast<float>(line);
      b.setPosition(b.x1, b.y1);
      b.setLabel(std::to_string(k - 1), label);
      b.alpha = kIdleAlpha;
      b.onPress = [this, p, k](ImageButton&) { fly(fourD_.press(p, k)); };
      digits_[static_cast<size_t>(p - 1)][static_cast<size_t>(k - 1)] = &b;
    }
  }
}

void ScrCheckingDraw::chooseGame(Game game) {
  v_select_draw_type = game;
  resetPads();
  btnToto_->alpha = game == Game::Toto ? 1 : 0.5f;
  btn4d_->alpha = game == Game::FourD ? 1 : 0.5f;
  const auto chosen = [game](Game g) {
    return g == game ? engine::AccessState::Selected : engine::AccessState::None;
  };
  btnToto_->setAccessState(chosen(Game::Toto));
  btn4d_->setAccessState(chosen(Game::FourD));
  totoPad_->isVisible = game == Game::Toto;
  fourDPad_->isVisible = game == Game::FourD;
  ctx.runtime.markActivity();
}

void ScrCheckingDraw::setToto(int number, bool picked, float alpha) {
  const auto i = static_cast<size_t>(number - 1);
  luckyNo_[i].enabled = picked;
  totoButtons_[i]->alpha = alpha;
  totoButtons_[i]->setAccessState(picked ? engine::AccessState::Pressed
                                         : engine::AccessState::None);
}

void ScrCheckingDraw::resetPads() {
  for (int n = 1; n <= kTotoNumbers; ++n) setToto(n, false, kIdleAlpha);
  fly(fourD_.reset());
  ctx.runtime.markActivity();
}

void ScrCheckingDraw::pressToto(int number) {
  fourD_.markUsed();
  const bool picked = !luckyNo_[static_cast<size_t>(number - 1)].enabled;
  setToto(number, picked, picked ? kPickedAlpha : kUnpickedAlpha);
  ctx.runtime.markActivity();
}

std::array<bool, kTotoNumbers> ScrCheckingDraw::totoPicked() const {
  std::array<bool, kTotoNumbers> picked{};
  for (size_t i = 0; i < picked.size(); ++i) picked[i] = luckyNo_[i].enabled;
  return picked;
}

void ScrCheckingDraw::fly(const std::vector<DigitFlight>& flights) {
  for (const DigitFlight& f : flights) {
    DigitButton& b =
        *digits_[static_cast<size_t>(f.position - 1)][static_cast<size_t>(f.button - 1)];
    const engine::Vec2 to =
        f.place == Place::Home ? engine::Vec2{b.x1, b.y1} : slotPoint(f.position);
    // A digit on its way to a slot passes over the others, and shows as picked from the moment
    // it is picked, not only when it lands.
    if (f.place == Place::Slot) {
      fourDPad_->toFront(&b);
      b.alpha = f.alpha;
    }
    Tween t;
    t.alpha = f.alpha;
    t.x = to.x;
    t.y = to.y;
    t.ms = reducedMotion() ? 0 : f.ms;
    ctx.runtime.to(b, std::move(t));
  }
}

void ScrCheckingDraw::check() {
  const auto digits = fourD_.validDigits();
  if (v_select_draw_type == Game::Toto && totoValid(totoPicked())) {
    settleLuckyPick();
    openCheck(ctx, "check_toto_draw", CheckArgs{.picks = totoPicks(luckyNo_)});
  } else if (v_select_draw_type == Game::FourD && digits) {
    v_4d_lucky_no = *digits;
    settleLuckyPick();
    openCheck(ctx, "check_4d_draw", CheckArgs{.number = fourDNumberText(v_4d_lucky_no)});
  } else {
    ctx.ShowAlert(ctx.text(TextKey::PleaseSelectTheNumberAgain));
  }
}

void ScrCheckingDraw::save() {
  std::optional<FavouritePick> pick;
  if (v_select_draw_type == Game::Toto) {
    if (const auto six = totoFavouriteNumbers(totoPicked())) pick = TotoFavourite{*six};
  } else if (const auto digits = fourD_.validDigits()) {
    v_4d_lucky_no = *digits;
    pick = FourDFavourite{fourDNumberText(*digits)};
  }
  if (pick) {
    addFavourite(ctx.lists.favourite_draw, *pick);
    ++ctx.lists.favourites_edits;
    // The record stays in the list for the run even when the file cannot be written; the user
    // is told once the write is over, and kept, whether it was stored.
    AppContext* app = &ctx;
    writeFavourites(ctx, *pick, [app](FavouritesWritten written) {
      app->ShowAlert(written.stored() ? app->text(TextKey::MyFavoriteNumberSaved)
                                      : app->text(FaultKey::FavouriteNotSaved));
    });
  }
  resetPads();
}

void ScrCheckingDraw::luckyReleased() {
  if (!luckyReady_) return;
  resetPads();
  luckyReady_ = false;
  startLuckyPick(v_select_draw_type);
}

// Shakes act on the pad in sight: while a check overlay covers it they are ignored, so the
// overlay keeps showing the pick that was checked.
void ScrCheckingDraw::shake() {
  if (ctx.composer->overlay()) return;
  resetPads();
  ctx.services.haptics.vibrate();
  startLuckyPick(v_select_draw_type);
}

void ScrCheckingDraw::startLuckyPick(Game game) {
  // With less motion asked for, the pick is shown at once: no passes, no stars.
  if (reducedMotion()) {
    if (game == Game::Toto) {
      totoLuckyPass();
      return;
    }
    fly(fourD_.startLucky());
    for (int p = 1; p <= kPositions; ++p) drawPosition(p);
    return;
  }
  const engine::Watch owner = luckyTimers_->watch();
  if (game == Game::Toto) {
    for (int i = 1; i <= 6; ++i)
      ctx.runtime.after(
          kTotoPassMs * i, [this] { totoLuckyPass(); }, owner);
    return;
  }
  fly(fourD_.startLucky());
  for (int p = 1; p <= kPositions; ++p)
    ctx.runtime.after(
        kDrawAtMs[static_cast<size_t>(p - 1)], [this, p] { drawPosition(p); }, owner);
}

// A pass or draw for the pad not in sight (the other game was chosen meanwhile) fills it
// without bursts: stars would mark numbers that cannot be seen.
void ScrCheckingDraw::totoLuckyPass() {
  for (int n = 1; n <= kTotoNumbers; ++n) setToto(n, false, kUnpickedAlpha);
  const std::vector<int> order = shuffled(kTotoNumbers, ctx.rng);
  for (size_t i = 0; i < 6; ++i) {
    setToto(order[i], true, kPickedAlpha);
    const ImageButton& b = *totoButtons_[static_cast<size_t>(order[i] - 1)];
    if (totoPad_->isVisible) press_effect(b.x, b.y);
  }
  luckyReady_ = true;
  ctx.runtime.markActivity();
}

void ScrCheckingDraw::drawPosition(int position) {
  const int k = shuffled(kDigitButtons, ctx.rng).front();
  const DigitButton& b = *digits_[static_cast<size_t>(position - 1)][static_cast<size_t>(k - 1)];
  if (fourDPad_->isVisible) press_effect(b.x1, b.y1);
  fly(fourD_.draw(position, k, position == 1 ? kToSlotMs : kLuckyToSlotMs));
  if (position == kPositions) luckyReady_ = true;
}

void ScrCheckingDraw::settleLuckyPick() {
  luckyTimers_.emplace();
  luckyReady_ = true;
  if (emitter_) emitter_->clear();
}

void ScrCheckingDraw::press_effect(float x, float y) {
  if (emitter_ && !reducedMotion()) emitter_->burst(x, y);
}

// Nothing of the screen may act once it is left: its listeners and lucky timers end here; its
// pads' contents and the burst are taken out of the stage's layers with it.
void ScrCheckingDraw::destroy() {
  live_.reset();
  luckyTimers_.reset();
  emitter_ = nullptr;
}

std::unique_ptr<engine::Scene> makeScrCheckingDraw(AppContext& ctx) {
  return std::make_unique<ScrCheckingDraw>(ctx);
}

}  // namespace pollora
