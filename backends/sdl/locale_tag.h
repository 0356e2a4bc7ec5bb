#pragma once
#include <string>
#include <string_view>

namespace backends::sdl {

// A POSIX locale name written as the BCP 47 tag that a phone reports: "zh_TW.UTF-8" becomes
// "zh-Hant-TW", "en_US" becomes "en-US". Empty for "", "C" and "POSIX", which name no language.
std::string bcp47FromPosix(std::string_view posix);

// The user's preferred language as a BCP 47 tag: LC_ALL or LC_MESSAGES when set, else SDL's
// preferred locales (LANG, LANGUAGE, or the desktop's setting); "en-US" when none names one.
std::string systemLocaleTag();

}  // namespace backends::sdl
