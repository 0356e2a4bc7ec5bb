/*
 * Holds the pad rules and the random draws behind a lucky pick, without any drawing. FourDPad
 * changes its own state at once and returns the flights that show the change, so the state never
 * waits for an animation. A lucky pick calls startLucky first and then draw for each position;
 * validDigits reads the picked flags, not the current picks.
 */
#include "app/logic/pad_picks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pollora {

std::optional<std::array<int, 6>> totoFavouriteNumbers(std::span<const bool> picked) {
  std::array<int, 6> out{};
  size_t n = 0;
  // Index 0 is the number 1. With seven picked the scan stops at the sixth, leaving out the
  // highest.
  for (size_t i = 0; i < picked.size() && n < out.size(); ++i)
    if (picked[i]) out[n++] = static_cast<int>(i) + 1;
  if (n < out.size()) return std::nullopt;
  return out;
}

bool totoValid(std::span<const bool> picked) {
  return std::count(picked.begin(), picked.end(), true) > 5;
}

std::string fourDNumberText(const std::array<int, 4>& digits) {
  std::string s;
  // Clamping keeps one character for each position: 12 becomes '9' and -1 becomes '0'.
  for (int d : digits) s += static_cast<char>('0' + std::clamp(d, 0, 9));
  return s;
}

int uniformInt(std::mt19937& rng, int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, since the full int range holds 2^32 values and would overflow an
  // int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  constexpr uint64_t kOutcomes = uint64_t{1} << 32;  // mt19937 gives 32 bits a call
  if (span >= kOutcomes) return static_cast<int>(static_cast<int64_t>(lo) + rng());
  // The largest multiple of span that fits: draws at or above it would favour the low values.
  const uint64_t limit = kOutcomes - kOutcomes % span;
  // For 1 to 45 the limit is 4294967265, so the top 31 outputs are drawn again and each number
  // keeps equal odds.
  uint64_t x = rng();
  while (x >= limit) x = rng();
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % span));
}

std::vector<int> shuffled(int n, std::mt19937& rng) {
  // Zero or a negative n gives an empty list, and neither loop runs.
  std::vector<int> list(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)] = i + 1;
  for (int i = n; i >= 2; --i) {
    const int j = uniformInt(rng, 1, i);
    std::swap(list[static_cast<size_t>(i - 1)], list[static_cast<size_t>(j - 1)]);
  }
  return list;
}

DigitFlight FourDPad::send(int p, int k, Place place, float alpha, double ms) {
  // Records where the button is headed, not where it is; draw later reads this to choose a flight
  // time.
  at(p, k).place = place;
  return {p, k, place, alpha, ms};
}

std::vector<DigitFlight> FourDPad::press(int p, int k) {
  std::vector<DigitFlight> out;
  if (!inRange(p, k)) return out;
  padUsed_ = true;
  Button& b = at(p, k);
  if (b.picked) {
    // Only the position's current pick is ever picked: pressing it again takes it back.
    b.picked = false;
    out.push_back(send(p, k, Place::Home, kUnpickedAlpha, kHomeMs));
    return out;
  }
  b.picked = true;
  // Must come before current_ is overwritten, because it reads the former pick from there.
  check_double_4d_number(p, k, out);
  current_[p - 1] = k;
  hasPick_[p - 1] = true;
  out.push_back(send(p, k, Place::Slot, kPickedAlpha, kToSlotMs));
  return out;
}

// A position holds one pick: its former pick, when another digit, goes home unpicked. The
// has-pick flag outlives a reset, so a former pick already home only dims.
void FourDPad::check_double_4d_number(int p, int k, std::vector<DigitFlight>& out) {
  const int former = current_[p - 1];
  if (!hasPick_[p - 1] || former == k) return;
  at(p, former).picked = false;
  out.push_back(send(p, former, Place::Home, kUnpickedAlpha, kHomeMs));
}

std::vector<DigitFlight> FourDPad::reset() {
  std::vector<DigitFlight> out;
  for (int p = 1; p <= kPositions; ++p)
    for (int k = 1; k <= kDigitButtons; ++k) {
      // Only the buttons change, so current_ still names the old digit and the next press of
      // another one sends it home again.
      at(p, k).picked = false;
      out.push_back(send(p, k, Place::Home, kIdleAlpha, kResetMs));
    }
  return out;
}

std::vector<DigitFlight> FourDPad::startLucky() {
  std::vector<DigitFlight> out;
  // The picked flags are left alone here; draw clears them position by position. A position never
  // pressed sends button 1, its initial current pick.
  if (padUsed_)
    for (int p = 1; p <= kPositions; ++p)
      out.push_back(send(p, current_[p - 1], Place::Home, kPickedAlpha, kHomeMs));
  padUsed_ = true;
  hasPick_.fill(true);
  return out;
}

std::vector<DigitFlight> FourDPad::draw(int p, int k, double flightMs) {
  std::vector<DigitFlight> out;
  if (!inRange(p, k)) return out;
  for (int other = 1; other <= kDigitButtons; ++other) {
    if (other == k) continue;
    Button& b = at(p, other);
    b.picked = false;
    // Only a digit headed for the slot needs a visible flight; one already home just dims, in 0
    // ms.
    out.push_back(
        send(p, other, Place::Home, kUnpickedAlpha, b.place == Place::Slot ? kHomeMs : 0));
  }
  at(p, k).picked = true;
  current_[p - 1] = k;
  hasPick_[p - 1] = true;
  out.push_back(send(p, k, Place::Slot, kPickedAlpha, flightMs));
  return out;
}

std::optional<std::array<int, 4>> FourDPad::validDigits() const {
  std::array<int, 4> digits{};
  for (int p = 1; p <= kPositions; ++p) {
    int count = 0;
    for (int k = 1; k <= kDigitButtons; ++k)
      if (at(p, k).picked) {
        ++count;
        digits[p - 1] = k - 1;
      }
    // No digit or two digits in any position makes the whole number invalid.
    if (count != 1) return std::nullopt;
  }
  return digits;
}

}  // namespace pollora
