#pragma once
#include <array>
#include <optional>
#include <vector>

#include "app/logic/match_toto.h"
#include "app/logic/pad_picks.h"
#include "app/ui/screen.h"
#include "pollora/engine/widgets/emitter.h"

namespace pollora {

// A digit of the 4D pad: `id` is its button index k (the digit k - 1), `rowID` its position,
// (x1, y1) its home on the pad.
class DigitButton : public engine::ImageButton {
 public:
  using ImageButton::ImageButton;
  int rowID = 1;
  float x1 = 0, y1 = 0;
};

// The third tab: the TOTO and 4D pads, the lucky pick and the shake, the check and the save.
class ScrCheckingDraw : public Screen {
 public:
  using Screen::Screen;
  void create(const engine::SceneParams&) override;
  void destroy() override;

  // Moves the burst to (x, y), content points, and fires it on the next frame.
  void press_effect(float x, float y);

  Game chosenGame() const { return v_select_draw_type; }
  bool luckyReady() const { return luckyReady_; }
  bool reducedMotion() const {
    return ctx.services.device.motion == engine::platform::Motion::Reduced;
  }
  const FourDPad& fourDPad() const { return fourD_; }
  // The TOTO pad's numbers 1 to 45 and whether each is picked.
  const std::vector<LuckyNo>& totoNumbers() const { return luckyNo_; }
  // Where position p's picked digit stands, content points.
  engine::Vec2 slotPoint(int position) const;

 private:
  void buildLuckyButton(float centreY);
  void buildGameButtons(float centreY);
  void buildTotoPad(float top, float bottom);
  void buildActionButtons();
  void setUpBurst();
  void buildFourDPad(float top, float bottom);
  engine::ImageButton& addActionButton(const char* name, const std::string& stem, SpokenKey label,
                                       float y);

  void chooseGame(Game game);
  void resetPads();
  void pressToto(int number);
  void setToto(int number, bool picked, float alpha);
  std::array<bool, kTotoNumbers> totoPicked() const;
  void fly(const std::vector<DigitFlight>& flights);
  void check();
  void save();

  void luckyReleased();
  void shake();
  void startLuckyPick(Game game);
  void totoLuckyPass();
  void drawPosition(int position);
  // A pick that is under way stops where it is: its pending passes and draws are dropped.
  void settleLuckyPick();

  Game v_select_draw_type = Game::Toto;
  std::array<int, 4> v_4d_lucky_no{};
  FourDPad fourD_;
  bool luckyReady_ = true;
  std::vector<LuckyNo> luckyNo_;

  std::array<engine::ImageButton*, kTotoNumbers> totoButtons_{};
  std::array<std::array<DigitButton*, kDigitButtons>, kPositions> digits_{};
  engine::ImageButton* btnToto_ = nullptr;
  engine::ImageButton* btn4d_ = nullptr;
  engine::Emitter* emitter_ = nullptr;
  // The stage's layers the pads are put into; what this screen puts there goes with it.
  engine::Group* totoPad_ = nullptr;
  engine::Group* fourDPad_ = nullptr;
  // The screen's listeners, and the timers of lucky picks apart so that they can be dropped
  // alone; both end when the screen is left.
  std::optional<engine::Lifetime> live_;
  std::optional<engine::Lifetime> luckyTimers_;
};

}  // namespace pollora
