#include "app/utility.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/data_files.h"
#include "build_settings.h"

namespace pollora {

namespace fs = std::filesystem;

namespace {
// A favourite record is two levels deep; further keys that a record carries get some room.
constexpr int kMaxFavouritesDepth = 64;
}  // namespace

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

// Gives `temp` the name `path` only if nothing has that name yet.
bool renameIfAbsent(const fs::path& temp, const fs::path& path) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither RENAME_NOREPLACE nor hard links, and no other process
  // shares it: on its one thread, a name not there now is not there at the rename either.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(temp.c_str(), path.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails the same way on an existing name.
  if (::link(temp.c_str(), path.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
#endif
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

SeedResult setup_FILE(const engine::platform::Storage& storage, const std::string& name) {
  const fs::path target = storage.documentsDir() / name;
  SeedResult r;
  const StoredFile found = probeStoredFile(target);
  r.before = found.state;
  r.reason = found.reason;
  if (found.state != FileState::Missing) return r;
  const auto seed = jsonFile(name, storage.resourceDir());
  if (!seed) return r;
  std::error_code ec;
  fs::create_directories(storage.documentsDir(), ec);
  r.seeded = writeFileAtomically(target, *seed, WriteMode::CreateOnly);
  return r;
}

fs::path temporaryFor(const fs::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

void removeLeftovers(const fs::path& dir) {
  // Only the names a write of ours uses: nothing else in the folder is touched.
  for (const DataFile& f : dataFiles()) ::unlink(temporaryFor(dir / f.file).c_str());
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, WriteMode mode) {
  const fs::path temp = temporaryFor(path);
  // Created afresh, never through a link: whatever holds the name already (a leftover of a
  // killed write, or a planted link) is removed first, the link itself and not its target.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
    fd = ::open(temp.c_str(), kFlags, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  // The data must be on disk before the rename makes it the file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok) {
    ok = mode == WriteMode::CreateOnly ? renameIfAbsent(temp, path)
                                       : ::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(path.parent_path());
  return true;
}

std::string favouritesText(const nlohmann::json& favourite_draw) {
  return favourite_draw.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool savedata(const nlohmann::json& favourite_draw, const std::string& name, const fs::path& dir) {
  const fs::path path = dir / name;
  if (probeStoredFile(path).state == FileState::Unreadable) return false;
  return writeFileAtomically(path, favouritesText(favourite_draw));
}

void CleanGroup(engine::Group* group) {
  if (!group) return;
  while (group->numChildren() > 0) group->remove(group->childAt(group->numChildren() - 1));
}

RecordListPtr readRecordList(const std::string& name, const fs::path& dir) {
  StoredList f = readStoredBytes(dir / name);
  if (f.state != FileState::Readable) return nullptr;
  return RecordList::parse(std::move(f.bytes));
}

namespace {
// The documents copy of `name`, or the seed's bytes when that copy is there but cannot be read.
std::optional<std::string> storedOrSeed(const engine::platform::Storage& storage,
                                        const std::string& name) {
  StoredFile f = readStoredFile(storage.documentsDir() / name);
  if (f.state == FileState::Readable) return std::move(f.bytes);
  if (f.state == FileState::Unreadable) return jsonFile(name, storage.resourceDir());
  return std::nullopt;
}
}  // namespace

RecordListPtr readStoredList(const engine::platform::Storage& storage, const std::string& name) {
  return readStoredList(storage.documentsDir(), storage.resourceDir(), name);
}

RecordListPtr readStoredList(const fs::path& documents, const fs::path& resources,
                             const std::string& name) {
  // As storedOrSeed, with the bytes kept where they were read.
  StoredList f = readStoredBytes(documents / name);
  if (f.state == FileState::Unreadable) f = readStoredBytes(resources / name);
  if (f.state != FileState::Readable) return nullptr;
  return RecordList::parse(std::move(f.bytes));
}

std::optional<nlohmann::json> readStoredFavourites(const engine::platform::Storage& storage,
                                                   const std::string& name) {
  const auto text = storedOrSeed(storage, name);
  return text ? parseFavourites(*text) : std::nullopt;
}

std::optional<nlohmann::json> readFavourites(const std::string& name, const fs::path& dir) {
  const auto text = jsonFile(name, dir);
  if (!text) return std::nullopt;
  return parseFavourites(*text);
}

namespace {
// The deepest nesting of arrays and objects in a JSON text, strings skipped. One pass: a
// parser callback would do the same check, but nlohmann's callback parser walks the whole
// parent at the end of each object, which makes a long list cost its length squared.
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

std::optional<nlohmann::json> parseFavourites(std::string_view text) {
  // Writing JSON back recurses once a level, so a file nested deeper than any the app writes
  // (a planted "[[[[..." would overflow the stack at the next save) is not a favourites list.
  if (nestingDepth(text) > kMaxFavouritesDepth) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_array()) return std::nullopt;
  for (const auto& e : j)
    if (!e.is_object()) return std::nullopt;
  return j;
}

}  // namespace pollora
