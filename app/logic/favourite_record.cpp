/*
 * Builds a favourite record's JSON text from a pick and puts it into the list. addFavourite asks
 * chooseSlot, which looks at the first record alone, then either rewrites that record through
 * filledFavourite or appends the text of newFavourite. Both take the pick's own members from
 * pickFields.
 */
#include "app/logic/favourite_record.h"

#include <set>

namespace pollora {

SaveSlot chooseSlot(const Favourites& favourites) {
  const Favourite* first = favourites.at(1);
  if (!first) return SaveSlot::InsertFirst;
  return first->isFree() ? SaveSlot::FillFirst : SaveSlot::Append;
}

namespace {
// The fields a pick sets, in the order a new record has them.
std::string pickFields(const FavouritePick& pick) {
  std::string out;
  if (const auto* toto = std::get_if<TotoFavourite>(&pick)) {
    out += "\"drawtype\":1";
    for (size_t i = 0; i < toto->numbers.size(); ++i)
      out += ",\"no" + std::to_string(i + 1) + "\":" + std::to_string(toto->numbers[i]);
  } else {
    out += "\"drawtype\":2,\"no1\":" + jsonString(std::get<FourDFavourite>(pick).number);
  }
  return out;
}
}  // namespace

std::string newFavourite(const FavouritePick& pick) {
  std::string out = "{\"draw_no\":\"\"," + pickFields(pick);
  // A TOTO pick sets no1 to no6, leaving no7 and no8 to be written empty; a 4D pick leaves no2 to
  // no8.
  const int firstEmpty = std::holds_alternative<TotoFavourite>(pick) ? 7 : 2;
  for (int i = firstEmpty; i <= 8; ++i) out += ",\"no" + std::to_string(i) + "\":\"\"";
  out += ",\"used\":true}";
  return out;
}

std::string filledFavourite(const Favourite& slot, const FavouritePick& pick) {
  // Members not copied from the slot; comparing decoded keys also catches one written with
  // escapes.
  std::set<std::string> set = {"drawtype", "no1", "used", "cdate"};
  if (std::holds_alternative<TotoFavourite>(pick))
    for (int i = 2; i <= 6; ++i) set.insert("no" + std::to_string(i));
  std::string out = "{";
  for (const JsonMember& m : objectMembers(slot.text())) {
    // No save records a creation date.
    if (set.count(m.key)) continue;
    out += m.keyText;
    out += ':';
    out += m.value;
    // The trailing comma is valid because pickFields always follows.
    out += ',';
  }
  out += pickFields(pick) + ",\"used\":true}";
  return out;
}

int addFavourite(Favourites& favourites, const FavouritePick& pick) {
  switch (chooseSlot(favourites)) {
    case SaveSlot::FillFirst:
      favourites = favourites.replaced(1, filledFavourite(*favourites.at(1), pick));
      return 1;
    case SaveSlot::InsertFirst:
    case SaveSlot::Append:
      break;
  }
  favourites = favourites.appended(newFavourite(pick));
  // size() counts records only, so this is the new record's position even when other elements
  // precede it.
  return static_cast<int>(favourites.size());
}

}  // namespace pollora
