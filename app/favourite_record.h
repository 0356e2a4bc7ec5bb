#pragma once
#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

// The favourite record that a save on the checking screen writes, and where in the list it goes.
namespace pollora {

// Where the next save puts its record.
enum class SaveSlot {
  InsertFirst,  // the list is empty
  Append,       // the first record is in use
  FillFirst,    // the list begins with a free slot: filled in place
};

// The free-slot rule: only a first record whose `used` is false or missing is a free slot. Any
// other value (true, or something odd like "yes" or 1) counts as in use, so a save never
// overwrites a record that might be the user's.
SaveSlot chooseSlot(const nlohmann::json& favourites);

// A record as a new save starts it: every field empty, not used.
nlohmann::json newFavourite();

// Six TOTO numbers, lowest first.
struct TotoFavourite {
  std::array<int, 6> numbers{};
};
// A 4D number as four digit characters, position 1 first.
struct FourDFavourite {
  std::string number;
};
using FavouritePick = std::variant<TotoFavourite, FourDFavourite>;

// Writes the pick into `record`: `drawtype`, the numbers, `used` true, `cdate` removed. Fields the
// pick does not set keep what the record held, so a free slot keeps its other values.
void fillFavourite(nlohmann::json& record, const FavouritePick& pick);

// Adds the pick to `favourites` by the free-slot rule and returns the index of its record. A
// list that is not an array is replaced by an empty one first.
size_t addFavourite(nlohmann::json& favourites, const FavouritePick& pick);

}  // namespace pollora
