#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pollora {

// The string table: every text shown in the user's language, by key and language code
// ("en", "zh-Hant", "zh-Hans"), and the few texts of faults the table leaves unreported. A
// key outside both yields "".
const std::string& translate(std::string_view key, std::string_view lang);

// The keys of the three prize labels, first to third.
inline constexpr std::array<const char*, 3> kPrizeLabels = {"1st Prize", "2nd Prize", "3rd Prize"};

// Every key of the table, in table order.
std::vector<std::string_view> translationKeys();

}  // namespace pollora
