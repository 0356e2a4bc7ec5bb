/*
 * Reads a draw's seven numbers by key for matching by value.
 */
#include "app/match_toto.h"

namespace pollora {

std::string totoKey(int i) {
  return "no" + std::to_string(i);
}

std::array<std::optional<long long>, 7> totoNumbers(simdjson::dom::object draw) {
  std::array<std::optional<long long>, 7> numbers;
  // Slots count from 0, keys from 1.
  for (int i = 0; i < 7; ++i) numbers[i] = numberValue(draw, totoKey(i + 1));
  return numbers;
}

bool totoHas(simdjson::dom::object draw, long long number) {
  // An empty slot equals no number, not even 0.
  for (const auto& n : totoNumbers(draw))
    if (n == number) return true;
  return false;
}

}  // namespace pollora
