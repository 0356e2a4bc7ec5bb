/*
 * Keeps parsed record lists by path and parses a file again only when its stamp differs from the
 * one kept. read fills the map itself, while keep lets a caller hand over a list it already has.
 * No entry stays with a null list, so finding a path means there is a list to give.
 */
#include "app/logic/list_files.h"

#include <utility>

#include "app/logic/stored_files.h"

namespace pollora {

namespace {

// The change time to the nanosecond, under the name each system gives it.
timespec modifiedTime(const struct stat& st) {
#if defined(__APPLE__)
  return st.st_mtimespec;
#else
  return st.st_mtim;
#endif
}

}  // namespace

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, modifiedTime(st)};
}

RecordListPtr ListFiles::read(const std::filesystem::path& path) {
  const std::optional<FileStamp> now = stampOf(path);
  if (!now) {
    kept_.erase(path);
    return nullptr;
  }
  if (auto it = kept_.find(path); it != kept_.end() && it->second.stamp == *now)
    return it->second.list;
  // Stamped before reading: a change while it is read shows as a change the next time.
  RecordListPtr list = readRecordList(path.filename().string(), path.parent_path());
  // A list over about 1 MB leaves this thread's parser holding large working memory, which is
  // given back here.
  trimListParsers();
  if (list)
    kept_[path] = {*now, list};
  else
    kept_.erase(path);
  return list;
}

RecordListPtr ListFiles::keep(const std::filesystem::path& path, const FileStamp& stamp,
                              RecordListPtr list) {
  Kept& k = kept_[path];
  // The old list is moved out, not dropped by the assignment, so its last reference is not
  // released in here.
  RecordListPtr before = std::exchange(k.list, std::move(list));
  k.stamp = stamp;
  // A null list amounts to forgetting the path; `k` dangles after this erase.
  if (!k.list) kept_.erase(path);
  return before;
}

RecordListPtr ListFiles::forget(const std::filesystem::path& path) {
  const auto it = kept_.find(path);
  if (it == kept_.end()) return nullptr;
  RecordListPtr list = std::move(it->second.list);
  kept_.erase(it);
  return list;
}

bool ListFiles::holds(const std::filesystem::path& path, const RecordListPtr& list) const {
  const auto it = kept_.find(path);
  // Compares pointers, not contents: an equal list parsed separately does not count as held.
  if (!list || it == kept_.end() || it->second.list != list) return false;
  const std::optional<FileStamp> now = stampOf(path);
  return now && *now == it->second.stamp;
}

}  // namespace pollora
