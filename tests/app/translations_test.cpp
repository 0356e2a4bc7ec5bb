#include "app/translations.h"

#include <gtest/gtest.h>

namespace pollora {
namespace {

TEST(Translations, HoldsTheTwentyNineKeysInThreeLanguages) {
  const auto keys = translationKeys();
  EXPECT_EQ(keys.size(), 29u);
  for (auto key : keys)
    for (const char* lang : {"en", "zh-Hant", "zh-Hans"})
      EXPECT_FALSE(translate(key, lang).empty()) << key << " " << lang;
  EXPECT_EQ(translate("hot numbers", "en"), "Hot/Cold");
  EXPECT_EQ(translate("hot numbers", "zh-Hant"), "熱門號碼");
  EXPECT_EQ(translate("hot numbers", "zh-Hans"), "热门号码");
  // The same words in each script.
  EXPECT_EQ(translate("Draw Number:", "zh-Hant"), "開彩編號:");
  EXPECT_EQ(translate("Draw Number:", "zh-Hans"), "开彩编号:");
  EXPECT_EQ(translate("1st Prize", "zh-Hant"), "第一獎");
  EXPECT_EQ(translate("1st Prize", "zh-Hans"), "第一奖");
  EXPECT_EQ(translate("Result Analysis", "en"), "Statics");
  EXPECT_EQ(translate("Starter Prizes", "en"), "Starter");
  // Keys are exact: no trimming, no case folding.
  EXPECT_EQ(translate("Draw Number", "en"), "");
  EXPECT_EQ(translate("draw number:", "en"), "");
}

}  // namespace
}  // namespace pollora
