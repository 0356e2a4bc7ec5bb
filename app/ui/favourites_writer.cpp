#include "app/ui/favourites_writer.h"

#include <memory>

#include "app/logic/data_files.h"

namespace pollora {

using engine::platform::DocumentWrite;
using engine::platform::WriteOutcome;

void writeFavourites(AppContext& ctx, FavouriteEdit edit,
                     std::function<void(FavouritesWritten)> done) {
  // Made where the change runs (the worker, or a browser's lock) and read back on the event
  // thread once the outcome comes.
  auto change = std::make_shared<FavouritesChange>();
  ++ctx.favouritesWriting;
  ctx.services.storage.change(
      std::string(kFavouritesFile),
      [change, edit = std::move(edit),
       prior = ctx.lists.favourites_file](const std::filesystem::path& file) {
        *change = changeFavourites(file, edit, prior);
        if (!change->stored()) return DocumentWrite::Failed;
        return change->written ? DocumentWrite::Written : DocumentWrite::Unchanged;
      },
      [&ctx, w = ctx.life.watch(), change, done = std::move(done)](WriteOutcome outcome) {
        if (w.expired()) return;
        --ctx.favouritesWriting;
        FavouritesWritten written;
        // Written and not kept (a browser that did not commit it) is a failed write.
        written.result = outcome == WriteOutcome::Stored ? change->result
                         : change->stored()              ? FavouritesStore::Failed
                                                         : change->result;
        written.later = ctx.favouritesWriting > 0;
        if (written.stored()) {
          ctx.lists.favourites_file = PriorFile::Ours;
          if (!written.later) ctx.replaceFavourites(std::move(change->list));
        }
        if (done) done(std::move(written));
      });
}

void rereadFavourites(AppContext& ctx) {
  // An edit of this run still being written brings the file's list when it is kept.
  if (ctx.favouritesWriting > 0) return;
  LoadedFavourites loaded = readStoredFavourites(
      ctx.documents(), ctx.services.storage.resourceDir(), std::string(kFavouritesFile));
  if (loaded.file != FileState::Readable) return;
  ctx.lists.favourites_file =
      loaded.read == FavouritesRead::NotUnderstood ? PriorFile::Unknown : PriorFile::Ours;
  ctx.replaceFavourites(std::move(loaded.favourites));
}

}  // namespace pollora
