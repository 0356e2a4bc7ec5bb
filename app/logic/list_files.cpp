#include "app/logic/list_files.h"

#include "app/logic/stored_files.h"

namespace pollora {

RecordListPtr ListFiles::read(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    kept_.erase(path);
    return nullptr;
  }
  if (auto it = kept_.find(path); it != kept_.end()) {
    const Kept& k = it->second;
    if (k.device == st.st_dev && k.inode == st.st_ino && k.size == st.st_size &&
        k.modified.tv_sec == st.st_mtim.tv_sec && k.modified.tv_nsec == st.st_mtim.tv_nsec)
      return k.list;
  }
  // Stat before reading: a change while it is read shows as a change the next time.
  RecordListPtr list = readRecordList(path.filename().string(), path.parent_path());
  trimListParsers();
  if (list)
    kept_[path] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, list};
  else
    kept_.erase(path);
  return list;
}

}  // namespace pollora
