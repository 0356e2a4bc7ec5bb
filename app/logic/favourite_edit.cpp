/*
 * Applies one save or deletion to a freshly read favourites list. changeFavourites reads the file,
 * applyEdit builds a new list and leaves the old one untouched, and storeFavourites runs only if
 * there is a new list. Deletions find their record through sameFavourite, which compares the
 * member texts identity collects.
 */
#include "app/logic/favourite_edit.h"

#include <algorithm>
#include <vector>

namespace pollora {

namespace {
// The fields that say which favourite a record is.
std::vector<std::pair<std::string_view, std::string_view>> identity(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  if (text.empty() || text.front() != '{') return out;
  // The decoded key decides what is skipped, so an escaped spelling of `draw_no` is skipped too.
  for (const JsonMember& m : objectMembers(text))
    if (m.key != "draw_no" && m.key != "used") out.emplace_back(m.keyText, m.value);
  return out;
}
}  // namespace

bool sameFavourite(std::string_view a, std::string_view b) {
  return a == b || identity(a) == identity(b);
}

std::optional<Favourites> applyEdit(const Favourites& list, const FavouriteEdit& edit) {
  if (const auto* pick = std::get_if<FavouritePick>(&edit)) {
    Favourites out = list;
    addFavourite(out, *pick);
    return out;
  }
  const auto& deletion = std::get<FavouriteDeletion>(edit);
  const int size = static_cast<int>(list.size());
  const int from = std::clamp(deletion.position, 1, std::max(size, 1));
  // Outwards from where it was: records saved or deleted elsewhere have moved it.
  for (int step = 0; step < 2 * size + 1; ++step) {
    // From 3 this tries 3, 4, 2, 5, 1, so the later of two equally near matches wins. Positions
    // off the list give nullptr and are passed over.
    const int at = from + (step % 2 ? (step + 1) / 2 : -(step / 2));
    const Favourite* f = list.at(at);
    if (f && sameFavourite(f->text(), deletion.record)) return list.without(at);
  }
  return std::nullopt;
}

FavouritesChange changeFavourites(const std::filesystem::path& path, const FavouriteEdit& edit,
                                  PriorFile prior) {
  FavouritesChange out;
  StoredFile found = readStoredFile(path);
  if (found.state == FileState::Unreadable) {
    out.result = FavouritesStore::Refused;
    return out;
  }
  Favourites now;
  if (found.state == FileState::Readable) {
    FavouritesRead how = FavouritesRead::List;
    now = Favourites::parse(std::move(found.bytes), &how);
    // What is no list is kept beside it when it is written over.
    if (how == FavouritesRead::NotUnderstood) prior = PriorFile::Unknown;
  }
  std::optional<Favourites> after = applyEdit(now, edit);
  // A record already gone counts as stored, with `written` left false.
  if (!after) {
    out.result = FavouritesStore::Stored;
    out.list = std::move(now);
    return out;
  }
  out.result = storeFavourites(*after, path, prior);
  out.written = out.stored();
  // After a failed store `list` stays empty, so check stored() before using it.
  if (out.written) out.list = std::move(*after);
  return out;
}

}  // namespace pollora
