#include "app/records.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace pollora {

namespace ondemand = simdjson::ondemand;

static_assert(PaddedBytes::kPadding >= simdjson::SIMDJSON_PADDING);

PaddedBytes::PaddedBytes(size_t capacity)
    : buffer_(new char[capacity + kPadding]), data_(buffer_.get()), capacity_(capacity) {
  setSize(0);
}

PaddedBytes::PaddedBytes(std::string&& bytes) : string_(std::move(bytes)) {
  const size_t n = string_.size();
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
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::optional<long long> digitsValue(std::string_view s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Reading validated JSON: the list was checked whole when it was made, so these helpers only
// walk what is known to be well formed.

const char* skipSpace(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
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

// A number as simdjson reads it, so that it shows as it did when it was validated.
std::optional<ondemand::number> numberAt(const char* p) {
  const char* end = p;
  while ((*end >= '0' && *end <= '9') || *end == '-' || *end == '+' || *end == '.' || *end == 'e' ||
         *end == 'E')
    ++end;
  const size_t len = static_cast<size_t>(end - p);
  thread_local ondemand::parser parser;
  ondemand::document doc;
  ondemand::number n;
  // The list's bytes go on past the number (at least its closing brackets and the padding).
  if (parser.iterate(simdjson::padded_string_view(p, len, len + simdjson::SIMDJSON_PADDING))
          .get(doc) ||
      doc.get_number().get(n))
    return std::nullopt;
  return n;
}

// A key with escapes is read once to check them. (Without escapes stage 1 has checked a text.)
bool validKey(ondemand::field& field, bool escapes) {
  if (!escapes) return true;
  const char* p = field.key().raw();
  while (*p != '"' && *p != '\\') ++p;
  std::string_view unescaped;
  return *p != '\\' || !field.unescaped_key().get(unescaped);
}

// Checks a value whole and leaves it behind; strings are read only when they hold escapes.
bool validValue(ondemand::value v, bool escapes) {
  ondemand::json_type type;
  if (v.type().get(type)) return false;
  switch (type) {
    case ondemand::json_type::object: {
      ondemand::object o;
      if (v.get_object().get(o)) return false;
      for (auto f : o) {
        ondemand::field field;
        if (std::move(f).get(field)) return false;
        if (!validKey(field, escapes) || !validValue(field.value(), escapes)) return false;
      }
      return true;
    }
    case ondemand::json_type::array: {
      ondemand::array a;
      if (v.get_array().get(a)) return false;
      for (auto e : a) {
        ondemand::value element;
        if (std::move(e).get(element) || !validValue(element, escapes)) return false;
      }
      return true;
    }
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
      return !v.get_number().get(n);
    }
    case ondemand::json_type::boolean: {
      bool b;
      return !v.get_bool().get(b);
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      return !v.is_null().get(isNull) && isNull;
    }
  }
  return false;
}

// The common shape of a stored list, indexed in one pass without a parser: an array of flat
// objects whose values are texts without escapes, whole numbers of up to 18 digits, true, false
// or null. Anything else is left to the full validation, so this pass only ever accepts what
// the parser would; it never rejects. The padding's zeros end every loop at the end.
bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

const char* skipSpaces(const char* p) {
  while (isSpace(*p)) ++p;
  return p;
}

// Past the text whose opening quote is at `p`, or nullptr for an escape or a control character.
// Eight bytes at a time: the padding's zeros stop the reading ahead.
const char* pastPlainText(const char* p) {
  if constexpr (std::endian::native != std::endian::little) {
    for (++p;; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') return p + 1;
      if (c < 0x20 || c == '\\') return nullptr;
    }
  }
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  for (++p;; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    // The lowest byte flagged by each test is exact, so the lowest flag of all is.
    const uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
    const uint64_t stop =
        ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((w - kOnes * 0x20) & ~w);
    if (const uint64_t flags = stop & kHighs) {
      p += std::countr_zero(flags) / 8;
      return *p == '"' ? p + 1 : nullptr;
    }
  }
}

const char* pastPlainValue(const char* p) {
  switch (*p) {
    case '"':
      return pastPlainText(p);
    case 't':
      return std::memcmp(p, "true", 4) == 0 ? p + 4 : nullptr;
    case 'f':
      return std::memcmp(p, "false", 5) == 0 ? p + 5 : nullptr;
    case 'n':
      return std::memcmp(p, "null", 4) == 0 ? p + 4 : nullptr;
    default: {
      const char* digits = p + (*p == '-');
      const char* q = digits;
      while (*q >= '0' && *q <= '9') ++q;
      const auto n = q - digits;
      // 18 digits always fit a 64-bit integer; a leading zero, a fraction or an exponent is
      // for the parser to judge.
      if (n == 0 || n > 18 || (*digits == '0' && n > 1) || *q == '.' || *q == 'e' || *q == 'E')
        return nullptr;
      return q;
    }
  }
}

// Fills the index and gives true when the bytes have the common shape; false leaves the
// judgement to the parser.
bool indexPlainList(const char* base, size_t size, std::vector<uint32_t>& fields,
                    std::vector<uint32_t>& firstField) {
  const char* p = skipSpaces(base);
  if (*p != '[') return false;
  p = skipSpaces(p + 1);
  if (*p != ']') {
    while (true) {
      if (*p != '{') return false;
      firstField.push_back(static_cast<uint32_t>(fields.size()));
      p = skipSpaces(p + 1);
      if (*p != '}') {
        while (true) {
          if (*p != '"') return false;
          fields.push_back(static_cast<uint32_t>(p - base));
          if (!(p = pastPlainText(p))) return false;
          p = skipSpaces(p);
          if (*p != ':') return false;
          if (!(p = pastPlainValue(skipSpaces(p + 1)))) return false;
          p = skipSpaces(p);
          if (*p == '}') break;
          if (*p != ',') return false;
          p = skipSpaces(p + 1);
        }
      }
      p = skipSpaces(p + 1);
      if (*p == ']') break;
      if (*p != ',') return false;
      p = skipSpaces(p + 1);
    }
  }
  return skipSpaces(p + 1) == base + size && simdjson::validate_utf8(base, size);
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

std::shared_ptr<const RecordList> RecordList::parse(PaddedBytes bytes) {
  // Offsets are kept in 32 bits: no list comes near 4 GB.
  if (!bytes.data() || bytes.size() >= UINT32_MAX) return nullptr;
  std::shared_ptr<RecordList> list(new RecordList());
  list->bytes_ = std::move(bytes);
  const char* base = list->bytes_.data();
  const size_t size = list->bytes_.size();
  // About what real lists need (a field takes a dozen bytes or more, a record three dozen), so
  // they are seldom copied as they grow. A tighter bound would reserve several times the bytes,
  // and the heap hands freed memory back, so each list would fault in its pages anew.
  list->fields_.reserve(size / 12 + 1);
  list->firstField_.reserve(size / 36 + 2);

  if (indexPlainList(base, size, list->fields_, list->firstField_)) {
    list->firstField_.push_back(static_cast<uint32_t>(list->fields_.size()));
    return list;
  }
  list->fields_.clear();
  list->firstField_.clear();

  // Most lists hold no escape at all: then no text needs reading.
  const bool escapes = std::memchr(base, '\\', size) != nullptr;
  // Short lists share one parser a thread, whose working memory (a few bytes for each byte of
  // the longest) stays; a long list has one of its own, given back as soon as the list is made.
  constexpr size_t kShared = 1 << 20;
  thread_local ondemand::parser shared;
  std::optional<ondemand::parser> own;
  ondemand::parser& parser = size <= kShared ? shared : own.emplace();
  ondemand::document doc;
  ondemand::array array;
  if (parser.iterate(simdjson::padded_string_view(base, size, size + PaddedBytes::kPadding))
          .get(doc) ||
      doc.get_array().get(array))
    return nullptr;
  for (auto e : array) {
    ondemand::value element;
    ondemand::object record;
    if (std::move(e).get(element) || element.get_object().get(record)) return nullptr;
    list->firstField_.push_back(static_cast<uint32_t>(list->fields_.size()));
    for (auto f : record) {
      ondemand::field field;
      if (std::move(f).get(field)) return nullptr;
      // The key's opening quote.
      list->fields_.push_back(static_cast<uint32_t>(field.key().raw() - 1 - base));
      if (!validKey(field, escapes) || !validValue(field.value(), escapes)) return nullptr;
    }
  }
  // Nothing may follow the array.
  const char* rest = nullptr;
  if (!doc.current_location().get(rest)) return nullptr;
  list->firstField_.push_back(static_cast<uint32_t>(list->fields_.size()));
  return list;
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
  auto n = numberAt(v);
  if (!n) return "";
  if (n->is_int64()) return std::to_string(n->get_int64());
  if (n->is_uint64()) return std::to_string(n->get_uint64());
  return numberText(n->get_double());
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
  if (*v == '"')
    return digitsValue(
        decodeText(v, [](const std::string& s, std::string_view) { return s.size() > 18; }));
  if (*v != '-' && (*v < '0' || *v > '9')) return std::nullopt;
  auto n = numberAt(v);
  if (!n) return std::nullopt;
  if (n->is_int64()) return n->get_int64();
  if (n->is_uint64()) {
    const uint64_t u = n->get_uint64();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<long long>(u);
  }
  const double d = n->get_double();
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
