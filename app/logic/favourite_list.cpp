#include "app/logic/favourite_list.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/logic/draw_records.h"
#include "app/logic/records.h"

namespace pollora {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the UTF-8 character at `p`, a byte of 0x80 or more; 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned c = p[0];
  // Byte i must lie before the end and within the range, which is narrower than 0x80 to 0xBF after
  // some first bytes.
  auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // After E0 a second byte below A0 would spell a value that fits in two bytes; after ED one above
  // 9F would be a surrogate.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass U+10FFFF.
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  // Left over are continuation bytes in first place, C0, C1 and F5 upwards.
  return 0;
}

// A strict JSON reader that only finds where values begin and end. It keeps no values and
// walks nesting with a stack of its own, so no depth of input reaches the call stack.
class Scan {
 public:
  Scan(const char* p, const char* end) : p_(p), end_(end) {}

  const char* at() const { return p_; }
  bool done() const { return p_ >= end_; }
  // The zero byte given at the end matches no JSON token, so callers can compare without asking
  // done first.
  char peek() const { return p_ < end_ ? *p_ : '\0'; }
  // Does not check the end: call it once peek has shown the character to pass.
  void skip() { ++p_; }
  void blanks() {
    while (p_ < end_ && isJsonSpace(*p_)) ++p_;
  }

  // One whole value, from the first byte of it.
  bool value() {
    // Reading {"a":[1,2]} pushes } and then ], and pops them in reverse. When a value ends with
    // nothing open, the whole value has been read; what follows is left to the caller.
    std::vector<char> open;  // the closing bracket of each container entered
    while (true) {
      blanks();
      if (done()) return false;
      const char c = *p_;
      if (c == '[' || c == '{') {
        ++p_;
        blanks();
        const char close = c == '[' ? ']' : '}';
        // An empty container is a finished value at once, so nothing is pushed. A closing bracket
        // is accepted only here or after a value, so [1,] fails: the ] arrives where a value is
        // due.
        if (peek() == close) {
          ++p_;
        } else {
          open.push_back(close);
          // The name and colon are taken here and after a comma, so the outer loop stands at a
          // value in objects as in arrays.
          if (close == '}' && !key()) return false;
          continue;
        }
      } else if (!scalar()) {
        return false;
      }
      // After a value: the containers it ends, or the next value of the innermost one.
      while (true) {
        if (open.empty()) return true;
        blanks();
        if (peek() == ',') {
          ++p_;
          if (open.back() == '}' && !key()) return false;
          break;
        }
        // The bracket must close the innermost container: [1} fails here.
        if (peek() != open.back()) return false;
        ++p_;
        open.pop_back();
      }
    }
  }

  // A string, from its opening quote.
  bool string() {
    if (peek() != '"') return false;
    ++p_;
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      // JSON wants control characters escaped, so a raw line break inside a string fails.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++p_ >= end_) return false;
        switch (*p_) {
          case '"':
          case '\\':
          case '/':
          case 'b':
          case 'f':
          case 'n':
          case 'r':
          case 't':
            ++p_;
            break;
          case 'u':
            // The u and its four digits must all lie before the end. Half of a surrogate pair is
            // accepted here and replaced when the string is decoded.
            if (end_ - p_ < 5) return false;
            for (int i = 1; i <= 4; ++i)
              if (!isHex(p_[i])) return false;
            p_ += 5;
            break;
          default:
            return false;
        }
      } else if (c < 0x80) {
        ++p_;
      } else {
        const size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_),
                                    reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        p_ += n;
      }
    }
    return false;
  }

 private:
  // Takes a member's name and colon and stops right behind the colon, before any blanks.
  bool key() {
    blanks();
    if (!string()) return false;
    blanks();
    if (peek() != ':') return false;
    ++p_;
    return true;
  }

  // The length is tested first, so the view never reaches past the end. What follows is not looked
  // at: in truex the x fails later, where a comma or bracket is due.
  bool word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w)
      return false;
    p_ += w.size();
    return true;
  }

  bool digits() {
    if (!isDigit(peek())) return false;
    while (isDigit(peek())) ++p_;
    return true;
  }

  bool number() {
    if (peek() == '-') ++p_;
    // A leading zero stands alone: 01 ends after the 0, and the 1 then fails as neither comma nor
    // bracket.
    if (peek() == '0')
      ++p_;
    else if (!digits())
      return false;
    if (peek() == '.') {
      ++p_;
      if (!digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!digits()) return false;
    }
    return true;
  }

  bool scalar() {
    switch (peek()) {
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return (peek() == '-' || isDigit(peek())) && number();
    }
  }

  const char* p_;
  const char* end_;
};

// Puts the high bits in the first byte and six bits in each byte after it: U+00E9 gives 0xC0 | 3
// and 0x80 | 0x29, the bytes C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Needs four hex digits at p, which Scan has checked in scanned text. Small letters sort after
// capitals, so the test against 'a' separates them. 00e9 gives 14 * 16 + 9 = 233.
uint32_t hex4(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    v = v * 16 + static_cast<uint32_t>(isDigit(c) ? c - '0'
                                       : c >= 'a' ? c - 'a' + 10
                                                  : c - 'A' + 10);
  }
  return v;
}

// The key of a member as written, compared without decoding when it has no escapes.
bool keyIs(std::string_view keyText, std::string_view key) {
  // keyText still has its quotes, so it is at least two bytes long.
  const std::string_view inner = keyText.substr(1, keyText.size() - 2);
  if (inner.find('\\') == std::string_view::npos) return inner == key;
  return decodeJsonString(keyText) == key;
}

// Walks the members of a valid object's text: `each(keyText, value)` for every one in order.
template <class Each>
void forEachMember(std::string_view text, Each&& each) {
  // No text (a record that is not there) has no members.
  if (text.empty() || text.front() != '{') return;
  // Values are scanned again here just to find their ends. Text that turns out malformed ends the
  // walk after the members already passed on.
  Scan s(text.data(), text.data() + text.size());
  s.skip();  // {
  s.blanks();
  if (s.peek() == '}') return;
  while (true) {
    s.blanks();
    const char* k = s.at();
    if (!s.string()) return;
    const std::string_view keyText(k, static_cast<size_t>(s.at() - k));
    s.blanks();
    if (s.peek() != ':') return;
    s.skip();
    s.blanks();
    const char* v = s.at();
    if (!s.value()) return;
    // The key goes out with its quotes. Both views point into text itself, which lets record turn
    // them into offsets.
    each(keyText, std::string_view(v, static_cast<size_t>(s.at() - v)));
    s.blanks();
    if (s.peek() != ',') return;
    s.skip();
  }
}

// The value of the last member named `key` (a reader of JSON keeps the last of repeated keys).
std::optional<std::string_view> member(std::string_view text, std::string_view key) {
  std::optional<std::string_view> found;
  forEachMember(text, [&](std::string_view k, std::string_view v) {
    if (keyIs(k, key)) found = v;
  });
  return found;
}

// In a valid JSON value the first byte settles the kind: only a number begins with a minus or a
// digit.
bool isNumberText(std::string_view v) {
  return !v.empty() && (v[0] == '-' || isDigit(v[0]));
}

// A number's value; the text is a valid JSON number, so strtod reads all of it. Too large for
// a double it is infinite.
double numberOf(std::string_view v) {
  // strtod needs a terminating zero, which a view into the middle of the text lacks, hence the
  // copy.
  return std::strtod(std::string(v).c_str(), nullptr);
}

std::string numberDisplay(std::string_view v) {
  // A whole number is shown as written: that is its decimal form at any size.
  if (v.find_first_of(".eE") == std::string_view::npos) return v == "-0" ? "0" : std::string(v);
  const double d = numberOf(v);
  // 1e999, for one, has no finite double and is shown as written.
  if (!std::isfinite(d)) return std::string(v);
  // 1.0 shows as 1 and 1e3 as 1000. The bound lies below 2^53, up to which doubles hold every
  // whole number, and keeps the cast within long long.
  if (d == std::floor(d) && std::fabs(d) < 9.0e15) return std::to_string(static_cast<long long>(d));
  char buf[32];
  // Trailing zeros are dropped, so 2.5 stays 2.5. The longest result, with sign, 17 digits, point
  // and exponent, fits the buffer.
  const int n = std::snprintf(buf, sizeof buf, "%.17g", d);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Appends the members of an object's text but the `count` cut out, each followed by a comma.
// The pieces between the cuts begin and end at members, so only the commas and blanks at
// their ends need trimming.
void appendWithout(std::string& out, std::string_view text, const uint32_t (*cuts)[2],
                   uint8_t count) {
  // The last brace is the object's own, as the text ends with it. The cuts must be in ascending
  // order, which record gives by noting them as it walks.
  const size_t innerEnd = text.rfind('}');
  size_t from = 1;
  // There is one piece more than there are cuts. Cutting used from {"no1":5,"used":true,"x":2}
  // leaves two, and the output is "no1":5,"x":2, with the comma at the end.
  for (uint8_t c = 0; c <= count; ++c) {
    const size_t to = c < count ? cuts[c][0] : innerEnd;
    std::string_view piece = text.substr(from, to - from);
    while (!piece.empty() && (isJsonSpace(piece.front()) || piece.front() == ','))
      piece.remove_prefix(1);
    while (!piece.empty() && (isJsonSpace(piece.back()) || piece.back() == ','))
      piece.remove_suffix(1);
    if (!piece.empty()) {
      out += piece;
      out += ',';
    }
    if (c < count) from = cuts[c][1];
  }
}

}  // namespace

// Expects a string with its quotes that Scan has accepted: a backslash is then followed by a whole
// escape, and the reads behind it need no check of the end. Fewer than two bytes give an empty
// result.
std::string decodeJsonString(std::string_view text) {
  std::string out;
  if (text.size() < 2) return out;
  const std::string_view s = text.substr(1, text.size() - 2);
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // i stands on the u. Adding 4 puts it on the last digit, and the loop's own step moves
        // past that.
        uint32_t cp = hex4(s.data() + i + 1);
        i += 4;
        // A second escape would fill the six bytes from i + 1 to i + 6, so the last of them must
        // still be inside.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < s.size() && s[i + 1] == '\\' &&
            s[i + 2] == 'u') {
          const uint32_t low = hex4(s.data() + i + 3);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        // Half of a pair has no UTF-8 form, so it becomes the replacement character. An escape
        // that followed it but did not complete the pair is decoded by itself.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        appendUtf8(out, cp);
        break;
      }
      default:  // " \ /
        out += e;
    }
  }
  return out;
}

namespace {
// Appends the members of `written` and the closing brace, after members each followed by a
// comma (or none).
void appendWritten(std::string& out, const nlohmann::ordered_json& written) {
  if (written.empty()) {
    if (out.back() == ',') out.pop_back();
    out += '}';
    return;
  }
  const std::string text =
      written.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  out.append(text, 1);
}

// One member's text, `"key":value`, as the library writes it.
std::string memberText(std::string_view key, nlohmann::ordered_json value) {
  const std::string object = nlohmann::ordered_json{{std::string(key), std::move(value)}}.dump();
  return object.substr(1, object.size() - 2);
}
}  // namespace

std::string writtenRecord(const std::vector<JsonMember>& kept,
                          const nlohmann::ordered_json& written) {
  std::string out = "{";
  for (const JsonMember& m : kept) {
    out += m.keyText;
    out += ':';
    out += m.value;
    out += ',';
  }
  appendWritten(out, written);
  return out;
}

// Keeps repeated names, all in order, where member gives just the last. Text that is no object
// gives an empty list.
std::vector<JsonMember> objectMembers(std::string_view text) {
  std::vector<JsonMember> out;
  forEachMember(text, [&](std::string_view k, std::string_view v) {
    out.push_back({k, decodeJsonString(k), v});
  });
  return out;
}

Game Favourite::game() const {
  return flags_ & kToto ? Game::Toto : Game::FourD;
}

TotoPicks Favourite::numberSet() const {
  // Bit n of numbers_ stands for number n: with 3 and 10 picked it is 8 + 1024 = 1032.
  TotoPicks set;
  for (int n = 1; n <= 45; ++n) set[static_cast<size_t>(n)] = (numbers_ >> n) & 1;
  return set;
}

// A renumbered record is written with used true, so it is no longer free even though its kept text
// may still say false.
bool Favourite::isFree() const {
  return (flags_ & kFree) && !(flags_ & kRenumbered);
}

std::string Favourite::display(std::string_view key) const {
  const auto v = member(text_, key);
  if (!v || v->empty()) return "";
  // The first byte tells the kind of a valid value. Null, lists and objects show as nothing, like
  // a missing key.
  switch ((*v)[0]) {
    case '"':
      return shownText(decodeJsonString(*v));
    case 't':
      return "true";
    case 'f':
      return "false";
    case 'n':
    case '[':
    case '{':
      return "";
    default:
      return numberDisplay(*v);
  }
}

nlohmann::json Favourite::value(std::string_view key) const {
  const auto v = member(text_, key);
  if (!v || v->empty()) return nullptr;
  switch ((*v)[0]) {
    case '"':
      return decodeJsonString(*v);
    case 't':
      return true;
    case 'f':
      return false;
    case '[':
    case '{':
    case 'n':
      return nullptr;
    default: {
      // nlohmann's parser keeps whole numbers and fractions apart, which a double would not.
      nlohmann::json n = nlohmann::json::parse(*v, nullptr, /*allow_exceptions=*/false);
      return n.is_discarded() ? nlohmann::json() : n;
    }
  }
}

std::string Favourite::number(size_t i) const {
  return i < record_keys::kFavouriteNumbers.size() ? display(record_keys::kFavouriteNumbers[i])
                                                   : "";
}

std::optional<std::string> Favourite::fourDNumber() const {
  const nlohmann::json number = value(record_keys::kFavouriteNumbers[0]);
  if (!number.is_string()) return std::nullopt;
  return number.get<std::string>();
}

Favourite Favourites::record(std::string_view text) {
  Favourite f;
  f.text_ = text;
  std::optional<std::string_view> drawtype, used;
  std::optional<std::string_view> numbers[6];
  forEachMember(text, [&](std::string_view k, std::string_view v) {
    if (keyIs(k, record_keys::kDrawType)) drawtype = v;
    if (keyIs(k, record_keys::kUsed)) used = v;
    if (keyIs(k, record_keys::kDrawNo) || keyIs(k, record_keys::kUsed)) {
      if (f.cutCount_ == 2) {
        f.flags_ |= Favourite::kRepeatsPlace;
      } else {
        f.cuts_[f.cutCount_][0] = static_cast<uint32_t>(k.data() - text.data());
        f.cuts_[f.cutCount_][1] = static_cast<uint32_t>(v.data() + v.size() - text.data());
        ++f.cutCount_;
      }
    }
    for (int i = 0; i < 6; ++i)
      if (keyIs(k, record_keys::kFavouriteNumbers[static_cast<size_t>(i)])) numbers[i] = v;
  });
  if (drawtype && isNumberText(*drawtype) && numberOf(*drawtype) == 1) f.flags_ |= Favourite::kToto;
  if (!used || *used == "false") f.flags_ |= Favourite::kFree;
  for (const auto& n : numbers) {
    if (!n || !isNumberText(*n)) continue;
    // Only a whole number from 1 to 45 is one of the pad's numbers.
    const double d = numberOf(*n);
    if (d >= 1 && d <= 45 && d == std::floor(d)) f.numbers_ |= uint64_t{1} << static_cast<int>(d);
  }
  return f;
}

Favourites::Favourites() : data_(std::make_shared<Data>()) {}

// The bytes go into a shared string before any view of them is made. A failure gives an empty list
// and its reason in how, which may be null.
Favourites Favourites::parse(std::string bytes, FavouritesRead* how) {
  auto text = std::make_shared<const std::string>(std::move(bytes));
  auto data = std::make_shared<Data>();
  auto fail = [&](FavouritesRead r) {
    if (how) *how = r;
    return Favourites();
  };
  const char* begin = text->data();
  const char* end = begin + text->size();
  // A byte order mark that an editor put first is no part of the list.
  if (text->starts_with("\xEF\xBB\xBF")) begin += 3;
  Scan s(begin, end);
  s.blanks();
  // Blanks alone, or no bytes, are Blank. A byte order mark has moved begin, so a mark with
  // nothing else behind it is NotUnderstood.
  if (s.done())
    return fail(begin == text->data() ? FavouritesRead::Blank : FavouritesRead::NotUnderstood);
  if (s.peek() != '[') return fail(FavouritesRead::NotUnderstood);
  s.skip();
  s.blanks();
  if (s.peek() == ']') {
    s.skip();
  } else {
    while (true) {
      s.blanks();
      const char* start = s.at();
      if (!s.value()) return fail(FavouritesRead::NotUnderstood);
      const std::string_view element(start, static_cast<size_t>(s.at() - start));
      // A value read has at least one byte, so element[0] exists. Elements that are no objects
      // note how many records came before them: in [7,{},8] the 7 gets 0 and the 8 gets 1.
      if (element[0] == '{')
        data->records.push_back(record(element));
      else
        data->others.push_back({data->records.size(), element});
      s.blanks();
      if (s.peek() == ',') {
        s.skip();
        continue;
      }
      if (s.peek() != ']') return fail(FavouritesRead::NotUnderstood);
      s.skip();
      break;
    }
  }
  s.blanks();
  if (!s.done()) return fail(FavouritesRead::NotUnderstood);
  // Only the pointer moves; the string stays where it is, and the views into it hold.
  data->texts.push_back(std::move(text));
  if (how) *how = FavouritesRead::List;
  return Favourites(std::move(data));
}

// The pointer reaches into the shared data, so use it only while a list that holds this data is
// alive.
const Favourite* Favourites::at(int position) const {
  if (position < 1 || static_cast<size_t>(position) > size()) return nullptr;
  return &data_->records[static_cast<size_t>(position) - 1];
}

std::optional<Favourites> Favourites::without(int position) const {
  if (!at(position)) return std::nullopt;
  const size_t gone = static_cast<size_t>(position) - 1;
  auto data = std::make_shared<Data>();
  data->texts = data_->texts;
  data->records.reserve(size() - 1);
  for (size_t i = 0; i < size(); ++i) {
    if (i == gone) continue;
    Favourite f = data_->records[i];
    // Records before the gap are marked as well, so text writes the new place and used true into
    // all that remain.
    f.flags_ |= Favourite::kRenumbered;
    data->records.push_back(f);
  }
  // With the second of three records deleted gone is 1: a before of 0 or 1 stays, 2 and 3 become 1
  // and 2.
  data->others = data_->others;
  // What stood after the deleted record now stands after one record fewer.
  for (Other& o : data->others)
    if (o.before > gone) --o.before;
  return Favourites(std::move(data));
}

// The new record starts with flags from its own text, so an earlier renumbering mark is gone and
// text writes it as given. A position without a record gives the same list back.
Favourites Favourites::replaced(int position, std::string record) const {
  if (!at(position)) return *this;
  auto data = std::make_shared<Data>(*data_);
  auto text = std::make_shared<const std::string>(std::move(record));
  data->records[static_cast<size_t>(position) - 1] = Favourites::record(*text);
  data->texts.push_back(std::move(text));
  return Favourites(std::move(data));
}

// The record comes last of all: elements that stood after the old last record have before equal to
// the old size, so text writes them first.
Favourites Favourites::appended(std::string record) const {
  auto data = std::make_shared<Data>();
  data->records.reserve(size() + 1);
  data->records.insert(data->records.end(), data_->records.begin(), data_->records.end());
  data->others = data_->others;
  data->texts = data_->texts;
  auto text = std::make_shared<const std::string>(std::move(record));
  data->records.push_back(Favourites::record(*text));
  data->texts.push_back(std::move(text));
  return Favourites(std::move(data));
}

std::string Favourites::text() const {
  const Data& d = *data_;
  size_t estimate = 2;
  for (const Favourite& f : d.records) estimate += f.text_.size() + 32;
  for (const Other& o : d.others) estimate += o.text.size() + 1;
  std::string out;
  out.reserve(estimate);
  out += '[';
  bool first = true;
  auto separate = [&] {
    if (!first) out += ',';
    first = false;
  };
  size_t other = 0;
  // What a renumbered record says of itself, its place and that it is in use, written by the
  // library once: the key before the place, a whole number written as its digits, and
  // `,"used":true}` after it. Once a record it would cost a list of many records several times
  // the rest of the writing.
  const std::string placeKey = nlohmann::json(record_keys::kDrawNo).dump() + ':';
  const std::string inUse = "," + memberText(record_keys::kUsed, true) + "}";
  char number[24];
  for (size_t i = 0; i <= d.records.size(); ++i) {
    for (; other < d.others.size() && d.others[other].before == i; ++other) {
      separate();
      out += d.others[other].text;
    }
    if (i == d.records.size()) break;
    separate();
    const Favourite& f = d.records[i];
    if (!(f.flags_ & Favourite::kRenumbered)) {
      out += f.text_;
      continue;
    }
    // Every field as it was but these two, which say the record's place and that it is in use.
    out += '{';
    if (f.flags_ & Favourite::kRepeatsPlace) {
      forEachMember(f.text_, [&](std::string_view k, std::string_view v) {
        if (keyIs(k, record_keys::kDrawNo) || keyIs(k, record_keys::kUsed)) return;
        out += k;
        out += ':';
        out += v;
        out += ',';
      });
    } else {
      appendWithout(out, f.text_, f.cuts_, f.cutCount_);
    }
    const auto [end, ec] = std::to_chars(number, number + sizeof number, i + 1);
    out += placeKey;
    out.append(number, end);
    out += inUse;
  }
  out += ']';
  return out;
}

}  // namespace pollora
