#include "app/logic/stored_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "app/logic/data_files.h"
#include "build_settings.h"

namespace pollora {

namespace fs = std::filesystem;

namespace {

std::string errorText(int e) {
  return std::strerror(e);
}

// Opens `path` for reading if it is a regular file within the cap; -1 otherwise, with `out`
// saying why. O_NONBLOCK: opening a FIFO must not wait for a writer.
int openStored(const fs::path& path, StoredFile& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    // Missing only when nothing of that name is there: a link that leads nowhere, or an entry
    // the folder will not show, is a file that exists and cannot be read.
    if (e == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
      out.state = FileState::Missing;
    } else {
      out.state = FileState::Unreadable;
      out.reason = e == ENOENT ? "a link to nothing" : errorText(e);
    }
    return -1;
  }
  struct stat st {};
  out.state = FileState::Unreadable;
  if (::fstat(fd, &st) != 0)
    out.reason = errorText(errno);
  else if (!S_ISREG(st.st_mode))
    out.reason = "not a regular file";
  else if (st.st_size > settings::kMaxListBytes)
    out.reason = "larger than " + std::to_string(settings::kMaxListBytes) + " bytes";
  else
    out.state = FileState::Readable;
  if (out.state == FileState::Readable) return fd;
  ::close(fd);
  return -1;
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// A rename is on disk only once its folder is.
void syncFolder(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Creates `path` with O_EXCL, never through a link: -1 when the name is taken or it fails.
int createNew(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// A temporary file of its own for one write of `path`: the name is the write's alone and drawn
// at random, so whatever holds another name (a leftover of a killed write, a directory, a planted
// link) never blocks it, and no name can be taken in advance.
int createTemporary(const fs::path& path, fs::path& temp) {
  static std::mutex lock;
  static std::random_device source;
  const std::string stem = temporaryFor(path).string() + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t draw = 0;
    {
      const std::lock_guard<std::mutex> held(lock);
      draw = (static_cast<uint64_t>(source()) << 32) | source();
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(draw));
    temp = stem + hex;
    const int fd = createNew(temp);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAndSync(int fd, std::string_view bytes) {
  bool ok = writeAll(fd, bytes);
  // The data must be on disk before a rename makes it the file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The file a write of `path` goes to: a link is written through to what it leads to, so the
// link stays. Nothing when it leads nowhere, or when what is there is no regular file: a FIFO or
// a device a link leads to is never replaced.
std::optional<fs::path> writeTarget(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? std::optional<fs::path>(path) : std::nullopt;
  fs::path target = path;
  if (S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    target = real;
    std::free(real);
    if (::lstat(target.c_str(), &st) != 0) return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return target;
}

}  // namespace

StoredFile probeStoredFile(const fs::path& path) {
  StoredFile out;
  const int fd = openStored(path, out);
  if (fd >= 0) ::close(fd);
  return out;
}

StoredList readStoredBytes(const fs::path& path) {
  StoredList out;
  StoredFile status;
  const int fd = openStored(path, status);
  out.state = status.state;
  out.reason = std::move(status.reason);
  if (fd < 0) return out;
  const size_t cap = static_cast<size_t>(settings::kMaxListBytes);
  struct stat st {};
  ::fstat(fd, &st);
  // Straight into the buffer that a list keeps: no stream and no second copy. One byte more
  // than the file holds, so a read sees the end without a second call.
  PaddedBytes bytes(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  while (true) {
    if (got == bytes.capacity()) {
      // The file grew while it was read; it may grow only up to the cap.
      if (bytes.capacity() > cap) break;
      bytes.reserve(std::min(bytes.capacity() * 2, cap + 1), got);
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.capacity() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.state = FileState::Unreadable;
      out.reason = errorText(errno);
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (out.state == FileState::Readable && got > cap) {
    out.state = FileState::Unreadable;
    out.reason = "larger than " + std::to_string(cap) + " bytes";
  }
  if (out.state != FileState::Readable) return out;
  bytes.setSize(got);
  out.bytes = std::move(bytes);
  return out;
}

StoredFile readStoredFile(const fs::path& path) {
  StoredList read = readStoredBytes(path);
  StoredFile out;
  out.state = read.state;
  out.reason = std::move(read.reason);
  if (out.state == FileState::Readable) out.bytes.assign(read.bytes.view());
  return out;
}

std::optional<std::string> jsonFile(const std::string& name, const fs::path& dir) {
  StoredFile f = readStoredFile(dir / name);
  if (f.state != FileState::Readable) return std::nullopt;
  return std::move(f.bytes);
}

SeedResult setup_FILE(const fs::path& documents, const fs::path& resources,
                      const std::string& name) {
  const fs::path target = documents / name;
  SeedResult r;
  const StoredFile found = probeStoredFile(target);
  r.before = found.state;
  r.reason = found.reason;
  if (found.state != FileState::Missing) return r;
  const auto seed = jsonFile(name, resources);
  if (!seed) return r;
  std::error_code ec;
  fs::create_directories(documents, ec);
  r.seeded = writeFileAtomically(target, *seed, WriteMode::CreateOnly);
  return r;
}

fs::path temporaryFor(const fs::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

void removeLeftovers(const fs::path& dir) {
  // Only the names a write of ours uses: nothing else in the folder is touched. A directory or
  // anything else unlink cannot remove stays; it blocks no write, whose names are unique.
  std::error_code ec;
  for (const DataFile& f : dataFiles()) {
    const std::string stem = temporaryFor(dir / f.file).filename().string();
    ::unlink((dir / stem).c_str());
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const DataFile& f : dataFiles()) {
      const std::string stem = temporaryFor(dir / f.file).filename().string() + "-";
      if (name.starts_with(stem)) ::unlink(it->path().c_str());
    }
  }
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, WriteMode mode) {
  const auto target = writeTarget(path);
  if (!target) return false;
  fs::path temp;
  const int fd = createTemporary(*target, temp);
  if (fd < 0) return false;
  bool ok = writeAndSync(fd, bytes);
  if (ok && mode == WriteMode::CreateOnly) {
    // Only this app writes its folder, and it seeds before anything else runs: what is there
    // now is there at the rename. (Plain rename, which every platform the app runs on has.)
    struct stat st {};
    ok = ::lstat(target->c_str(), &st) != 0 && errno == ENOENT;
  }
  if (ok) ok = ::rename(temp.c_str(), target->c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(target->parent_path());
  return true;
}

fs::path keptName(const fs::path& path, std::time_t when, int attempt) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string name = path.filename().string() + ".unreadable-" + stamp;
  if (attempt > 0) name += "-" + std::to_string(attempt + 1);
  return path.parent_path() / name;
}

namespace {
// Copies the bytes of a file that could not be read as favourites beside it, under a name that
// says so, before it is written over. Its own file, created afresh: another kept copy is never
// written over either.
bool keepBeside(const fs::path& path, std::string_view bytes) {
  const std::time_t now = std::time(nullptr);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path kept = keptName(path, now, attempt);
    const int fd = createNew(kept);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    if (!writeAndSync(fd, bytes)) {
      ::unlink(kept.c_str());
      return false;
    }
    syncFolder(kept.parent_path());
    return true;
  }
  return false;
}
}  // namespace

FavouritesStore storeFavourites(const Favourites& favourites, const fs::path& path,
                                PriorFile prior) {
  const auto target = writeTarget(path);
  if (!target) return FavouritesStore::Refused;
  // A file that cannot be opened or is no regular file is left as it is: it may hold
  // favourites that this run could not load.
  if (prior == PriorFile::Ours) {
    if (probeStoredFile(*target).state == FileState::Unreadable) return FavouritesStore::Refused;
    return writeFileAtomically(*target, favourites.text()) ? FavouritesStore::Stored
                                                           : FavouritesStore::Failed;
  }
  const StoredFile found = readStoredFile(*target);
  if (found.state == FileState::Unreadable) return FavouritesStore::Refused;
  bool kept = false;
  if (found.state == FileState::Readable) {
    FavouritesRead how = FavouritesRead::List;
    Favourites::parse(found.bytes, &how);
    // A list this run never read is as much the user's as bytes it cannot understand.
    if (how == FavouritesRead::NotUnderstood ||
        (prior == PriorFile::Unread && how == FavouritesRead::List)) {
      if (!keepBeside(*target, found.bytes)) return FavouritesStore::Failed;
      kept = true;
    }
  }
  if (!writeFileAtomically(*target, favourites.text())) return FavouritesStore::Failed;
  return kept ? FavouritesStore::StoredAndKeptOld : FavouritesStore::Stored;
}

bool savedata(const Favourites& favourite_draw, const std::string& name, const fs::path& dir) {
  const FavouritesStore r = storeFavourites(favourite_draw, dir / name, PriorFile::Unknown);
  return r == FavouritesStore::Stored || r == FavouritesStore::StoredAndKeptOld;
}

RecordListPtr readRecordList(const std::string& name, const fs::path& dir) {
  StoredList f = readStoredBytes(dir / name);
  if (f.state != FileState::Readable) return nullptr;
  return RecordList::parse(std::move(f.bytes));
}

RecordListPtr readStoredList(const fs::path& documents, const fs::path& resources,
                             const std::string& name, bool* fromDocuments) {
  // As storedOrSeed, with the bytes kept where they were read.
  StoredList f = readStoredBytes(documents / name);
  const bool documentsCopy = f.state == FileState::Readable;
  if (fromDocuments) *fromDocuments = documentsCopy;
  if (f.state == FileState::Unreadable) f = readStoredBytes(resources / name);
  if (f.state != FileState::Readable) return nullptr;
  return RecordList::parse(std::move(f.bytes));
}

LoadedFavourites readStoredFavourites(const fs::path& documents, const fs::path& resources,
                                      const std::string& name) {
  LoadedFavourites out;
  StoredFile f = readStoredFile(documents / name);
  out.file = f.state;
  if (f.state == FileState::Unreadable) f = readStoredFile(resources / name);
  if (f.state != FileState::Readable) return out;
  FavouritesRead how = FavouritesRead::List;
  out.favourites = Favourites::parse(std::move(f.bytes), &how);
  // Only the documents copy can hold what the user saved.
  if (out.file == FileState::Readable) out.read = how;
  return out;
}

}  // namespace pollora
