#pragma once
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "app/logic/records.h"

namespace pollora {

// The winning numbers of a TOTO draw, `no1` to `no6` then the additional `no7`, by numeric
// value: 7 and "07" are both 7; a missing or unreadable number is nothing.
std::array<std::optional<long long>, 7> totoNumbers(Record draw);

// True when one of the draw's seven numbers has the value `number`.
bool totoHas(Record draw, long long number);

// The key of winning number i, 1 to 7 ("no1" ... "no7").
std::string totoKey(int i);

// One number of the checking screen's TOTO pad: its number and whether it is picked. A plain
// flag, apart from the pad button's own `enabled`, which would stop its touches.
struct LuckyNo {
  int id = 0;  // 1 to 45
  bool enabled = false;
};

// The picked numbers of a pad, by number: bit n for the number n, 1 to 45. Entries whose id is
// outside 1 to 45 are ignored.
using TotoPicks = std::bitset<46>;
TotoPicks totoPicks(const std::vector<LuckyNo>& pad);

// Which of a draw's numbers the picks light, `no1` to `no6` then `no7`: for each picked number,
// the first of `no1` to `no6` with its value. The additional `no7` is never lit.
std::array<bool, 7> totoLit(Record draw, const TotoPicks& picks);

}  // namespace pollora
