#include "app/logic/match_4d.h"

namespace pollora {

std::optional<std::string_view> first4dMatch(Record draw, std::string_view pick) {
  // An empty field is no prize: an empty pick matches nothing.
  if (pick.empty()) return std::nullopt;
  for (std::string_view field : k4dPrizeFields)
    if (textEquals(draw, field, pick)) return field;
  return std::nullopt;
}

}  // namespace pollora
