#pragma once
// Favourite records shaped as the checking screen saves them, for the tests of the favourites
// list and of its screen.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/logic/favourite_list.h"

namespace pollora::testing {

// A TOTO favourite with `numbers` from no1 on.
inline nlohmann::json totoFavourite(const std::vector<int>& numbers, nlohmann::json used = true) {
  nlohmann::json r = {{"drawtype", 1}, {"no7", ""}, {"no8", ""}, {"used", used}, {"draw_no", ""}};
  for (size_t i = 0; i < numbers.size(); ++i) r["no" + std::to_string(i + 1)] = numbers[i];
  return r;
}

// A 4D favourite: its number in no1, the other numbers empty.
inline nlohmann::json fourDFavourite(const std::string& number, nlohmann::json drawtype = 2) {
  return {{"drawtype", drawtype},
          {"no1", number},
          {"no2", ""},
          {"no3", ""},
          {"no4", ""},
          {"no5", ""},
          {"no6", ""},
          {"no7", ""},
          {"no8", ""},
          {"used", true},
          {"draw_no", ""}};
}

// The favourites list from JSON, and back, as the file holds it.
inline Favourites favouritesOf(const nlohmann::json& list) {
  return Favourites::parse(list.dump());
}
inline nlohmann::json asJson(const Favourites& favourites) {
  return nlohmann::json::parse(favourites.text());
}

}  // namespace pollora::testing
