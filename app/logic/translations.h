#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pollora {

// The languages the app is written in, fixed at start-up.
enum class Language { En, ZhHant, ZhHans };

// The language's code, as the resources, the fonts and the dump name it: "en", "zh-Hant",
// "zh-Hans".
const std::string& languageCode(Language lang);

// The language of a locale text: simplified Chinese for its markers, traditional Chinese for
// its own and for the bare language "zh", English for everything else.
Language languageFor(std::string_view locale);

// The string table: every text shown in the user's language, by key, and the few texts of
// faults the table leaves unreported. A key outside both yields "".
const std::string& translate(std::string_view key, Language lang);

// The keys of the three prize labels, first to third.
inline constexpr std::array<const char*, 3> kPrizeLabels = {"1st Prize", "2nd Prize", "3rd Prize"};

// Every key of the table, in table order.
std::vector<std::string_view> translationKeys();

// The keys of the fault texts kept apart from the table: with the table's, every key that
// translate() knows.
std::vector<std::string_view> faultTextKeys();

}  // namespace pollora
