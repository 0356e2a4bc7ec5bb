/*
 * Holds the table that ties a download path, a file name, a Lists member and a read time together,
 * and answers lookups in it. The member pointer serves as the search key, so a list is named
 * without needing a Lists object.
 */
#include "app/logic/data_files.h"

namespace pollora {

namespace {
const DataFile kFiles[] = {
    {"/drawvane/4d_draw_list.php?", "draw_history_type1.json", &Lists::draw_history_type1,
     ReadAt::Loading},
    {"/drawvane/toto_draw_list.php?", "draw_history_type2.json", &Lists::draw_history_type2,
     ReadAt::Loading},
    {"/drawvane/sweep_draw_list.php?", "draw_history_type3.json", &Lists::draw_history_type3,
     ReadAt::Loading},
    // Filled by its download only: nothing shows the stored copy.
    {"/drawvane/toto_statics.php?", "hitnumbers.json", &Lists::hitnumbers, ReadAt::Never},
    {"/drawvane/hotnumber.php?", "hotnumber1.json", &Lists::hotnumber1, ReadAt::StartAndLoading},
    {"/drawvane/coldnumber.php?", "coldnumber1.json", &Lists::coldnumber1, ReadAt::StartAndLoading},
    {"", "toto_hit_retailer.json", &Lists::toto_hit_retailer, ReadAt::Loading},
    {"", kFavouritesFile, nullptr, ReadAt::Loading},
    {"", "d4statics.json", nullptr, ReadAt::Never},
};
}  // namespace

std::span<const DataFile> dataFiles() {
  return kFiles;
}

// A member in no row gives an empty view. A null member matches the first row without a list,
// which is the favourites file.
std::string_view fileOf(RecordListPtr Lists::*member) {
  for (const DataFile& f : kFiles)
    if (f.member == member) return f.file;
  return {};
}

std::string routeOf(const DataFile& f) {
  std::string_view p = f.path;
  // Trims the local view, so the table's own path keeps its mark; an empty path stays empty.
  if (p.ends_with('?')) p.remove_suffix(1);
  return std::string(p);
}

}  // namespace pollora
