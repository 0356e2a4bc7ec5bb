#pragma once
#include <string>

#include "app/records.h"

namespace pollora {

// The share text of the latest TOTO draw (element 0 of `totoDraws`); "" when there is none.
std::string totoShareText(const RecordList& totoDraws, const std::string& lang);

}  // namespace pollora
