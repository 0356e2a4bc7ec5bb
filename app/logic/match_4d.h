#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "app/logic/records.h"

namespace pollora {

// The 23 prize fields of a 4D draw in the order they are shown and checked: the three top
// prizes, the ten starters, the ten consolations.
inline constexpr std::array<std::string_view, 23> k4dPrizeFields = {
    "prize1",   "prize2",   "prize3",   "starter1", "starter2",  "starter3", "starter4", "starter5",
    "starter6", "starter7", "starter8", "starter9", "starter10", "cons1",    "cons2",    "cons3",
    "cons4",    "cons5",    "cons6",    "cons7",    "cons8",     "cons9",    "cons10"};

// The first prize field of the draw that holds `pick` as a text ("0123" matches "0123" only: a
// prize held as the number 123 never does); nothing when none does or the pick is empty.
std::optional<std::string_view> first4dMatch(Record draw, std::string_view pick);

}  // namespace pollora
