// Traditional Chinese screens are written in traditional characters: OpenCC's conversion from
// simplified to traditional characters leaves every zh-Hant text as it is.
#include <gtest/gtest.h>
#include <opencc/opencc.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/logic/translations.h"

namespace pollora {
namespace {

TEST(TraditionalScript, EveryZhHantTextIsInTraditionalCharacters) {
  const opencc::SimpleConverter toTraditional("s2t.json");
  std::vector<std::pair<std::string, std::string>> texts;  // where, text
  for (TextKey key : translationKeys())
    texts.push_back({std::string(keyText(key)), translate(key, Language::ZhHant)});
  for (FaultKey key : faultTextKeys())
    texts.push_back({std::string(keyText(key)), translate(key, Language::ZhHant)});
  // The words drawn into the per-language art.
  std::ifstream in(POLLORA_WORDS_FILE);
  const nlohmann::json words = nlohmann::json::parse(in);
  for (const auto& [word, langs] : words.at("words").items())
    texts.push_back({"art " + word, langs.at("zh-Hant").at("text").get<std::string>()});
  ASSERT_GT(texts.size(), 30u);
  for (const auto& [where, text] : texts) {
    EXPECT_FALSE(text.empty()) << where;
    EXPECT_EQ(toTraditional.Convert(text), text) << where;
  }
  // The conversion does find simplified characters: the simplified texts change.
  EXPECT_NE(toTraditional.Convert(translate(TextKey::DrawNumber, Language::ZhHans)),
            translate(TextKey::DrawNumber, Language::ZhHans));
}

}  // namespace
}  // namespace pollora
