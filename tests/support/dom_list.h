#pragma once
// simdjson's DOM, which reads a document whole, as the judge of what is a list: an array whose
// elements are all objects.
#include <simdjson.h>

#include <string_view>

namespace pollora::testing {

inline bool domAcceptsList(std::string_view bytes) {
  simdjson::dom::parser parser;
  simdjson::dom::array array;
  if (parser.parse(simdjson::padded_string(bytes)).get_array().get(array)) return false;
  for (auto e : array)
    if (!e.is_object()) return false;
  return true;
}

}  // namespace pollora::testing
