#include "app/logic/pad_picks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <set>

namespace pollora {
namespace {

// Number n is stored at index n - 1, so the arguments must lie between 1 and 45.
std::array<bool, 45> totoWith(std::initializer_list<int> numbers) {
  std::array<bool, 45> picked{};
  for (int n : numbers) picked[static_cast<size_t>(n - 1)] = true;
  return picked;
}

// Six picks are the least that is valid, and more are allowed. With nine picks the favourite takes
// the lowest six in ascending order: 2, 5, 9, 12, 17 and 30, leaving out 38, 41 and 44.
TEST(TotoPicks, ValidityAndTheSixLowest) {
  struct Case {
    std::initializer_list<int> picked;
    bool valid;
    std::optional<std::array<int, 6>> six;
  } cases[] = {
      {{}, false, std::nullopt},
      {{1, 2, 3, 4, 5}, false, std::nullopt},
      {{45, 3, 20, 7, 1, 33}, true, std::array{1, 3, 7, 20, 33, 45}},
      {{44, 2, 9, 41, 17, 30, 5, 12, 38}, true, std::array{2, 5, 9, 12, 17, 30}},
  };
  for (const Case& c : cases) {
    const auto picked = totoWith(c.picked);
    EXPECT_EQ(totoValid(picked), c.valid) << c.picked.size();
    EXPECT_EQ(totoFavouriteNumbers(picked), c.six) << c.picked.size();
  }
  std::array<bool, 45> all{};
  all.fill(true);
  EXPECT_TRUE(totoValid(all));  // no upper bound
}

TEST(FourDNumber, LeadingZerosKept) {
  EXPECT_EQ(fourDNumberText({0, 0, 0, 7}), "0007");
  EXPECT_EQ(fourDNumberText({9, 0, 1, 0}), "9010");
}

// Expected numbers worked out apart from the code: MT19937 outputs from Python's generator given
// the std::mt19937(seed) state, then the same rejection rule. Both standard libraries must give
// them.
TEST(UniformInt, FixedSeedGivesFixedNumbers) {
  struct Case {
    uint32_t seed;
    int lo, hi;
    std::vector<int> numbers;
  } cases[] = {
      {1, 1, 3, {2, 3, 1, 3, 2, 2, 3, 3}},
      {42, 1, 3, {1, 3, 2, 2, 1, 3, 2, 3}},
      {1, 1, 45, {41, 15, 10, 24, 44, 29}},
      {3, 0, 9, {6, 8, 7, 7, 0, 0, 0, 5, 1, 9}},
      // Nearly half the generator's outputs are refused here (the 1st, 3rd, 4th): skipped.
      {3, -5, INT_MAX, {303761043, 1249426355, 521102275, 1877166734}},
      {3, INT_MIN, INT_MAX, {218175338, -1843722600}},
      {1, 4, 4, {4}},
      {1, 5, 2, {5}},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.numbers.size(); ++i) got.push_back(uniformInt(rng, c.lo, c.hi));
    EXPECT_EQ(got, c.numbers) << c.seed << " " << c.lo << ".." << c.hi;
  }
  // The lucky pick's order: the first six of 45, then a shuffle of ten from the same generator.
  struct Pick {
    uint32_t seed;
    std::vector<int> six, ten;
  } picks[] = {
      {1, {32, 42, 6, 45, 35, 26}, {2, 3, 8, 1, 5, 6, 10, 9, 7, 4}},
      {42, {20, 27, 24, 19, 45, 36}, {2, 6, 1, 5, 7, 4, 3, 10, 9, 8}},
  };
  for (const Pick& p : picks) {
    std::mt19937 rng(p.seed);
    const std::vector<int> order = shuffled(45, rng);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), p.six) << p.seed;
    EXPECT_EQ(shuffled(10, rng), p.ten) << p.seed;
  }
}

TEST(Shuffle, FreshPermutationFromTheGeneratorAlone) {
  std::mt19937 a(42), b(42);
  const auto first = shuffled(45, a);
  EXPECT_EQ(first, shuffled(45, b));  // the same seed repeats the pick
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  // Once sorted, the items must be exactly 1 to 45, which rules out repeats and gaps.
  for (int i = 0; i < 45; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i + 1);
  EXPECT_NE(shuffled(45, a), first);  // the next draw is a new one
  EXPECT_EQ(shuffled(1, a), std::vector<int>{1});
  EXPECT_TRUE(shuffled(0, a).empty());
}

TEST(Shuffle, EveryFirstItemAboutEquallyLikely) {
  std::mt19937 rng(7);
  std::map<int, int> firsts;
  const int runs = 20000;
  for (int i = 0; i < runs; ++i) ++firsts[shuffled(10, rng).front()];
  ASSERT_EQ(firsts.size(), 10u);
  // Each of the ten items is expected first about 2000 times, and 1600 to 2400 is accepted. The
  // seed is fixed, so the counts do not vary between runs. The size check above catches an item
  // that never came first, as it would have no entry here.
  for (const auto& [k, count] : firsts) EXPECT_NEAR(count, runs / 10, runs / 50) << k;
}

DigitFlight home(int p, int k, float alpha, double ms) {
  return {p, k, Place::Home, alpha, ms};
}
// The time defaults to that of a pressed digit; the lucky pick tests pass their own.
DigitFlight slot(int p, int k, double ms = kToSlotMs) {
  return {p, k, Place::Slot, kPickedAlpha, ms};
}

TEST(FourDPad, PickThenSwapInAPosition) {
  FourDPad pad;
  EXPECT_FALSE(pad.padUsed());
  // Digit 3 (button 4) in position 2: only its own flight, nothing to send home yet.
  EXPECT_EQ(pad.press(2, 4), std::vector{slot(2, 4)});
  EXPECT_TRUE(pad.padUsed());
  EXPECT_TRUE(pad.hasPick(2));
  // Digit 8 (button 9): 3 goes home dimmed, 8 flies to the slot.
  EXPECT_EQ(pad.press(2, 9), (std::vector{home(2, 4, kUnpickedAlpha, kHomeMs), slot(2, 9)}));
  EXPECT_FALSE(pad.picked(2, 4));
  // The place is already Home when press returns, without waiting for the flight's time to pass.
  EXPECT_EQ(pad.place(2, 4), Place::Home);
  EXPECT_TRUE(pad.picked(2, 9));
  EXPECT_EQ(pad.currentPick(2), 9);
}

TEST(FourDPad, PressingThePickAgainClearsThePosition) {
  FourDPad pad;
  pad.press(1, 6);
  EXPECT_EQ(pad.press(1, 6), std::vector{home(1, 6, kUnpickedAlpha, kHomeMs)});
  EXPECT_FALSE(pad.picked(1, 6));
  EXPECT_EQ(pad.place(1, 6), Place::Home);
  EXPECT_FALSE(pad.validDigits());
  // Picking another digit then sends the cleared one home again, already there.
  EXPECT_EQ(pad.press(1, 2), (std::vector{home(1, 6, kUnpickedAlpha, kHomeMs), slot(1, 2)}));
}

TEST(FourDPad, ResetKeepsPicksAndFlagsSoTheFormerPickDims) {
  FourDPad pad;
  pad.press(3, 5);
  const auto flights = pad.reset();
  // Four positions with ten buttons each give 40 flights, the untouched digits included.
  ASSERT_EQ(flights.size(), 40u);
  for (const DigitFlight& f : flights) {
    EXPECT_EQ(f.place, Place::Home);
    EXPECT_EQ(f.alpha, kIdleAlpha);
    EXPECT_EQ(f.ms, kResetMs);
    EXPECT_FALSE(pad.picked(f.position, f.button));
  }
  // The remembered pick outlives the reset although its picked flag is cleared; the next press
  // needs it to know which digit to dim.
  EXPECT_TRUE(pad.hasPick(3));
  EXPECT_EQ(pad.currentPick(3), 5);
  // The former pick, home since the reset, only dims.
  EXPECT_EQ(pad.press(3, 1), (std::vector{home(3, 5, kUnpickedAlpha, kHomeMs), slot(3, 1)}));
}

TEST(FourDPad, Validity) {
  FourDPad pad;
  for (int p : {1, 2, 3}) pad.press(p, 1);
  EXPECT_FALSE(pad.validDigits());  // position 4 has no pick
  pad.press(4, 8);
  // Button k stands for digit k - 1, so buttons 1, 1, 1 and 8 give 0, 0, 0 and 7, and button 10
  // below gives 9.
  EXPECT_EQ(pad.validDigits(), (std::array{0, 0, 0, 7}));
  pad.press(2, 10);
  EXPECT_EQ(pad.validDigits(), (std::array{0, 9, 0, 7}));
  pad.reset();
  // The remembered picks do not make the pad valid after a reset.
  EXPECT_FALSE(pad.validDigits());
}

TEST(FourDPad, LuckyPickReturnsUsedPicksAtFullOpacity) {
  FourDPad fresh;
  EXPECT_TRUE(fresh.startLucky().empty());  // an unused pad has nothing to return
  EXPECT_TRUE(fresh.padUsed());
  for (int p = 1; p <= 4; ++p) EXPECT_TRUE(fresh.hasPick(p));

  FourDPad used;
  used.press(2, 7);
  used.reset();
  // Position 2 sends back its remembered button 7 even after the reset. The positions that were
  // never pressed send back button 1.
  EXPECT_EQ(used.startLucky(), (std::vector{home(1, 1, 1, kHomeMs), home(2, 7, 1, kHomeMs),
                                            home(3, 1, 1, kHomeMs), home(4, 1, 1, kHomeMs)}));
}

TEST(FourDPad, DrawClearsThePositionAndNeverSharesASlot) {
  FourDPad pad;
  pad.startLucky();
  auto first = pad.draw(2, 4, kLuckyToSlotMs);
  // Nine flights dim the other digits and the tenth, placed last, takes the drawn digit to the
  // slot.
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first.back(), slot(2, 4, kLuckyToSlotMs));
  for (size_t i = 0; i + 1 < first.size(); ++i)
    EXPECT_EQ(first[i].ms, 0) << "digits at home only dim";
  // An overlapping pick draws the position again: the digit in the slot goes home.
  const auto again = pad.draw(2, 8, kLuckyToSlotMs);
  EXPECT_NE(std::find(again.begin(), again.end(), home(2, 4, kUnpickedAlpha, kHomeMs)),
            again.end());
  EXPECT_EQ(pad.currentPick(2), 8);
  int inSlot = 0;
  for (int k = 1; k <= 10; ++k) inSlot += pad.place(2, k) == Place::Slot;
  EXPECT_EQ(inSlot, 1);
  // Drawing the same digit again keeps it the pick.
  pad.draw(2, 8, kLuckyToSlotMs);
  // A draw clears the position first, so the flag of the digit already there has to be set again
  // afterwards.
  EXPECT_TRUE(pad.picked(2, 8));
}

TEST(FourDPad, OutOfRangeIsIgnored) {
  FourDPad pad;
  EXPECT_TRUE(pad.press(0, 1).empty());
  EXPECT_TRUE(pad.press(1, 11).empty());
  EXPECT_TRUE(pad.draw(5, 1, 100).empty());
  // Ignored calls must not mark the pad as used either, since a later lucky pick would then return
  // digits nobody had picked.
  EXPECT_FALSE(pad.padUsed());
}

}  // namespace
}  // namespace pollora
