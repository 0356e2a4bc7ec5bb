#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/logic/game.h"
#include "app/logic/match_toto.h"

namespace pollora {

// One record of the favourites file: its text exactly as the file holds it, with what the
// screens ask of every record (its game, its TOTO numbers, whether it is a free slot) worked out
// once when it is read. Everything else is read from the text when it is asked for.
class Favourite {
 public:
  // drawtype 1 is TOTO; any other value, or none, is 4D.
  Game game() const;
  // Which of the numbers 1 to 45 are among no1 to no6, as picks to check the draws with. Saved
  // TOTO numbers are JSON numbers, so a number held as a text counts for nothing.
  TotoPicks numberSet() const;
  // A field in its display form: a text as held, a number in decimal (a whole number too large
  // for 64 bits as written), true or false; "" for a missing field, null, a list or an object.
  std::string display(std::string_view key) const;
  // A field's value when it is a text, a number, true, false or null; null otherwise.
  nlohmann::json value(std::string_view key) const;
  // Number `i` of the record (0 for no1 ... 7 for no8) in its display form; "" beyond.
  std::string number(size_t i) const;
  // The saved 4D number: no1 when it is a text, nothing otherwise (a number never matches).
  std::optional<std::string> fourDNumber() const;
  // A record whose `used` is false or missing. Only false itself counts: any other value is in
  // use, so a save never overwrites a record that might be the user's.
  bool isFree() const;
  // The record as the file holds it; a deletion since has renumbered it (see text()).
  std::string_view text() const { return text_; }

 private:
  friend class Favourites;
  enum Flag : uint8_t { kToto = 1, kFree = 2, kRenumbered = 4, kRepeatsPlace = 8 };
  std::string_view text_;
  uint64_t numbers_ = 0;  // bit n: the number n is among no1 to no6
  // Where `draw_no` and `used` stand in the text, in order, as offsets of each member's first
  // byte and of the byte after it, so that renumbering cuts them out without reading the
  // record again. A record that repeats one of them is read again instead.
  uint32_t cuts_[2][2] = {};
  uint8_t cutCount_ = 0;
  uint8_t flags_ = 0;
};

// How a favourites file was taken.
enum class FavouritesRead {
  List,           // a JSON array: its records are the favourites, every other element is kept
  Blank,          // empty or only blanks: no favourites, and nothing to keep
  NotUnderstood,  // not a JSON array of UTF-8 text: no favourites, and its bytes must be kept
};

// What a file holding favourites may hold, as far as the writer knows.
enum class PriorFile {
  Ours,     // what this run read as a list or wrote itself, or nothing: written over
  Unknown,  // read first: bytes that are no favourites list are kept beside it
  Unread,   // there at start but unreadable: whatever it holds at the write is kept beside it
};

// The favourites file in memory: the records in order, and every element that is no record
// (a null, a text, a number, a list) kept at its place among them, so that what is written back
// holds every element the file held. The records are the positions the screens count, from 1.
//
// A value: copying shares the texts and the arrays, and every edit makes a new list, so a copy
// handed to the worker to be written never changes under it.
class Favourites {
 public:
  Favourites();

  // The list that `bytes` hold. Reading takes any depth of nesting and any size of number: a
  // value is kept as its text and only the fields above are looked at.
  static Favourites parse(std::string bytes, FavouritesRead* how = nullptr);

  size_t size() const { return data_->records.size(); }
  bool empty() const { return size() == 0; }
  // The record at `position`, counting from 1; nullptr when there is none.
  const Favourite* at(int position) const;
  // How many elements the list keeps that are no record.
  size_t others() const { return data_->others.size(); }

  // The list without the record at `position`: every remaining record is then written with
  // `draw_no` its new position and `used` true, every other field as it was and a missing one
  // still missing. Nothing when there is no record at that position.
  std::optional<Favourites> without(int position) const;
  // The list with the record at `position` replaced by `record`, a JSON object's text.
  Favourites replaced(int position, std::string record) const;
  // The list with `record` added after every element.
  Favourites appended(std::string record) const;

  // The JSON text that the file gets.
  std::string text() const;

 private:
  struct Other {
    size_t before;  // how many records come before it
    std::string_view text;
  };
  struct Data {
    std::vector<Favourite> records;
    std::vector<Other> others;
    std::vector<std::shared_ptr<const std::string>> texts;  // what the views point into
  };
  explicit Favourites(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  static Favourite record(std::string_view text);

  std::shared_ptr<const Data> data_;
};

// The members of a JSON object's text, in order: each with its key decoded and its value's
// text as written. `text` must be a valid object.
struct JsonMember {
  std::string_view keyText;  // the key as written, quotes included
  std::string key;           // decoded
  std::string_view value;    // the value as written
};
std::vector<JsonMember> objectMembers(std::string_view text);
// A JSON string's text (quotes included) decoded to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string decodeJsonString(std::string_view text);

// A record's text as the file gets it: the members `kept` exactly as they were written, then
// the members of `written` as the JSON library writes them, compact and in their order. A text
// of `written` that is not UTF-8 gets U+FFFD for what is not, so the file stays readable.
std::string writtenRecord(const std::vector<JsonMember>& kept,
                          const nlohmann::ordered_json& written);

}  // namespace pollora
