#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

#include "app/logic/favourite_list.h"
#include "app/logic/records.h"

namespace pollora {

// The lists every screen reads. The downloads replace a list whole; only the favourites are
// edited in place.
struct Lists {
  RecordListPtr draw_history_type1 = RecordList::empty();  // 4D draws, newest first
  RecordListPtr draw_history_type2 = RecordList::empty();  // TOTO draws, newest first
  RecordListPtr draw_history_type3 = RecordList::empty();  // Sweep draws, newest first
  RecordListPtr hitnumbers = RecordList::empty();          // TOTO hit numbers
  RecordListPtr hotnumber1 = RecordList::empty();          // TOTO hot numbers, ranked
  RecordListPtr coldnumber1 = RecordList::empty();         // TOTO cold numbers, ranked
  RecordListPtr toto_hit_retailer = RecordList::empty();   // Group 1 winning outlets
  Favourites favourite_draw;                               // in the order saved
  // What user_fav.json held when it was read: bytes that were no list are kept beside it at
  // the first write.
  PriorFile favourites_file = PriorFile::Ours;
  uint64_t favourites_edits = 0;  // counts the saves and deletions of the run
};

}  // namespace pollora
