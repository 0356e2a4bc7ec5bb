#include "app/logic/records.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace pollora {

namespace ondemand = simdjson::ondemand;

static_assert(PaddedBytes::kPadding >= simdjson::SIMDJSON_PADDING);

namespace {
// The room given to a long buffer: `bytes` rounded up to a step of a 32nd to a 64th of it. The
// next copy of the same list, a few draws longer, then takes a block of the same size and fits
// where the list it replaces was; in a heap that never shrinks (a browser's) each swap would
// otherwise leave that room unused and add a whole list's.
size_t roomFor(size_t bytes) {
  constexpr size_t kSmall = size_t{1} << 20;
  if (bytes < kSmall) return bytes;
  size_t step = 1;
  while (step <= bytes >> 6) step <<= 1;
  return (bytes + step - 1) / step * step;
}
}  // namespace

PaddedBytes::PaddedBytes(size_t capacity)
    : buffer_(new char[roomFor(capacity + kPadding)]), data_(buffer_.get()), capacity_(capacity) {
  setSize(0);
}

PaddedBytes::PaddedBytes(std::string&& bytes) : string_(std::move(bytes)) {
  const size_t n = string_.size();
  // A string without the room is grown by just the padding, not by its own growth (twice).
  if (string_.capacity() < n + kPadding) string_.reserve(n + kPadding);
  string_.append(kPadding, '\0');
  data_ = string_.data();
  capacity_ = n;
  setSize(n);
}

PaddedBytes& PaddedBytes::operator=(PaddedBytes&& other) noexcept {
  buffer_ = std::move(other.buffer_);
  string_ = std::move(other.string_);
  data_ = buffer_ ? buffer_.get() : other.data_ ? string_.data() : nullptr;
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  other.data_ = nullptr;
  return *this;
}

PaddedBytes::PaddedBytes(std::string_view bytes) : PaddedBytes(bytes.size()) {
  std::memcpy(data_, bytes.data(), bytes.size());
  setSize(bytes.size());
}

void PaddedBytes::reserve(size_t capacity, size_t keep) {
  PaddedBytes bigger(capacity);
  keep = std::min({keep, capacity, capacity_});
  if (keep > 0) std::memcpy(bigger.data(), data_, keep);
  bigger.setSize(keep);
  *this = std::move(bigger);
}

void PaddedBytes::setSize(size_t n) {
  size_ = std::min(n, capacity_);
  std::memset(data_ + size_, 0, kPadding);
}

namespace {

std::string numberText(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
    return std::to_string(static_cast<long long>(d));
  char buf[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::string();
#else
  // A library without floating-point to_chars: the fewest digits that read back as `d`.
  if (!std::isfinite(d)) return std::string();
  for (int digits = 1; digits <= 17; ++digits) {
    const int n = std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    if (n > 0 && n < static_cast<int>(sizeof buf) && std::strtod(buf, nullptr) == d)
      return std::string(buf, static_cast<size_t>(n));
  }
  return std::string();
#endif
}

// Reading validated JSON: the list was checked whole when it was made, so these helpers only
// walk what is known to be well formed.

const char* skipSpace(const char* p) {
  while (isJsonSpace(*p)) ++p;
  return p;
}

uint32_t hex4(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

int utf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// The next piece of a JSON string, `p` past its opening quote: writes the piece's bytes (one
// byte, or what an escape stands for) to `out` and gives their number; 0 at the closing quote,
// with `p` left past it. Only as much of a long text is read as its reader asks for.
int nextPiece(const char*& p, char out[4]) {
  char c = *p++;
  if (c == '"') return 0;
  if (c != '\\') {
    out[0] = c;
    return 1;
  }
  c = *p++;
  switch (c) {
    case 'b':
      out[0] = '\b';
      return 1;
    case 'f':
      out[0] = '\f';
      return 1;
    case 'n':
      out[0] = '\n';
      return 1;
    case 'r':
      out[0] = '\r';
      return 1;
    case 't':
      out[0] = '\t';
      return 1;
    case 'u': {
      uint32_t cp = hex4(p);
      p += 4;
      // Validation let through only whole surrogate pairs.
      if (cp >= 0xD800 && cp <= 0xDBFF && p[0] == '\\' && p[1] == 'u') {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(p + 2) - 0xDC00);
        p += 6;
      }
      return utf8(cp, out);
    }
    default:  // '"', '\\', '/'
      out[0] = c;
      return 1;
  }
}

// True when the key whose opening quote is at `q` is `key`; `valueAt` is then its value.
bool keyIs(const char* q, std::string_view key, const char*& valueAt) {
  const char* p = q + 1;
  // Byte by byte while the key holds no escape, which is nearly always.
  size_t i = 0;
  while (i < key.size() && p[i] != '\\') {
    if (p[i] == '"' || p[i] != key[i]) return false;
    ++i;
  }
  if (p[i] == '"' && i == key.size()) {
    valueAt = skipSpace(skipSpace(p + i + 1) + 1);  // past the colon
    return true;
  }
  if (p[i] != '\\') return false;
  // An escape: compare what the key stands for.
  size_t matched = 0;
  char piece[4];
  while (int n = nextPiece(p, piece)) {
    if (matched + static_cast<size_t>(n) > key.size() ||
        std::memcmp(piece, key.data() + matched, static_cast<size_t>(n)) != 0)
      return false;
    matched += static_cast<size_t>(n);
  }
  if (matched != key.size()) return false;
  valueAt = skipSpace(skipSpace(p) + 1);
  return true;
}

// Decodes the text at `p` (its opening quote), at most until `enough(text, piece)` says that
// the text so far, which ends in `piece`, is enough.
template <class Enough>
std::string decodeText(const char* p, Enough enough) {
  std::string out;
  ++p;
  char piece[4];
  while (true) {
    // A run of plain bytes at once, short enough that a planted long text is cut early.
    const char* run = p;
    while (*p != '"' && *p != '\\' && p - run < 256) ++p;
    if (p > run) {
      out.append(run, static_cast<size_t>(p - run));
      if (enough(out, std::string_view(run, static_cast<size_t>(p - run)))) break;
    }
    if (*p != '"' && *p != '\\') continue;
    const int n = nextPiece(p, piece);
    if (n == 0) break;
    out.append(piece, static_cast<size_t>(n));
    if (enough(out, std::string_view(piece, static_cast<size_t>(n)))) break;
  }
  return out;
}

// How far a number at `p` runs: the characters a JSON number can hold.
const char* pastNumber(const char* p) {
  while ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' || *p == 'e' || *p == 'E')
    ++p;
  return p;
}

// A number as simdjson reads it, so that it shows as it did when it was validated: a whole
// number that fits 64 bits, or any other as a double; nothing for one too big for either, which
// is kept as the text it is written as.
using Number = std::variant<std::monostate, int64_t, uint64_t, double>;

Number numberAt(const char* p) {
  const char* end = pastNumber(p);
  const size_t len = static_cast<size_t>(end - p);
  thread_local ondemand::parser parser;
  ondemand::document doc;
  // The list's bytes go on past the number (at least its closing brackets and the padding).
  if (parser.iterate(simdjson::padded_string_view(p, len, len + simdjson::SIMDJSON_PADDING))
          .get(doc))
    return {};
  const bool whole =
      std::find_if(p, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
  if (whole && *p == '-') {
    int64_t i;
    return doc.get_int64().get(i) ? Number() : Number(i);
  }
  if (whole) {
    uint64_t u;
    return doc.get_uint64().get(u) ? Number() : Number(u);
  }
  // Not get_number: this simdjson reads a fraction of more than 19 digits as 0 there.
  double d;
  if (doc.get_double().get(d)) return {};
  return d;
}

// JSON's grammar of a number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0')
    ++i;
  else if (!digits())
    return false;
  if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

// A key with escapes is read once to check them. (Without escapes stage 1 has checked a text.)
bool validKey(ondemand::field& field, bool escapes) {
  if (!escapes) return true;
  const char* p = field.key().raw();
  while (*p != '"' && *p != '\\') ++p;
  std::string_view unescaped;
  return *p != '\\' || !field.unescaped_key().get(unescaped);
}

// Checks a value that is no array or object and leaves it behind; strings are read only when
// they hold escapes.
bool validScalar(ondemand::value& v, ondemand::json_type type, bool escapes) {
  switch (type) {
    case ondemand::json_type::string: {
      // Read past, so that what follows it is checked where it stands; its escapes, if any, are
      // checked by decoding it.
      if (escapes && v.raw_json_token().find('\\') != std::string_view::npos) {
        std::string_view text;
        return !v.get_string().get(text);
      }
      ondemand::raw_json_string raw;
      return !v.get_raw_json_string().get(raw);
    }
    case ondemand::json_type::number: {
      ondemand::number n;
      if (!v.get_number().get(n)) return true;
      // Too big for 64 bits (a 30-digit whole number, 1E400): kept as the text it is written
      // as, when that is a number at all. The token runs to the next structural character.
      std::string_view token = v.raw_json_token();
      while (!token.empty() && isJsonSpace(token.back())) token.remove_suffix(1);
      return isJsonNumber(token);
    }
    case ondemand::json_type::boolean: {
      bool b;
      return !v.get_bool().get(b);
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      return !v.is_null().get(isNull) && isNull;
    }
    default:
      return false;
  }
}

bool isContainer(ondemand::json_type t) {
  return t == ondemand::json_type::object || t == ondemand::json_type::array;
}

// Checks an array or object that a record holds, whole and without recursion: the arrays and
// objects open around the value being read are kept on a stack of their own. `depth` is the
// value's nesting (the list is 1, a record 2, the record's values 3); no value deeper than
// `maxDepth` is read, so no input reaches the call stack, and the same documents are lists as
// for simdjson's DOM with that limit (which takes an empty array or object at the limit).
bool validNested(ondemand::value v, ondemand::json_type type, size_t depth, size_t maxDepth,
                 bool escapes) {
  struct Open {
    bool object = false, started = false;
    ondemand::array_iterator element, elementsEnd;
    ondemand::object_iterator field, fieldsEnd;
  };
  std::vector<Open> open;
  auto enter = [&](ondemand::value& value, ondemand::json_type t) {
    if (depth + open.size() > maxDepth) return false;
    Open o;
    if (t == ondemand::json_type::object) {
      ondemand::object object;
      o.object = true;
      if (value.get_object().get(object) || object.begin().get(o.field) ||
          object.end().get(o.fieldsEnd))
        return false;
    } else {
      ondemand::array array;
      if (value.get_array().get(array) || array.begin().get(o.element) ||
          array.end().get(o.elementsEnd))
        return false;
    }
    open.push_back(o);
    return true;
  };
  if (!enter(v, type)) return false;
  while (!open.empty()) {
    Open& o = open.back();
    if (o.started) {
      if (o.object)
        ++o.field;
      else
        ++o.element;
    }
    o.started = true;
    if (o.object ? !(o.field != o.fieldsEnd) : !(o.element != o.elementsEnd)) {
      open.pop_back();
      continue;
    }
    // What the innermost open array or object holds is one level deeper than it.
    if (depth + open.size() > maxDepth) return false;
    ondemand::value value;
    if (o.object) {
      ondemand::field field;
      if ((*o.field).get(field) || !validKey(field, escapes)) return false;
      value = field.value();
    } else if ((*o.element).get(value)) {
      return false;
    }
    ondemand::json_type t;
    if (value.type().get(t)) return false;
    if (isContainer(t) ? !enter(value, t) : !validScalar(value, t, escapes)) return false;
  }
  return true;
}

// The value of the text at `p` (its opening quote) when it holds digits only: leading zeros of
// any number are passed over, and a value too big for 64 bits is no number, as a JSON number of
// that size is not. Read piece by piece, escapes included, and never copied.
std::optional<long long> digitsValue(const char* p) {
  ++p;
  char piece[4];
  long long v = 0;
  bool any = false, tooBig = false;
  while (int n = nextPiece(p, piece)) {
    const char c = piece[0];
    if (n != 1 || c < '0' || c > '9') return std::nullopt;
    any = true;
    if (!tooBig && __builtin_mul_overflow(v, 10, &v)) tooBig = true;
    if (!tooBig && __builtin_add_overflow(v, c - '0', &v)) tooBig = true;
  }
  if (!any || tooBig) return std::nullopt;
  return v;
}

}  // namespace

// Where a record's values are; reads them on demand.
struct RecordAccess {
  // The first byte of the value of `key`, or nullptr when the record has no such key.
  static const char* valueOf(const Record& r, std::string_view key) {
    const char* at = nullptr;
    for (uint32_t i = 0; i < r.count_; ++i)
      if (keyIs(r.bytes_ + r.fields_[i], key, at)) return at;
    return nullptr;
  }
  static std::vector<std::string> keys(const Record& r) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < r.count_; ++i)
      out.push_back(decodeText(r.bytes_ + r.fields_[i],
                               [](const std::string&, std::string_view) { return false; }));
    return out;
  }
};

std::vector<std::string> Record::keys() const {
  return RecordAccess::keys(*this);
}

std::shared_ptr<const RecordList> RecordList::parse(std::string_view bytes) {
  return parse(PaddedBytes(bytes));
}

namespace {

// One On-Demand parser a thread for the lists read there, reused from list to list. Its working
// memory is the positions of the structural characters (4 bytes each: 0.8 to 1.2 bytes a byte
// of the draw lists) and stays for the next list until trimListParsers() gives it back.
ondemand::parser& listParser() {
  thread_local ondemand::parser parser;
  return parser;
}

// Lists go as deep as simdjson's DOM takes. On-Demand counts the values inside the deepest
// array as a level too and checks (in debug builds) that it has room for them, so it is given
// two levels more than the lists are allowed.
constexpr size_t kMaxDepth = simdjson::DEFAULT_MAX_DEPTH;

// The index by simdjson On-Demand in one pass over the array that is the `size` bytes at
// `base + from`: each record's keys' opening quotes, as offsets from `base`. Every value is
// checked as it is passed, so the lists are the documents that simdjson's DOM takes (with its
// depth limit), except that a number too big for 64 bits is kept as the text it is written as.
// False when the bytes are no JSON array.
bool indexArray(const char* base, size_t from, size_t size, bool escapes,
                std::vector<uint32_t>& fields, std::vector<uint32_t>& firstField) {
  constexpr size_t maxDepth = kMaxDepth;
  ondemand::parser& parser = listParser();
  if (parser.max_depth() != maxDepth + 2 && parser.allocate(size, maxDepth + 2)) return false;
  ondemand::document doc;
  ondemand::array array;
  if (parser.iterate(simdjson::padded_string_view(base + from, size, size + PaddedBytes::kPadding))
          .get(doc) ||
      doc.get_array().get(array))
    return false;
  for (auto e : array) {
    if (e.error()) return false;
    ondemand::value element = std::move(e).value_unsafe();
    ondemand::json_type elementType;
    if (element.type().get(elementType)) return false;
    // An element that is no object is checked like any value and kept in the bytes, so that
    // the file is written back with it, but it is no record: the list's records are its objects.
    if (elementType != ondemand::json_type::object) {
      if (isContainer(elementType) ? !validNested(element, elementType, 2, maxDepth, escapes)
                                   : !validScalar(element, elementType, escapes))
        return false;
      continue;
    }
    ondemand::object record;
    if (element.get_object().get(record)) return false;
    firstField.push_back(static_cast<uint32_t>(fields.size()));
    for (auto f : record) {
      // The field where it is: a copy stalls each field on the store of the one before.
      if (f.error()) return false;
      ondemand::field&& field = std::move(f).value_unsafe();
      // The key's opening quote.
      fields.push_back(static_cast<uint32_t>(field.key().raw() - 1 - base));
      if (escapes && !validKey(field, escapes)) return false;
      ondemand::value& value = field.value();
      // Texts without escapes, most values, are passed at once: the raw text is all there is
      // to check once stage 1 has found its quotes and checked its bytes.
      ondemand::raw_json_string raw;
      if (!escapes && !value.get_raw_json_string().get(raw)) continue;
      // So are whole numbers of 64 bits (TOTO numbers, totals); anything else is read below.
      int64_t whole;
      if (!value.get_int64().get(whole)) continue;
      ondemand::json_type type;
      if (value.type().get(type)) return false;
      // The list is 1 deep and a record 2: a value that is an array or an object is 3.
      if (isContainer(type) ? !validNested(value, type, 3, maxDepth, escapes)
                            : !validScalar(value, type, escapes))
        return false;
    }
  }
  // Nothing may follow the array.
  const char* rest = nullptr;
  return doc.current_location().get(rest) != simdjson::SUCCESS;
}

// The parser's working memory is over 5 bytes a byte of what it is given at once (the
// structurals' positions and room for texts), all of it taken up front where memory is not
// handed out lazily (a browser's heap): a long list is indexed a piece of about this size at a
// time.
constexpr size_t kPieceBytes = size_t{1} << 20;

// Where the piece that starts at `from` may end: a comma with "}" before it and "{" after it
// (white space between), at least `length` on; `size` when there is none.
size_t pieceEnd(const char* base, size_t from, size_t length, size_t size) {
  for (size_t at = from + length; at < size;) {
    const void* found = std::memchr(base + at, ',', size - at);
    if (!found) break;
    const size_t comma = static_cast<size_t>(static_cast<const char*>(found) - base);
    size_t before = comma, after = comma + 1;
    while (before > from && isJsonSpace(base[before - 1])) --before;
    while (after < size && isJsonSpace(base[after])) ++after;
    if (before > from && base[before - 1] == '}' && after < size && base[after] == '{')
      return comma;
    at = comma + 1;
  }
  return size;
}

// The list's index a piece at a time: the commas at a piece's ends are made brackets while it
// is read, so that it is an array of its own, and put back after. A piece that begins where
// the list's elements do or after a piece that was an array begins between two elements; so
// arrays joined by commas are the list's array, valid when every piece is. A piece that is no
// array either is not the list's (its last comma was inside a text or a record) or ends the
// list: one that ends before the list's end is read again twice as long.
bool indexByOnDemand(char* base, size_t size, std::vector<uint32_t>& fields,
                     std::vector<uint32_t>& firstField) {
  // Most lists hold no escape at all: then no text needs reading.
  const bool escapes = std::memchr(base, '\\', size) != nullptr;
  size_t from = 0, length = kPieceBytes;
  for (;;) {
    const size_t end = pieceEnd(base, from, length, size);
    const size_t fieldsBefore = fields.size(), recordsBefore = firstField.size();
    if (from > 0) base[from] = '[';
    if (end < size) base[end] = ']';
    const bool ok = indexArray(base, from, end < size ? end + 1 - from : size - from, escapes,
                               fields, firstField);
    if (from > 0) base[from] = ',';
    if (end < size) base[end] = ',';
    if (end == size) return ok;
    if (ok) {
      if (from == 0) {
        // The first piece tells about how many fields and records the rest holds: room for
        // an eighth more is kept, no more, where memory is not handed out lazily.
        const double scale = static_cast<double>(size) / static_cast<double>(end) * 1.125;
        const auto room = [scale](size_t now) {
          const size_t want = static_cast<size_t>(static_cast<double>(now) * scale) + 64;
          return roomFor(want * sizeof(uint32_t)) / sizeof(uint32_t);
        };
        fields.reserve(room(fields.size()));
        firstField.reserve(room(firstField.size()));
      }
      from = end;
      length = kPieceBytes;
    } else {
      fields.resize(fieldsBefore);
      firstField.resize(recordsBefore);
      length = 2 * (end - from);
    }
  }
}

}  // namespace

std::shared_ptr<const RecordList> RecordList::parse(PaddedBytes bytes) {
  // Offsets are kept in 32 bits: no list comes near 4 GB.
  if (!bytes.data() || bytes.size() >= UINT32_MAX) return nullptr;
  std::shared_ptr<RecordList> list(new RecordList());
  list->bytes_ = std::move(bytes);
  char* base = list->bytes_.data();
  const size_t size = list->bytes_.size();
  // About what real lists need (a field takes a dozen bytes or more, a record three dozen), so
  // they are seldom copied as they grow. A tighter bound would reserve several times the bytes,
  // and the heap hands freed memory back, so each list would fault in its pages anew.
  // A long list's room is reckoned from its first piece.
  const size_t first = std::min(size, kPieceBytes);
  list->fields_.reserve(first / 12 + 1);
  list->firstField_.reserve(first / 36 + 2);
  if (!indexByOnDemand(base, size, list->fields_, list->firstField_)) return nullptr;
  list->firstField_.push_back(static_cast<uint32_t>(list->fields_.size()));
  return list;
}

void trimListParsers() {
  // What a short list needs is kept: the lists of statistics and outlets, most downloads.
  constexpr size_t kKept = 1 << 20;
  if (listParser().capacity() > kKept) listParser() = ondemand::parser();
}

std::shared_ptr<const RecordList> RecordList::empty() {
  static const std::shared_ptr<const RecordList> none = parse("[]");
  return none;
}

Record RecordList::at(size_t i) const {
  if (i >= size()) return Record();
  return Record(bytes_.data(), fields_.data() + firstField_[i],
                firstField_[i + 1] - firstField_[i]);
}

size_t RecordList::indexBytes() const {
  return (fields_.size() + firstField_.size()) * sizeof(uint32_t);
}

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kMaxShownChars * 4 + 3));
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A byte that begins a character (a UTF-8 lead byte or a stray one) counts.
    if ((c & 0xC0) != 0x80 && ++chars > kMaxShownChars) {
      out += "\u2026";
      return out;
    }
    out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
  }
  return out;
}

std::string displayText(Record record, std::string_view key) {
  const char* v = RecordAccess::valueOf(record, key);
  if (!v) return "";
  switch (*v) {
    case '"': {
      // Read up to the first byte of the character after the last one shown.
      size_t chars = 0;
      const std::string text = decodeText(v, [&chars](const std::string&, std::string_view piece) {
        for (char c : piece) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return chars > kMaxShownChars;
      });
      return shownText(text);
    }
    case 't':
      return "true";
    case 'f':
      return "false";
    case 'n':
    case '{':
    case '[':
      return "";
    default:
      break;
  }
  const Number n = numberAt(v);
  if (const auto* i = std::get_if<int64_t>(&n)) return std::to_string(*i);
  if (const auto* u = std::get_if<uint64_t>(&n)) return std::to_string(*u);
  if (const auto* d = std::get_if<double>(&n)) return numberText(*d);
  // Too big for 64 bits: the text as written.
  return shownText(std::string_view(v, static_cast<size_t>(pastNumber(v) - v)));
}

std::string amountText(Record record, std::string_view key) {
  std::string amount = displayText(record, key);
  return amount.empty() ? amount : "$" + amount;
}

std::string displayText(const nlohmann::json& record, std::string_view key) {
  if (!record.is_object()) return "";
  auto it = record.find(key);
  if (it == record.end()) return "";
  if (it->is_string()) return shownText(it->get_ref<const std::string&>());
  if (it->is_number_integer()) return it->dump();
  if (it->is_number_float()) return numberText(it->get<double>());
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  return "";
}

std::optional<long long> numberValue(Record record, std::string_view key) {
  const char* v = RecordAccess::valueOf(record, key);
  if (!v) return std::nullopt;
  if (*v == '"') return digitsValue(v);
  if (*v != '-' && (*v < '0' || *v > '9')) return std::nullopt;
  const Number n = numberAt(v);
  if (const auto* i = std::get_if<int64_t>(&n)) return *i;
  if (const auto* u = std::get_if<uint64_t>(&n)) {
    if (*u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<long long>(*u);
  }
  const auto* dp = std::get_if<double>(&n);
  if (!dp) return std::nullopt;
  const double d = *dp;
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
  return static_cast<long long>(d);
}

bool textEquals(Record record, std::string_view key, std::string_view text) {
  const char* v = RecordAccess::valueOf(record, key);
  if (!v || *v != '"') return false;
  return decodeText(v, [&text](const std::string& s, std::string_view) {
           return s.size() > text.size();
         }) == text;
}

}  // namespace pollora
