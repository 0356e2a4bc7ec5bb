#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "app/match_toto.h"

namespace pollora {

// What the favourites screen does with a favourite: the game its row and check belong to.
enum class FavouriteGame { Toto, FourD };

// drawtype 1 is TOTO; any other value, or none, is 4D.
FavouriteGame favouriteGame(const nlohmann::json& favourite);

// The favourites list as it is stored after deleting the favourite at `position` (counting
// from 1): the others in order, each with `draw_no` set to its new position and `used` true,
// every other field as it was and a field the record lacks still absent. Nothing when there is
// no favourite at that position.
std::optional<nlohmann::json> favouritesAfterDeletion(const nlohmann::json& favourite_draw,
                                                      int position);

// The favourite at `position` (counting from 1); null when there is none.
const nlohmann::json& favouriteAt(const nlohmann::json& favourite_draw, int position);

// Which of the numbers 1 to 45 are among a TOTO favourite's no1 to no6, as picks to check the
// draws with. Saved TOTO numbers are JSON numbers, so a number held as a text counts for nothing.
TotoPicks favouriteNumberSet(const nlohmann::json& favourite);

}  // namespace pollora
