#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>

#include "app/logic/records.h"

namespace pollora {

// What a file is at one moment: its device, inode, size and modification time.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

// The stamp of the file at `path` (a link followed); nothing when there is none.
std::optional<FileStamp> stampOf(const std::filesystem::path& path);

// List files that a screen reads itself, each kept as read while the file stays the same (same
// stamp): a check over a long history then costs one stat. A download renames a new file into
// place, so what it wrote is always read afresh, unless it says what it wrote.
class ListFiles {
 public:
  // The list that `path` holds; nullptr when it is missing, unreadable or not a list of records.
  RecordListPtr read(const std::filesystem::path& path);
  // `list` is what `path` holds while it has `stamp` (stamped before it was read, or after it was
  // written from the list's own bytes): read gives it without reading the file. Returns the list
  // kept before, for the caller to free where a long one costs no frame.
  RecordListPtr keep(const std::filesystem::path& path, const FileStamp& stamp, RecordListPtr list);
  // Forgets the list kept for `path`; returns it, for the caller to free.
  RecordListPtr forget(const std::filesystem::path& path);
  // Whether `path` still holds `list` as kept (one stat).
  bool holds(const std::filesystem::path& path, const RecordListPtr& list) const;

 private:
  struct Kept {
    FileStamp stamp;
    RecordListPtr list;
  };
  std::map<std::filesystem::path, Kept> kept_;
};

}  // namespace pollora
