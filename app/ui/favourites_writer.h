#pragma once
#include <functional>
#include <optional>

#include "app/logic/stored_files.h"
#include "app/ui/app_context.h"

namespace pollora {

// What a write of the favourites gives back to the event thread.
struct FavouritesWritten {
  FavouritesStore result = FavouritesStore::Failed;
  bool stored() const {
    return result == FavouritesStore::Stored || result == FavouritesStore::StoredAndKeptOld;
  }
  // The list as it was before the edit, when the write did not store the edit.
  std::optional<Favourites> before;
};

// Writes the favourites as they are now to user_fav.json on the runtime's worker: serialising,
// writing, syncing and renaming never hold up the event thread. Writes run one after another in
// the order given, so a later edit is always the one the file keeps. `before` (the list the edit
// replaced) is freed there too, or handed back when the write failed. `done` then runs on the
// event thread, unless the app has gone.
void writeFavourites(AppContext& ctx, Favourites before,
                     std::function<void(FavouritesWritten)> done);

}  // namespace pollora
