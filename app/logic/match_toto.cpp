/*
 * Reads a draw's winning numbers as values and compares them with picks: totoHas searches all
 * seven, totoLit only the first six, and totoPicks turns a pad into the bit set that totoLit
 * takes.
 */
#include "app/logic/match_toto.h"

namespace pollora {

std::string totoKey(int i) {
  return "no" + std::to_string(i);
}

std::array<std::optional<long long>, 7> totoNumbers(Record draw) {
  std::array<std::optional<long long>, 7> numbers;
  for (int i = 0; i < 7; ++i) numbers[i] = numberValue(draw, totoKey(i + 1));
  return numbers;
}

bool totoHas(Record draw, long long number) {
  for (const auto& n : totoNumbers(draw))
    if (n == number) return true;
  return false;
}

TotoPicks totoPicks(const std::vector<LuckyNo>& pad) {
  TotoPicks picks;
  for (const LuckyNo& n : pad)
    if (n.enabled && n.id >= 1 && n.id <= 45) picks.set(static_cast<size_t>(n.id));
  return picks;
}

std::array<bool, 7> totoLit(Record draw, const TotoPicks& picks) {
  const auto numbers = totoNumbers(draw);
  std::array<bool, 7> lit{};
  for (long long n = 1; n <= 45; ++n) {
    if (!picks.test(static_cast<size_t>(n))) continue;
    for (int i = 0; i < 6; ++i) {
      if (numbers[i] == n) {
        lit[i] = true;
        // One place per pick: with no2 and no5 both 7, a picked 7 lights only lit[1].
        break;
      }
    }
  }
  return lit;
}

}  // namespace pollora
