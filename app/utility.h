#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/records.h"
#include "engine/display.h"
#include "engine/platform/services.h"

namespace pollora {

// Copies the seed file `name` from the resources into the documents folder, byte for byte, on
// the first run only: a file that is already there is never replaced.
void setup_FILE(const engine::platform::Storage& storage, const std::string& name);

// The whole text of `dir`/`name`; nothing when it cannot be read.
std::optional<std::string> jsonFile(const std::string& name, const std::filesystem::path& dir);

// The favourites list as savedata writes it.
std::string favouritesText(const nlohmann::json& favourite_draw);

// Writes the favourites list as JSON over `dir`/`name`; false when it could not be written.
bool savedata(const nlohmann::json& favourite_draw, const std::string& name,
              const std::filesystem::path& dir);

// Removes every child of the group, last child first; nothing when there is no group.
void CleanGroup(engine::Group* group);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a crash or a
// full disk never leaves half a file: on failure the old file stays as it was.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a list file; nullptr when it is missing, unreadable or not a JSON array of objects.
RecordListPtr readRecordList(const std::string& name, const std::filesystem::path& dir);

// Reads the favourites file; nothing when it is missing, unreadable or not an array of objects.
std::optional<nlohmann::json> readFavourites(const std::string& name,
                                             const std::filesystem::path& dir);
// The favourites list that `text` holds; nothing unless it is a JSON array of objects.
std::optional<nlohmann::json> parseFavourites(std::string_view text);

}  // namespace pollora
