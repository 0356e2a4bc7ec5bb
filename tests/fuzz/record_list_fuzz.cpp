// A list read from any bytes, with every display and number helper run on every record and
// key: nothing may crash, and what the helpers give must hold their promises.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/logic/match_4d.h"
#include "app/logic/match_toto.h"
#include "app/logic/records.h"
#include "app/logic/share_text.h"
#include "tests/support/dom_list.h"

namespace {

// The keys the screens read, and one that no record has.
const char* const kKeys[] = {
    "draw_no",     "draw_date",     "prize1",     "prize2",     "prize3",  "starter1",
    "starter10",   "cons1",         "cons10",     "no1",        "no2",     "no3",
    "no4",         "no5",           "no6",        "no7",        "no8",     "pz_gp1_amt",
    "pz_gp1_unit", "prize_amt1",    "prize_amt2", "prize_amt3", "numbers", "total",
    "retailer",    "frequency_win", "drawtype",   "used",       "cdate",   "not_a_key"};

void check(bool ok) {
  if (!ok) std::abort();
}

void exercise(pollora::Record record, std::string_view key) {
  const std::string shown = pollora::displayText(record, key);
  // A shown value keeps to one line and to its cap (a character is at most 4 bytes, plus "…").
  check(shown.size() <= pollora::kMaxShownChars * 4 + 3);
  check(shown.find('\n') == std::string::npos);
  if (const auto n = pollora::numberValue(record, key)) check(*n >= 0 || shown.starts_with('-'));
  // A prize that matches as a text is shown as that text.
  if (pollora::textEquals(record, key, shown.substr(0, 4)))
    check(shown.size() <= pollora::kMaxShownChars);
}

// The deepest nesting of the input, texts skipped. The parser's own depth check is in a library
// the fuzzer does not see; comparing this with the limit here lets value profiles lead it there.
size_t nesting(std::string_view bytes) {
  size_t depth = 0, deepest = 0;
  bool inText = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto list = pollora::RecordList::parse(bytes);
  // Past the limit, no list.
  if (nesting(bytes) > simdjson::DEFAULT_MAX_DEPTH) check(list == nullptr);
  // The lists are read on demand; simdjson's DOM reads a document whole, and both must agree
  // on what is a list and on where each record's keys are.
  const auto domKeys = pollora::testing::domListKeys(bytes);
  check((list != nullptr) == domKeys.has_value());
  if (!list) return 0;
  check(list->bytes() == bytes);
  check(list->size() == domKeys->size());
  for (size_t i = 0; i < list->size(); ++i) check(list->at(i).keys() == (*domKeys)[i]);
  for (size_t i = 0; i <= list->size(); ++i) {  // one past the end: the empty record
    const auto record = list->at(i);
    for (const char* key : kKeys) exercise(record, key);
    for (const std::string& key : record.keys()) exercise(record, key);
    // The checks and totals read every record as a draw of either game.
    for (std::string_view pick : {"0123", "", "12345"})
      if (const auto field = pollora::first4dMatch(record, pick))
        check(pollora::textEquals(record, *field, pick));
    const auto numbers = pollora::totoNumbers(record);
    for (int i = 0; i < 7; ++i)
      if (numbers[static_cast<size_t>(i)])
        check(pollora::totoHas(record, *numbers[static_cast<size_t>(i)]));
  }
  for (auto lang : {pollora::Language::En, pollora::Language::ZhHant, pollora::Language::ZhHans})
    pollora::totoShareText(*list, lang);
  return 0;
}
