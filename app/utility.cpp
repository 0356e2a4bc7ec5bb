#include "app/utility.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace pollora {

namespace fs = std::filesystem;

namespace {
// A favourite record is two levels deep; further keys that a record carries get some room.
constexpr int kMaxFavouritesDepth = 64;
}  // namespace

std::optional<std::string> jsonFile(const std::string& name, const fs::path& dir) {
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

void setup_FILE(const engine::platform::Storage& storage, const std::string& name) {
  const fs::path target = storage.documentsDir() / name;
  if (std::ifstream(target, std::ios::binary)) return;
  const auto seed = jsonFile(name, storage.resourceDir());
  if (!seed) return;
  std::error_code ec;
  fs::create_directories(storage.documentsDir(), ec);
  writeFileAtomically(target, *seed);
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::string favouritesText(const nlohmann::json& favourite_draw) {
  return favourite_draw.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool savedata(const nlohmann::json& favourite_draw, const std::string& name, const fs::path& dir) {
  return writeFileAtomically(dir / name, favouritesText(favourite_draw));
}

void CleanGroup(engine::Group* group) {
  if (!group) return;
  while (group->numChildren() > 0) group->remove(group->childAt(group->numChildren() - 1));
}

RecordListPtr readRecordList(const std::string& name, const fs::path& dir) {
  const auto text = jsonFile(name, dir);
  if (!text) return nullptr;
  return RecordList::parse(*text);
}

std::optional<nlohmann::json> readFavourites(const std::string& name, const fs::path& dir) {
  const auto text = jsonFile(name, dir);
  if (!text) return std::nullopt;
  return parseFavourites(*text);
}

std::optional<nlohmann::json> parseFavourites(std::string_view text) {
  // Writing JSON back recurses once a level, so a file nested deeper than any the app writes
  // (a planted "[[[[..." would overflow the stack at the next save) is not a favourites list.
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t depthGuard =
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxFavouritesDepth) tooDeep = true;
        return !tooDeep;
      };
  nlohmann::json j = nlohmann::json::parse(text, depthGuard, /*allow_exceptions=*/false);
  if (tooDeep || j.is_discarded() || !j.is_array()) return std::nullopt;
  for (const auto& e : j)
    if (!e.is_object()) return std::nullopt;
  return j;
}

}  // namespace pollora
