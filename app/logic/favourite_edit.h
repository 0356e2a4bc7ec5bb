#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "app/logic/favourite_list.h"
#include "app/logic/favourite_record.h"
#include "app/logic/stored_files.h"

// A save or a deletion as one change, made to the favourites as the file holds them when it is
// written: another page of the app sharing the file may have changed it since this one read it.
namespace pollora {

// A favourite to delete, as the list showed it: its position then and its record's text.
struct FavouriteDeletion {
  int position = 0;
  std::string record;
};
using FavouriteEdit = std::variant<FavouritePick, FavouriteDeletion>;

// Whether two records are the same favourite: every field but `draw_no` and `used` (which a
// deletion rewrites in every record it keeps) the same, as written, in the same order.
bool sameFavourite(std::string_view a, std::string_view b);

// The list with the edit made: a pick added by the free-slot rule; the record deleted found by
// what it holds, the one nearest its old position where several match. Nothing when the edit
// changes nothing: the record to delete is no longer there.
std::optional<Favourites> applyEdit(const Favourites& list, const FavouriteEdit& edit);

// What a change of the favourites file did.
struct FavouritesChange {
  FavouritesStore result = FavouritesStore::Failed;
  bool written = false;  // false: the file already held the edit's result, or was not written
  Favourites list;       // what the file holds now, when it was stored or needed no writing
  bool stored() const {
    return result == FavouritesStore::Stored || result == FavouritesStore::StoredAndKeptOld;
  }
};

// Reads the favourites at `path` as they are now, makes the edit and writes the result over
// them with storeFavourites. A file that cannot be read is left as it is (Refused); one that is
// no favourites list counts as none, and its bytes are kept beside it.
FavouritesChange changeFavourites(const std::filesystem::path& path, const FavouriteEdit& edit,
                                  PriorFile prior);

}  // namespace pollora
