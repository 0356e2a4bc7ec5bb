#pragma once
#include <simdjson.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pollora {

// A list that the app only reads (draws, statistics, outlets): the validated bytes and their
// parsed document, never edited. A download that succeeds swaps in a new one.
class RecordList {
 public:
  // Parses `bytes`; nullptr unless they hold a JSON array whose elements are all objects.
  static std::shared_ptr<const RecordList> parse(std::string_view bytes);
  static std::shared_ptr<const RecordList> empty();

  size_t size() const { return items_.size(); }
  // Element i, counting from 0; an empty object when i is out of range.
  simdjson::dom::object at(size_t i) const;
  std::string_view bytes() const { return {bytes_.data(), bytes_.size()}; }

 private:
  RecordList() = default;
  simdjson::padded_string bytes_;
  simdjson::dom::parser parser_;
  std::vector<simdjson::dom::object> items_;
};

using RecordListPtr = std::shared_ptr<const RecordList>;

// The most characters a screen shows of one value: far beyond any real one, and what keeps a
// planted 200 MB text from costing its size at every draw.
inline constexpr size_t kMaxShownChars = 200;

// The display form of a value: a text as it is, a whole number in plain digits, a missing key or
// null as "". A text longer than kMaxShownChars characters is cut there and ends in "…"; a line
// break or other control character shows as a blank, so a value stays on its line.
std::string displayText(simdjson::dom::object record, std::string_view key);
std::string displayText(const nlohmann::json& record, std::string_view key);
// A held text in its display form, as displayText gives it.
std::string shownText(std::string_view text);

// The numeric value of a TOTO number: a whole JSON number, or a text of digits ("07" is 7).
std::optional<long long> numberValue(simdjson::dom::object record, std::string_view key);

// True when the field is a text holding exactly `text` (4D prizes: a number never matches).
bool textEquals(simdjson::dom::object record, std::string_view key, std::string_view text);

}  // namespace pollora
