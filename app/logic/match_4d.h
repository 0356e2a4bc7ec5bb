#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "app/logic/draw_records.h"
#include "app/logic/records.h"

namespace pollora {

// The 23 prize fields of a 4D draw in the order they are shown and checked: the three top
// prizes, the ten starters, the ten consolations.
inline constexpr const std::array<std::string_view, 23>& k4dPrizeFields = record_keys::kFourDPrizes;

// The first prize field of the draw that holds `pick` as a text ("0123" matches "0123" only: a
// prize held as the number 123 never does); nothing when none does or the pick is empty.
std::optional<std::string_view> first4dMatch(Record draw, std::string_view pick);

}  // namespace pollora
