/*
 * Each getter picks a key, by index where fields are numbered, and reads that field from the
 * record on every call, keeping no copy. An index past the key table gives an empty result.
 */
#include "app/logic/draw_records.h"

namespace pollora {

namespace {
Shown shown(Record record, std::string_view key) {
  return {displayText(record, key), numberValue(record, key)};
}
}  // namespace

std::string DrawView::drawNo() const {
  return displayText(record_, record_keys::kDrawNo);
}

std::string DrawView::drawDate() const {
  return displayText(record_, record_keys::kDrawDate);
}

// Index 5 reads "no6" and index 6 "no7"; from 7 on, the text is empty and there is no value.
Shown TotoDraw::number(size_t i) const {
  if (i >= kNumbers) return {};
  return shown(record_, record_keys::kTotoNumbers[i]);
}

std::string TotoDraw::group1Amount() const {
  return amountText(record_, record_keys::kGroup1Amount);
}

std::string TotoDraw::group1Shares() const {
  return displayText(record_, record_keys::kGroup1Shares);
}

// Index 3 reads "starter1", 13 "cons1" and 22 "cons10"; 23 gives "".
std::string FourDDraw::prize(size_t i) const {
  return i < kPrizes ? displayText(record_, record_keys::kFourDPrizes[i]) : "";
}

// The bound is tested first, so the key table is never read past its end.
bool FourDDraw::prizeIs(size_t i, std::string_view pick) const {
  return i < kPrizes && textEquals(record_, record_keys::kFourDPrizes[i], pick);
}

std::string SweepDraw::prize(size_t i) const {
  return i < kPrizes ? displayText(record_, record_keys::kSweepPrizes[i]) : "";
}

std::string SweepDraw::amount(size_t i) const {
  return i < kPrizes ? amountText(record_, record_keys::kSweepAmounts[i]) : "";
}

Shown HotColdEntry::number() const {
  return shown(record_, record_keys::kNumbers);
}

Shown HotColdEntry::total() const {
  return shown(record_, record_keys::kTotal);
}

std::string Outlet::retailer() const {
  return displayText(record_, record_keys::kRetailer);
}

Shown Outlet::frequency() const {
  return shown(record_, record_keys::kFrequencyWin);
}

}  // namespace pollora
