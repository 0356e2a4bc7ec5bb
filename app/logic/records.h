#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollora {

// JSON's white space: space, tab, line feed and carriage return.
inline bool isJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes with room after them that a JSON parser may read past the end (simdjson's padding), so
// that a file is read straight into the buffer that the list then keeps.
class PaddedBytes {
 public:
  static constexpr size_t kPadding = 64;
  PaddedBytes() = default;
  // Room for `capacity` bytes; size() is 0 until the bytes are in and setSize() says how many.
  explicit PaddedBytes(size_t capacity);
  explicit PaddedBytes(std::string_view bytes);
  // Takes the string's own buffer, growing it only when it has no room for the padding.
  explicit PaddedBytes(std::string&& bytes);
  PaddedBytes(PaddedBytes&& other) noexcept { *this = std::move(other); }
  PaddedBytes& operator=(PaddedBytes&& other) noexcept;

  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  void setSize(size_t n);
  // Room for `capacity` bytes, keeping the first `keep`.
  void reserve(size_t capacity, size_t keep);
  std::string_view view() const { return {data_, size_}; }

 private:
  std::unique_ptr<char[]> buffer_;
  std::string string_;  // or the bytes live in a string that was handed over
  char* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// One record of a list: where its fields are in the list's bytes. Valid while its list is.
class Record {
 public:
  Record() = default;  // the empty record
  size_t fieldCount() const { return count_; }
  // The keys in the order held (for checks over every field).
  std::vector<std::string> keys() const;

 private:
  friend class RecordList;
  friend struct RecordAccess;
  Record(const char* bytes, const uint32_t* fields, uint32_t count)
      : bytes_(bytes), fields_(fields), count_(count) {}
  const char* bytes_ = nullptr;
  const uint32_t* fields_ = nullptr;  // offsets of the keys' opening quotes
  uint32_t count_ = 0;
};

// A list that the app only reads (draws, statistics, outlets), never edited: the validated bytes
// as read, and a compact index of where each record's fields begin (4 bytes a field). Values are
// read from the bytes when a screen asks for them. A download that succeeds swaps in a new one.
class RecordList {
 public:
  // nullptr unless the bytes hold a JSON array. Its records are the elements that are objects,
  // in order; any other element (null, a number, a text, an array) is kept in the bytes and
  // skipped.
  static std::shared_ptr<const RecordList> parse(PaddedBytes bytes);
  static std::shared_ptr<const RecordList> parse(std::string_view bytes);
  static std::shared_ptr<const RecordList> empty();

  size_t size() const { return firstField_.empty() ? 0 : firstField_.size() - 1; }
  // Element i, counting from 0; an empty record when i is out of range.
  Record at(size_t i) const;
  std::string_view bytes() const { return bytes_.view(); }
  // What the list holds beyond its bytes.
  size_t indexBytes() const;

 private:
  RecordList() = default;
  PaddedBytes bytes_;
  std::vector<uint32_t> fields_;      // every record's key offsets, record after record
  std::vector<uint32_t> firstField_;  // where record i's keys begin in fields_; one past the end
};

using RecordListPtr = std::shared_ptr<const RecordList>;

// Gives back the working memory of this thread's list parsers when a long list made it grow, so
// that it does not stay beside the lists: called when a batch of lists has been read.
void trimListParsers();

// The most characters a screen shows of one value: far beyond any real one, and what keeps a
// planted 200 MB text from costing its size at every draw.
inline constexpr size_t kMaxShownChars = 200;

// The display form of a value: a text as it is, a whole number in plain digits, a missing key or
// null as "". A text longer than kMaxShownChars characters is cut there and ends in "…"; a line
// break or other control character shows as a blank, so a value stays on its line.
std::string displayText(Record record, std::string_view key);
std::string displayText(const nlohmann::json& record, std::string_view key);
// An amount of money as every screen shows it: "$" followed at once by the display form of the
// held amount (held without its currency sign); "" when there is no amount, never a lone "$".
std::string amountText(Record record, std::string_view key);
// A held text in its display form, as displayText gives it.
std::string shownText(std::string_view text);

// The numeric value of a TOTO number: a whole JSON number, or a text of digits ("07" is 7, and
// so is "0000000000000000007"). Nothing for any other value, or a whole number too big for 64
// bits, held either way, which no TOTO number equals.
std::optional<long long> numberValue(Record record, std::string_view key);

// True when the field is a text holding exactly `text` (4D prizes: a number never matches).
bool textEquals(Record record, std::string_view key, std::string_view text);

}  // namespace pollora
