/*
 * Hands the current favourites to a background job that stores them, then a returned closure
 * records the outcome in the context and calls `done`. The replaced list travels back only if
 * storing failed.
 */
#include "app/ui/favourites_writer.h"

#include "app/logic/data_files.h"

namespace pollora {

void writeFavourites(AppContext& ctx, Favourites before,
                     std::function<void(FavouritesWritten)> done) {
  // The job holds its own copies: the lists are shared values that no edit changes.
  ctx.runtime.background([&ctx, w = ctx.life.watch(), list = ctx.lists.favourite_draw,
                          before = std::make_optional(std::move(before)),
                          path = ctx.documents() / kFavouritesFile,
                          prior = ctx.lists.favourites_file, done = std::move(done)]() mutable {
    FavouritesWritten written;
    written.result = storeFavourites(list, path, prior);
    if (written.stored())
      before.reset();
    else
      written.before = std::move(before);
    // Releases the job's share here, before the closure goes back.
    list = Favourites();
    return std::function<void()>(
        [&ctx, w = std::move(w), written = std::move(written), done = std::move(done)]() mutable {
          // ctx is held by reference, so this test precedes any use of it.
          if (w.expired()) return;
          if (written.stored()) ctx.lists.favourites_file = PriorFile::Ours;
          if (done) done(std::move(written));
        });
  });
}

}  // namespace pollora
