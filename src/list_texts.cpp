// Writes every text of the string table, in every language, one a line, to the file named on the
// command line: the build checks that the page's fonts hold each of their characters.
#include <cstdio>
#include <fstream>

#include "app/logic/translations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_texts OUT_FILE\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  using pollora::Language;
  for (Language lang : {Language::En, Language::ZhHant, Language::ZhHans}) {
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
