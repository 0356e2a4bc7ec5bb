// The favourites file from any bytes: read, shown, written back and read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/records.h"
#include "app/utility.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto favourites = pollora::parseFavourites(bytes);
  if (!favourites) return 0;
  for (const auto& record : *favourites)
    for (const char* key : {"drawtype", "no1", "no2", "no6", "no7", "used", "draw_no", "cdate"})
      check(pollora::displayText(record, key).find('\n') == std::string::npos);
  // What a save writes reads back as the same list.
  const std::string written = pollora::favouritesText(*favourites);
  const auto again = pollora::parseFavourites(written);
  check(again.has_value());
  check(again->size() == favourites->size());
  return 0;
}
