#pragma once
// simdjson's DOM, which reads a document whole, as the judge of what is a list: an array nested
// no deeper than the DOM's limit, whose records are the elements that are objects. The DOM refuses
// a number too big for 64 bits; a list takes it as the text it is written as, so the judge lets
// such a number through when JSON's grammar allows it (checked here by a regular expression, apart
// from the reader's own check) and the DOM judges the rest.
#include <simdjson.h>

#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace pollora::testing {

// `bytes` with every number that JSON's grammar allows and the DOM refuses replaced by a 0 of
// the same length (blanks after it), so that everything else stands where it stood.
inline std::string withBigNumbersAsZero(std::string_view bytes) {
  static const std::regex kNumber("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
  std::string out(bytes);
  bool inText = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
      continue;
    }
    if (c == '"') {
      inText = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    size_t end = i;
    while (end < out.size() && out[end] != '\0' && std::strchr("0123456789+-.eE", out[end])) ++end;
    const std::string token = out.substr(i, end - i);
    simdjson::dom::parser alone;
    if (std::regex_match(token, kNumber) &&
        alone.parse(simdjson::padded_string(token)).error() == simdjson::NUMBER_ERROR)
      out.replace(i, token.size(), "0" + std::string(token.size() - 1, ' '));
    i = end - 1;
  }
  return out;
}

// The keys of each record as the DOM reads them, in order; nothing when the DOM takes no list.
inline std::optional<std::vector<std::vector<std::string>>> domListKeys(std::string_view bytes) {
  simdjson::dom::parser parser;
  simdjson::dom::array array;
  if (parser.parse(simdjson::padded_string(withBigNumbersAsZero(bytes))).get_array().get(array))
    return std::nullopt;
  std::vector<std::vector<std::string>> keys;
  for (auto e : array) {
    simdjson::dom::object record;
    if (e.get_object().get(record)) continue;
    keys.emplace_back();
    for (auto field : record) keys.back().emplace_back(field.key);
  }
  return keys;
}

inline bool domAcceptsList(std::string_view bytes) {
  return domListKeys(bytes).has_value();
}

}  // namespace pollora::testing
