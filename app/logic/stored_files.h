#pragma once
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/logic/favourite_list.h"
#include "app/logic/records.h"

namespace pollora {

// What became of a stored file when it was opened.
enum class FileState {
  Missing,     // there is no file of that name
  Unreadable,  // there is one, but it cannot be read: no access, not a regular file, too large
  Readable,
};

struct StoredFile {
  FileState state = FileState::Missing;
  std::string bytes;   // the whole file, when it was read
  std::string reason;  // why it is unreadable
};

// A stored file read into a padded buffer, for a list to keep.
struct StoredList {
  FileState state = FileState::Missing;
  PaddedBytes bytes;
  std::string reason;
};

// Reads `path` whole, only if it is a regular file (a link is followed) of at most
// settings::kMaxListBytes: a FIFO or a link to a device never blocks or reads without end.
StoredFile readStoredFile(const std::filesystem::path& path);
// As readStoredFile, into a padded buffer.
StoredList readStoredBytes(const std::filesystem::path& path);
// As readStoredFile, without reading the bytes.
StoredFile probeStoredFile(const std::filesystem::path& path);

// The outcome of setup_FILE.
struct SeedResult {
  FileState before = FileState::Missing;  // the documents copy as it was found
  bool seeded = false;
  std::string reason;  // why an existing copy is unreadable
};

// Copies the seed file `name` from `resources` into `documents`, byte for byte, when `documents`
// has no file of that name. A file that is there is never replaced, also when it cannot be read:
// that file may hold what the user saved.
SeedResult setup_FILE(const std::filesystem::path& documents,
                      const std::filesystem::path& resources, const std::string& name);

// Removes what a write killed part way left in `dir`: the temporary files of the stored files.
void removeLeftovers(const std::filesystem::path& dir);

// The name that the temporary files of writes of `path` begin with: each write adds "-" and 16
// random hexadecimal digits, so that no leftover or planted name blocks a write.
std::filesystem::path temporaryFor(const std::filesystem::path& path);

// The whole text of `dir`/`name`; nothing when it cannot be read.
std::optional<std::string> jsonFile(const std::string& name, const std::filesystem::path& dir);

// What became of a write of the favourites.
enum class FavouritesStore {
  Stored,
  StoredAndKeptOld,  // stored; the file it replaced could not be read and is kept beside it
  Refused,           // the file there cannot be opened: left as it is, nothing written
  Failed,            // the write failed (a full disk, no room to keep the old file): unchanged
};

// Writes the favourites over `path`, whole, through a temporary file. A file there that is no
// favourites list (not UTF-8, not a JSON array) is first copied beside it, to
// keptName(path, now, n), so that what it held can still be recovered; an empty or blank file
// holds nothing to keep; with PriorFile::Unread, a list is kept beside it too. A file that
// cannot be opened is left as it is. A link is written through to its target and stays a link.
FavouritesStore storeFavourites(const Favourites& favourites, const std::filesystem::path& path,
                                PriorFile prior);
// Where storeFavourites keeps an unreadable file written over at `when` (UTC), the
// `attempt`-th name tried: user_fav.json.unreadable-20261224-191500, then ...-2 and so on.
std::filesystem::path keptName(const std::filesystem::path& path, std::time_t when, int attempt);

// Writes the favourites list as JSON over `dir`/`name`, as storeFavourites with PriorFile::Unknown;
// false when it was not stored.
bool savedata(const Favourites& favourite_draw, const std::string& name,
              const std::filesystem::path& dir);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a crash or a
// full disk never leaves half a file: on failure the old file stays as it was. The temporary
// file has a name of its own, created afresh (never opened through a link someone planted), and
// the folder is synced after the rename so the new name survives a power cut. A link at `path`
// is written through: the file it leads to is replaced and the link stays. Only a regular file
// is replaced: anything else there, or where a link leads (a FIFO, a device, a folder), fails
// the write and stays as it is.
enum class WriteMode {
  Replace,     // over the file of that name, if there is one
  CreateOnly,  // only if no file of that name exists; else nothing is written
};
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         WriteMode mode = WriteMode::Replace);

// Reads a list file; nullptr when it is missing, unreadable or not a JSON array.
RecordListPtr readRecordList(const std::string& name, const std::filesystem::path& dir);
// The list of a stored file: the documents copy, or the seed's in `resources` when that copy
// exists but cannot be read (the copy itself stays untouched); nullptr when neither gives a list.
// `fromDocuments`, when given, says whether the list is the documents copy's.
RecordListPtr readStoredList(const std::filesystem::path& documents,
                             const std::filesystem::path& resources, const std::string& name,
                             bool* fromDocuments = nullptr);
// The favourites as readStoredList finds them: the documents copy, or the seed's when that copy
// cannot be opened; `file` says what the documents copy was and `read` how it was taken.
struct LoadedFavourites {
  Favourites favourites;
  FileState file = FileState::Missing;
  FavouritesRead read = FavouritesRead::List;
};
LoadedFavourites readStoredFavourites(const std::filesystem::path& documents,
                                      const std::filesystem::path& resources,
                                      const std::string& name);

}  // namespace pollora
