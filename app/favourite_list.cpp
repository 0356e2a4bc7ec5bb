/*
 * Reads and edits the favourites as plain JSON, testing the shape of a value before using it.
 * Positions count from 1, and the input is never changed: a deletion gives back a new array.
 */
#include "app/favourite_list.h"

#include <string>

namespace pollora {

FavouriteGame favouriteGame(const nlohmann::json& favourite) {
  if (!favourite.is_object()) return FavouriteGame::FourD;
  const auto it = favourite.find("drawtype");
  // Numbers compare by value, so 1.0 counts as 1 too, while the text "1" is stopped by is_number.
  if (it != favourite.end() && it->is_number() && *it == 1) return FavouriteGame::Toto;
  return FavouriteGame::FourD;
}

std::optional<nlohmann::json> favouritesAfterDeletion(const nlohmann::json& favourite_draw,
                                                      int position) {
  if (!favourite_draw.is_array() || position < 1 ||
      static_cast<size_t>(position) > favourite_draw.size())
    return std::nullopt;
  nlohmann::json out = nlohmann::json::array();
  for (size_t i = 0; i < favourite_draw.size(); ++i) {
    if (i + 1 == static_cast<size_t>(position)) continue;
    nlohmann::json record = favourite_draw[i];
    // The reader only lets objects into the list; anything else is carried over untouched.
    if (record.is_object()) {
      // out holds just the elements kept so far, so its size plus one is the new position: with
      // the second of three deleted, the third gets draw_no 2.
      record["draw_no"] = out.size() + 1;
      record["used"] = true;
    }
    out.push_back(std::move(record));
  }
  return out;
}

const nlohmann::json& favouriteAt(const nlohmann::json& favourite_draw, int position) {
  // Static because a reference to it is returned and must outlive the call.
  static const nlohmann::json none;
  if (!favourite_draw.is_array() || position < 1 ||
      static_cast<size_t>(position) > favourite_draw.size())
    return none;
  return favourite_draw[static_cast<size_t>(position) - 1];
}

TotoPicks favouriteNumberSet(const nlohmann::json& favourite) {
  TotoPicks set;
  if (!favourite.is_object()) return set;
  for (int k = 1; k <= 6; ++k) {
    const auto it = favourite.find("no" + std::to_string(k));
    if (it == favourite.end() || !it->is_number()) continue;
    // Only a whole number from 1 to 45 is one of the pad's numbers.
    for (int n = 1; n <= 45; ++n)
      if (*it == n) set[n] = true;
  }
  return set;
}

}  // namespace pollora
