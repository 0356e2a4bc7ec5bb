#include "app/ui/favourites_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/logic/data_files.h"

namespace pollora {

using engine::platform::DocumentWrite;
using engine::platform::WriteOutcome;

void writeFavourites(AppContext& ctx, FavouriteEdit edit,
                     std::function<void(FavouritesWritten)> done) {
  // Made where the change runs (the worker, or a browser's lock) and read back on the event
  // thread once the outcome comes.
  auto change = std::make_shared<FavouritesChange>();
  // Picks whose save failed ride along, but only with a change that no other is ahead of: one
  // ahead may store them already, and the file would then hold them twice.
  std::vector<FavouriteEdit> edits;
  const size_t carried = ctx.favouritesWriting == 0 ? ctx.unstoredPicks.size() : 0;
  edits.assign(ctx.unstoredPicks.begin(), ctx.unstoredPicks.begin() + carried);
  const FavouritePick* pick = std::get_if<FavouritePick>(&edit);
  std::optional<FavouritePick> ownPick = pick ? std::optional(*pick) : std::nullopt;
  edits.push_back(std::move(edit));
  ++ctx.favouritesWriting;
  ctx.services.storage.change(
      std::string(kFavouritesFile),
      [change, edits = std::move(edits),
       prior = ctx.lists.favourites_file](const std::filesystem::path& file) {
        *change = changeFavourites(file, edits, prior);
        if (!change->stored()) return DocumentWrite::Failed;
        return change->written ? DocumentWrite::Written : DocumentWrite::Unchanged;
      },
      [&ctx, w = ctx.life.watch(), change, carried, ownPick,
       done = std::move(done)](WriteOutcome outcome) {
        if (w.expired()) return;
        --ctx.favouritesWriting;
        FavouritesWritten written;
        // Written and not kept (a browser that did not commit it) is a failed write.
        written.result = outcome == WriteOutcome::Stored ? change->result
                         : change->stored()              ? FavouritesStore::Failed
                                                         : change->result;
        written.later = ctx.favouritesWriting > 0;
        if (written.stored()) {
          ctx.unstoredPicks.erase(
              ctx.unstoredPicks.begin(),
              ctx.unstoredPicks.begin() +
                  static_cast<std::ptrdiff_t>(std::min(carried, ctx.unstoredPicks.size())));
          ctx.lists.favourites_file = PriorFile::Ours;
          if (!written.later) ctx.replaceFavourites(std::move(change->list));
        } else if (ownPick) {
          ctx.unstoredPicks.push_back(*ownPick);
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
  // Picks not yet stored stay in the list, as they would have without the other page's change.
  for (const FavouritePick& pick : ctx.unstoredPicks)
    if (auto edited = applyEdit(loaded.favourites, pick)) loaded.favourites = std::move(*edited);
  ctx.replaceFavourites(std::move(loaded.favourites));
}

}  // namespace pollora
