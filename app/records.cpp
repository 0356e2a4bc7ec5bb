#include "app/records.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pollora {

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
}  // namespace

std::shared_ptr<const RecordList> RecordList::parse(std::string_view bytes) {
  std::shared_ptr<RecordList> list(new RecordList());
  list->bytes_ = simdjson::padded_string(bytes);
  simdjson::dom::element root;
  if (list->parser_.parse(list->bytes_).get(root) != simdjson::SUCCESS) return nullptr;
  simdjson::dom::array array;
  if (root.get_array().get(array) != simdjson::SUCCESS) return nullptr;
  for (simdjson::dom::element e : array) {
    simdjson::dom::object obj;
    if (e.get_object().get(obj) != simdjson::SUCCESS) return nullptr;
    list->items_.push_back(obj);
  }
  return list;
}

std::shared_ptr<const RecordList> RecordList::empty() {
  static const std::shared_ptr<const RecordList> none = parse("[]");
  return none;
}

simdjson::dom::object RecordList::at(size_t i) const {
  if (i < items_.size()) return items_[i];
  static simdjson::dom::parser parser;
  static const simdjson::dom::object none =
      parser.parse(std::string_view("{}")).get_object().value_unsafe();
  return none;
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

std::string displayText(simdjson::dom::object record, std::string_view key) {
  simdjson::dom::element v;
  if (record.at_key(key).get(v) != simdjson::SUCCESS) return "";
  switch (v.type()) {
    case simdjson::dom::element_type::STRING:
      return shownText(v.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64:
      return std::to_string(v.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return std::to_string(v.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
      return numberText(v.get_double().value_unsafe());
    case simdjson::dom::element_type::BOOL:
      return v.get_bool().value_unsafe() ? "true" : "false";
    default:
      return "";
  }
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

std::optional<long long> numberValue(simdjson::dom::object record, std::string_view key) {
  simdjson::dom::element v;
  if (record.at_key(key).get(v) != simdjson::SUCCESS) return std::nullopt;
  switch (v.type()) {
    case simdjson::dom::element_type::STRING:
      return digitsValue(v.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64:
      return v.get_int64().value_unsafe();
    case simdjson::dom::element_type::UINT64: {
      const uint64_t u = v.get_uint64().value_unsafe();
      if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<long long>(u);
    }
    case simdjson::dom::element_type::DOUBLE: {
      const double d = v.get_double().value_unsafe();
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
      return static_cast<long long>(d);
    }
    default:
      return std::nullopt;
  }
}

bool textEquals(simdjson::dom::object record, std::string_view key, std::string_view text) {
  std::string_view s;
  if (record.at_key(key).get_string().get(s) != simdjson::SUCCESS) return false;
  return s == text;
}

}  // namespace pollora
