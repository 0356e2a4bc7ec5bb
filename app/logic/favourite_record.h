#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <variant>

#include "app/logic/favourite_list.h"

// The favourite record that a save on the checking screen writes, and where in the list it goes.
namespace pollora {

// Where the next save puts its record.
enum class SaveSlot {
  InsertFirst,  // the list has no record
  Append,       // the first record is in use
  FillFirst,    // the list begins with a free slot: filled in place
};

// The free-slot rule: only a first record whose `used` is false or missing is a free slot. Any
// other value (true, or something odd like "yes" or 1) counts as in use, so a save never
// overwrites a record that might be the user's.
SaveSlot chooseSlot(const Favourites& favourites);

// Six TOTO numbers, lowest first.
struct TotoFavourite {
  std::array<int, 6> numbers{};
};
// A 4D number as four digit characters, position 1 first.
struct FourDFavourite {
  std::string number;
};
using FavouritePick = std::variant<TotoFavourite, FourDFavourite>;

// The text of a new record holding the pick: `drawtype`, the numbers, the other numbers and
// `draw_no` empty, `used` true, no `cdate`.
std::string newFavourite(const FavouritePick& pick);
// The text of `slot` with the pick written into it: `drawtype`, the numbers, `used` true,
// `cdate` removed. Fields the pick does not set keep what the record held.
std::string filledFavourite(const Favourite& slot, const FavouritePick& pick);

// Adds the pick to `favourites` by the free-slot rule; the position of its record, from 1.
int addFavourite(Favourites& favourites, const FavouritePick& pick);

}  // namespace pollora
