// Writes every text of the string table, one a line, to the file named on the command line: in
// the languages named after it (en, zh-Hant, zh-Hans), or in every language. The build checks
// that the fonts of a page in those languages hold each of their characters.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/logic/translations.h"

int main(int argc, char** argv) {
  using pollora::Language;
  const Language all[] = {Language::En, Language::ZhHant, Language::ZhHans};
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_texts OUT_FILE [LANGUAGE...]\n");
    return 2;
  }
  std::vector<Language> langs;
  for (int i = 2; i < argc; ++i) {
    bool known = false;
    for (Language lang : all)
      if (pollora::languageCode(lang) == argv[i]) {
        langs.push_back(lang);
        known = true;
      }
    if (!known) {
      std::fprintf(stderr, "list_texts: no language %s (en, zh-Hant, zh-Hans)\n", argv[i]);
      return 2;
    }
  }
  if (langs.empty()) langs.assign(std::begin(all), std::end(all));
  std::ofstream out(argv[1], std::ios::binary);
  for (Language lang : langs) {
    for (auto key : pollora::translationKeys()) out << pollora::translate(key, lang) << '\n';
    for (auto key : pollora::faultTextKeys()) out << pollora::translate(key, lang) << '\n';
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "list_texts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
