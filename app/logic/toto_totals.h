#pragma once
#include <optional>
#include <string_view>

#include "app/logic/records.h"
#include "app/logic/translations.h"

namespace pollora {

enum class Parity { Even, Odd };

// What the analysis shows for a TOTO draw: the sum of all seven numbers, the additional one
// included, and whether that sum is even.
struct TotoFigures {
  long long total = 0;
  Parity parity = Parity::Even;
  bool operator==(const TotoFigures&) const = default;
};

// The figures of a draw, counting each of `no1` to `no7` by its numeric value ("07" is 7).
// Nothing when any of the seven is missing or is not a whole number, or the sum would not fit:
// a total that leaves a number out would be a wrong total.
std::optional<TotoFigures> totoFigures(Record draw);

// The parity image of the language's pair: the English pair for "en", the other pair for both
// Chinese scripts.
std::string_view parityImage(Parity parity, Language lang);

}  // namespace pollora
