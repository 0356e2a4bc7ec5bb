#pragma once
#include <nlohmann/json.hpp>

#include "app/records.h"

namespace pollora {

// The lists every screen reads. The downloads replace a list whole; only the favourites are
// edited in place.
struct Lists {
  RecordListPtr draw_history_type1 = RecordList::empty();   // 4D draws, newest first
  RecordListPtr draw_history_type2 = RecordList::empty();   // TOTO draws, newest first
  RecordListPtr draw_history_type3 = RecordList::empty();   // Sweep draws, newest first
  RecordListPtr hitnumbers = RecordList::empty();           // TOTO hit numbers
  RecordListPtr hotnumber1 = RecordList::empty();           // TOTO hot numbers, ranked
  RecordListPtr coldnumber1 = RecordList::empty();          // TOTO cold numbers, ranked
  RecordListPtr toto_hit_retailer = RecordList::empty();    // Group 1 winning outlets
  nlohmann::json favourite_draw = nlohmann::json::array();  // in the order saved
};

}  // namespace pollora
