#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pollora {

// The string table: every text shown in the user's language, by key and language code
// ("en", "zh-Hant", "zh-Hans"). A key outside the table yields "".
const std::string& translate(std::string_view key, std::string_view lang);

// Every key of the table, in table order.
std::vector<std::string_view> translationKeys();

}  // namespace pollora
