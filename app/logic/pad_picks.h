#pragma once
#include <array>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/logic/game.h"

// What the checking screen's pads hold, apart from how they are drawn: the TOTO picks, the four
// 4D positions with their digit buttons, validation, and the shuffle of the lucky pick.
namespace pollora {

inline constexpr int kTotoNumbers = 45;
inline constexpr int kPositions = 4;
inline constexpr int kDigitButtons = 10;  // button k stands for the digit k - 1

// The opacities that show a pad button's state.
inline constexpr float kPickedAlpha = 1;
inline constexpr float kIdleAlpha = 0.5f;      // as built, after a reset
inline constexpr float kUnpickedAlpha = 0.3f;  // unpicked by hand, replaced, or cleared by luck

// Flight times, ms.
inline constexpr double kToSlotMs = 1500;
inline constexpr double kLuckyToSlotMs = 2000;  // positions 2 to 4 of a lucky pick
inline constexpr double kHomeMs = 50;
inline constexpr double kResetMs = 10;

// TOTO: the first six picked numbers scanning 1 to 45, so lowest first; nothing when fewer than
// six are picked (a pick needs six or more).
std::optional<std::array<int, 6>> totoFavouriteNumbers(std::span<const bool> picked);
bool totoValid(std::span<const bool> picked);

// The 4D number as text: the four digits one after another, a leading zero kept.
std::string fourDNumberText(const std::array<int, 4>& digits);

// A uniform integer in [lo, hi] from `rng` alone, by rejection of the generator's top
// remainder: the same seed gives the same numbers with every standard library (theirs differ).
// lo > hi gives lo.
int uniformInt(std::mt19937& rng, int lo, int hi);

// The list 1..n shuffled (for i from n down to 2, swap item i with a uniform item 1..i),
// always on a fresh list, drawing only from `rng`.
std::vector<int> shuffled(int n, std::mt19937& rng);

// Where a digit button is headed.
enum class Place { Home, Slot };

// One flight the screen is to start: button `button` (1..10) of `position` (1..4) goes to
// `place`, reaching `alpha`, in `ms` (0: at once). A new flight of a button replaces any of its
// flights still under way.
struct DigitFlight {
  int position = 1;
  int button = 1;
  Place place = Place::Home;
  float alpha = kIdleAlpha;
  double ms = 0;
  bool operator==(const DigitFlight&) const = default;
};

// The 4D pad: ten digit buttons for each of the four positions, each position's current pick
// and has-pick flag, and the pad-used flag. Every operation returns the flights it starts.
class FourDPad {
 public:
  // A press on a digit button (the pad acts when the finger goes down). A digit that is not
  // picked becomes its position's pick and flies to the slot; the former pick goes home. The
  // digit that already is the position's pick clears the position: it goes home, not picked.
  std::vector<DigitFlight> press(int position, int button);
  // Every digit not picked and home, idle; current picks and has-pick flags stay.
  std::vector<DigitFlight> reset();
  // The start of a lucky pick: when the pad was used, the four current picks go home at full
  // opacity; then the pad counts as used and every position as having a pick.
  std::vector<DigitFlight> startLucky();
  // A lucky draw of `button` for `position`: the other digits of the position become unpicked
  // (one standing in the slot goes home, so two digits never share a slot) and `button` flies
  // to the slot as the position's pick.
  std::vector<DigitFlight> draw(int position, int button, double flightMs);

  bool picked(int position, int button) const { return at(position, button).picked; }
  Place place(int position, int button) const { return at(position, button).place; }
  int currentPick(int position) const { return current_[position - 1]; }
  bool hasPick(int position) const { return hasPick_[position - 1]; }
  bool padUsed() const { return padUsed_; }
  void markUsed() { padUsed_ = true; }

  // The digits of positions 1 to 4 when each position has exactly one picked digit.
  std::optional<std::array<int, 4>> validDigits() const;

  static bool inRange(int position, int button) {
    return position >= 1 && position <= kPositions && button >= 1 && button <= kDigitButtons;
  }

 private:
  struct Button {
    bool picked = false;
    Place place = Place::Home;
  };
  Button& at(int p, int k) { return buttons_[p - 1][k - 1]; }
  const Button& at(int p, int k) const { return buttons_[p - 1][k - 1]; }
  DigitFlight send(int p, int k, Place place, float alpha, double ms);
  void check_double_4d_number(int p, int k, std::vector<DigitFlight>& out);

  std::array<std::array<Button, kDigitButtons>, kPositions> buttons_{};
  std::array<int, kPositions> current_{1, 1, 1, 1};
  std::array<bool, kPositions> hasPick_{};
  bool padUsed_ = false;
};

}  // namespace pollora
