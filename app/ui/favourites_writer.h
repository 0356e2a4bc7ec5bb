#pragma once
#include <functional>
#include <optional>

#include "app/logic/favourite_edit.h"
#include "app/ui/app_context.h"

namespace pollora {

// What a write of the favourites gives back to the event thread.
struct FavouritesWritten {
  FavouritesStore result = FavouritesStore::Failed;
  bool stored() const {
    return result == FavouritesStore::Stored || result == FavouritesStore::StoredAndKeptOld;
  }
  // Whether a later save or deletion of this run is still being written.
  bool later = false;
};

// Makes one save or deletion in user_fav.json through the Storage service: the edit is made to
// the favourites as the file holds them then (another tab of a browser may have changed them),
// written and kept. `done` then runs on the event thread, unless the app has gone. Once it is
// kept, favourite_draw holds what the file holds, unless a later edit is still being written.
void writeFavourites(AppContext& ctx, FavouriteEdit edit,
                     std::function<void(FavouritesWritten)> done);

// Reads favourite_draw again from user_fav.json, after another page of the app changed it; a
// file that cannot be read leaves it as it was.
void rereadFavourites(AppContext& ctx);

}  // namespace pollora
