#pragma once
#include <span>
#include <string>
#include <string_view>

#include "app/logic/lists.h"

namespace pollora {

// When the app reads a stored list into its member.
enum class ReadAt {
  Never,            // seeded only (or filled by its download alone)
  Loading,          // by the loading scene
  StartAndLoading,  // by start-up, and again by the loading scene
};

// One stored file: its download path after the service's base address (empty when nothing
// downloads it) and the list that holds it (none for the favourites and the unread file).
struct DataFile {
  std::string_view path;
  std::string_view file;
  RecordListPtr Lists::*member;
  ReadAt read;
};

// Every stored file, the six downloads first in the order they are fired. Seeding, the reads,
// the downloads and the reference service all come from this one table.
std::span<const DataFile> dataFiles();

// The favourites file: an editable list, not one of the read-only ones above.
inline constexpr std::string_view kFavouritesFile = "user_fav.json";

// The stored file of a list's member, from the table above.
std::string_view fileOf(RecordListPtr Lists::*member);

// The download path without its trailing "?": the route the service answers on.
std::string routeOf(const DataFile& f);

}  // namespace pollora
