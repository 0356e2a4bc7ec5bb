/*
 * Turns the desktop's locale into a language tag. One function cuts a POSIX name apart from its
 * end towards its start and joins language, script and region again; the other finds the user's
 * choice, in the environment first and then through SDL, and converts it with the first. An empty
 * tag means that no language was named, and the search answers it with a fallback.
 */
#include "backends/sdl/locale_tag.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace backends::sdl {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Phones always name the script of Chinese; POSIX names only the region, which implies it.
std::string chineseScript(std::string_view region) {
  if (region == "TW" || region == "HK" || region == "MO") return "Hant";
  if (region == "CN" || region == "SG") return "Hans";
  return "";
}

std::string scriptOfModifier(std::string_view modifier) {
  const std::string m = lower(modifier);
  if (m == "latin") return "Latn";
  if (m == "cyrillic") return "Cyrl";
  if (m == "devanagari") return "Deva";
  if (m == "hant" || m == "traditional") return "Hant";
  if (m == "hans" || m == "simplified") return "Hans";
  return "";
}

}  // namespace

std::string bcp47FromPosix(std::string_view posix) {
  std::string_view modifier;
  // From "sr_RS.UTF-8@latin" the modifier is cut first, then the encoding, which leaves "sr_RS"
  // and gives "sr-Latn-RS". A modifier that names no script, as in "de_DE@euro", is dropped:
  // "de-DE".
  if (const auto at = posix.find('@'); at != std::string_view::npos) {
    modifier = posix.substr(at + 1);
    posix = posix.substr(0, at);
  }
  if (const auto dot = posix.find('.'); dot != std::string_view::npos) posix = posix.substr(0, dot);
  if (posix.empty() || posix == "C" || posix == "POSIX") return "";

  std::string_view language = posix, region;
  if (const auto sep = posix.find_first_of("_-"); sep != std::string_view::npos) {
    language = posix.substr(0, sep);
    region = posix.substr(sep + 1);
  }
  if (language.empty()) return "";
  std::string tag = lower(language);
  const std::string reg = upper(region);
  std::string script = scriptOfModifier(modifier);
  // A script named by the modifier wins; the region is consulted only for Chinese without one.
  if (script.empty() && tag == "zh") script = chineseScript(reg);
  if (!script.empty()) tag += "-" + script;
  if (!reg.empty()) tag += "-" + reg;
  return tag;
}

std::string systemLocaleTag() {
  // POSIX lets LC_ALL and LC_MESSAGES override LANG; SDL reads only LANG and LANGUAGE.
  for (const char* var : {"LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    // The first variable that is set decides: "C" here gives "en-US" without a look at SDL's list.
    const std::string tag = bcp47FromPosix(value);
    return tag.empty() ? "en-US" : tag;
  }
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string tag;
    // The list ends with an entry whose language is null; the first entry that gives a tag wins.
    for (const SDL_Locale* l = locales; l->language && tag.empty(); ++l) {
      std::string posix = l->language;
      if (l->country) posix += std::string("_") + l->country;
      tag = bcp47FromPosix(posix);
    }
    SDL_free(locales);
    if (!tag.empty()) return tag;
  }
  return "en-US";
}

}  // namespace backends::sdl
