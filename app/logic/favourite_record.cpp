/*
 * Decides where a saved pick goes in the favourites and builds the JSON text stored there.
 * addFavourite asks chooseSlot first, then either rewrites the first record through
 * filledFavourite or appends one from newFavourite. Both builders share setPick, so a pick is
 * written the same way whichever path is taken.
 */
#include "app/logic/favourite_record.h"

#include <algorithm>

#include "app/logic/draw_records.h"

namespace pollora {

SaveSlot chooseSlot(const Favourites& favourites) {
  // Positions count from 1. Free slots further down the list are never looked for.
  const Favourite* first = favourites.at(1);
  if (!first) return SaveSlot::InsertFirst;
  return first->isFree() ? SaveSlot::FillFirst : SaveSlot::Append;
}

namespace {
using Object = nlohmann::ordered_json;
namespace keys = record_keys;

void set(Object& record, std::string_view key, Object value) {
  record[std::string(key)] = std::move(value);
}

// The fields a pick sets, in the order a new record has them.
void setPick(Object& record, const FavouritePick& pick) {
  if (const auto* toto = std::get_if<TotoFavourite>(&pick)) {
    set(record, keys::kDrawType, 1);
    for (size_t i = 0; i < toto->numbers.size(); ++i)
      set(record, keys::kFavouriteNumbers[i], toto->numbers[i]);
  } else {
    set(record, keys::kDrawType, 2);
    set(record, keys::kFavouriteNumbers[0], std::get<FourDFavourite>(pick).number);
  }
}
}  // namespace

std::string newFavourite(const FavouritePick& pick) {
  Object record = Object::object();
  set(record, keys::kDrawNo, "");
  setPick(record, pick);
  // TOTO has filled indexes 0 to 5 and 4D index 0 only, so blanks start at 6 or 1.
  const size_t firstEmpty = std::holds_alternative<TotoFavourite>(pick) ? 6 : 1;
  for (size_t i = firstEmpty; i < keys::kFavouriteNumbers.size(); ++i)
    set(record, keys::kFavouriteNumbers[i], "");
  set(record, keys::kUsed, true);
  return writtenRecord({}, record);
}

std::string filledFavourite(const Favourite& slot, const FavouritePick& pick) {
  Object written = Object::object();
  setPick(written, pick);
  set(written, keys::kUsed, true);
  std::vector<JsonMember> kept = objectMembers(slot.text());
  // What the pick writes takes the place of what the slot held, and no save records a
  // creation date.
  std::erase_if(kept, [&written](const JsonMember& m) {
    return written.contains(m.key) || m.key == keys::kCreated;
  });
  return writtenRecord(kept, written);
}

int addFavourite(Favourites& favourites, const FavouritePick& pick) {
  switch (chooseSlot(favourites)) {
    case SaveSlot::FillFirst:
      // The dereference relies on chooseSlot, which answers FillFirst only when position 1 has a
      // record.
      favourites = favourites.replaced(1, filledFavourite(*favourites.at(1), pick));
      return 1;
    case SaveSlot::InsertFirst:
    case SaveSlot::Append:
      break;
  }
  // On an empty list appending is the same as inserting first, so both cases share this path.
  favourites = favourites.appended(newFavourite(pick));
  return static_cast<int>(favourites.size());
}

}  // namespace pollora
