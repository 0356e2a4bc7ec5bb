#pragma once
#include <string>

#include "app/logic/records.h"
#include "app/logic/translations.h"

namespace pollora {

// The share text of the latest TOTO draw (element 0 of `totoDraws`); "" when there is none.
std::string totoShareText(const RecordList& totoDraws, Language lang);

}  // namespace pollora
