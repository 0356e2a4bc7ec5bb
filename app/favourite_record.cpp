/*
 * Writes a save into the favourites array. addFavourite chooses the slot, appends an empty record
 * unless the first one is free, and lets fillFavourite write the pick over it. A value that is no
 * array counts as an empty list, so it is replaced and then appended to.
 */
#include "app/favourite_record.h"

namespace pollora {

using nlohmann::json;

SaveSlot chooseSlot(const json& favourites) {
  if (!favourites.is_array() || favourites.empty()) return SaveSlot::InsertFirst;
  const json& first = favourites.front();
  if (!first.is_object()) return SaveSlot::Append;
  const auto used = first.find("used");
  if (used == first.end() || (used->is_boolean() && !used->get<bool>())) return SaveSlot::FillFirst;
  return SaveSlot::Append;
}

json newFavourite() {
  // The inner pairs all begin with a string, so nlohmann builds an object from them and not an
  // array.
  json r = {{"draw_no", ""}, {"drawtype", ""}, {"cdate", ""}};
  for (int i = 1; i <= 8; ++i) r["no" + std::to_string(i)] = "";
  r["used"] = false;
  return r;
}

void fillFavourite(json& record, const FavouritePick& pick) {
  if (!record.is_object()) record = newFavourite();
  if (const auto* toto = std::get_if<TotoFavourite>(&pick)) {
    record["drawtype"] = 1;
    for (size_t i = 0; i < toto->numbers.size(); ++i)
      record["no" + std::to_string(i + 1)] = toto->numbers[i];
  } else {
    record["drawtype"] = 2;
    record["no1"] = std::get<FourDFavourite>(pick).number;
  }
  record["used"] = true;
  // No save records a creation date.
  record.erase("cdate");
}

size_t addFavourite(json& favourites, const FavouritePick& pick) {
  const SaveSlot slot = chooseSlot(favourites);
  if (!favourites.is_array()) favourites = json::array();
  size_t index = 0;
  switch (slot) {
    case SaveSlot::InsertFirst:
    case SaveSlot::Append:
      favourites.push_back(newFavourite());
      // The record just added: index 0 in a list that was empty, 3 in one that held three.
      index = favourites.size() - 1;
      break;
    case SaveSlot::FillFirst:
      index = 0;
      break;
  }
  fillFavourite(favourites[index], pick);
  return index;
}

}  // namespace pollora
