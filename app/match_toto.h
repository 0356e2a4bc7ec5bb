#pragma once
#include <array>
#include <optional>
#include <string>

#include "app/records.h"

namespace pollora {

// The winning numbers of a TOTO draw, `no1` to `no6` then the additional `no7`, by numeric
// value: 7 and "07" are both 7; a missing or unreadable number is nothing.
std::array<std::optional<long long>, 7> totoNumbers(simdjson::dom::object draw);

// True when one of the draw's seven numbers has the value `number`.
bool totoHas(simdjson::dom::object draw, long long number);

// The key of winning number i, 1 to 7 ("no1" ... "no7").
std::string totoKey(int i);

}  // namespace pollora
