// The favourites file from any bytes: read, shown, saved to, deleted from, written back and read
// again, every element kept; and read alike by the reader and by nlohmann's parser.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/logic/favourite_list.h"
#include "app/logic/favourite_record.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

// Read again, a written list is a list with the same records and other elements, written the same.
void readsBackAs(const pollora::Favourites& list) {
  pollora::FavouritesRead how = pollora::FavouritesRead::NotUnderstood;
  const std::string text = list.text();
  const auto again = pollora::Favourites::parse(text, &how);
  check(how == pollora::FavouritesRead::List);
  check(again.size() == list.size());
  check(again.others() == list.others());
  check(again.text() == text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pollora::FavouritesRead how = pollora::FavouritesRead::NotUnderstood;
  const auto favourites = pollora::Favourites::parse(bytes, &how);
  // Whatever JSON text nlohmann takes as an array, the reader takes as a list with as many
  // elements. (The reader also takes what nlohmann refuses but JSON allows: numbers past a
  // double, unpaired surrogate escapes.) nlohmann ends its input at a NUL byte, which no JSON
  // text holds outside a string, so such inputs are not compared.
  const auto library = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (bytes.find('\0') == std::string::npos && !library.is_discarded() && library.is_array()) {
    check(how == pollora::FavouritesRead::List);
    check(favourites.size() + favourites.others() == library.size());
  }
  if (how != pollora::FavouritesRead::List) {
    check(favourites.empty() && favourites.others() == 0);
    return 0;
  }
  for (int i = 1; i <= static_cast<int>(favourites.size()); ++i) {
    const pollora::Favourite& f = *favourites.at(i);
    for (const char* key : {"drawtype", "no1", "no2", "no6", "no7", "used", "draw_no", "cdate"}) {
      check(f.display(key).find('\n') == std::string::npos);
      (void)f.value(key);
    }
    check(!f.numberSet()[0]);
  }
  readsBackAs(favourites);
  if (auto after = favourites.without(1)) {
    check(after->size() + 1 == favourites.size());
    check(after->others() == favourites.others());
    readsBackAs(*after);
    // Read back, each record says its place and that it is in use, and nothing else changed.
    const auto back = pollora::Favourites::parse(after->text());
    for (int i = 1; i <= static_cast<int>(back.size()); ++i) {
      check(back.at(i)->display("draw_no") == std::to_string(i));
      check(back.at(i)->display("used") == "true");
      for (const char* key : {"drawtype", "no1", "no6", "cdate"})
        check(back.at(i)->display(key) == favourites.at(i + 1)->display(key));
    }
  }
  auto saved = favourites;
  const size_t before = saved.size();
  const bool filled = pollora::chooseSlot(saved) == pollora::SaveSlot::FillFirst;
  pollora::addFavourite(saved, pollora::FourDFavourite{"0042"});
  check(saved.size() == before + (filled ? 0 : 1));
  check(saved.others() == favourites.others());
  readsBackAs(saved);
  return 0;
}
