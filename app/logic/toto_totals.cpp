/*
 * Adds up a TOTO draw's seven numbers, tells odd sums from even ones, and picks the image that
 * shows it.
 */
#include "app/logic/toto_totals.h"

#include "app/logic/match_toto.h"

namespace pollora {

std::optional<TotoFigures> totoFigures(Record draw) {
  long long total = 0;
  for (const std::optional<long long>& n : totoNumbers(draw)) {
    // The builtin stores the sum in total and returns true on overflow, so a missing number and an
    // overflow both end without figures.
    if (!n || __builtin_add_overflow(total, *n, &total)) return std::nullopt;
  }
  return TotoFigures{total, total % 2 == 0 ? Parity::Even : Parity::Odd};
}

std::string_view parityImage(Parity parity, Language lang) {
  const bool even = parity == Parity::Even;
  if (lang == Language::En) return even ? "images/even_num_en.png" : "images/odd_num_en.png";
  return even ? "images/even_number.png" : "images/odd_number.png";
}

}  // namespace pollora
