#pragma once
#include <string>

#include "app/records.h"
#include "app/translations.h"

namespace pollora {

// The share text of the latest TOTO draw (element 0 of `totoDraws`); "" when there is none.
std::string totoShareText(const RecordList& totoDraws, Language lang);

}  // namespace pollora
