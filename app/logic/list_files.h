#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "app/logic/records.h"

namespace pollora {

// List files that a screen reads itself, each kept as read while the file stays the same (same
// device, inode, size and modification time): a check over a long history then costs one stat.
// A download renames a new file into place, so what it wrote is always read afresh.
class ListFiles {
 public:
  // The list that `path` holds; nullptr when it is missing, unreadable or not a list of records.
  RecordListPtr read(const std::filesystem::path& path);

 private:
  struct Kept {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    RecordListPtr list;
  };
  std::map<std::filesystem::path, Kept> kept_;
};

}  // namespace pollora
