#include "app/logic/translations.h"

#include <gtest/gtest.h>

#include <set>

namespace pollora {
namespace {

// Every key once, in every language, the prize labels among them: a key written twice would
// leave its second texts unread.
TEST(Translations, EveryKeyOnceAndInThreeLanguages) {
  const auto keys = translationKeys();
  const std::set<std::string_view> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), keys.size());
  for (const char* label : kPrizeLabels) EXPECT_TRUE(unique.count(label)) << label;
  for (auto key : keys)
    for (Language lang : {Language::En, Language::ZhHant, Language::ZhHans})
      EXPECT_FALSE(translate(key, lang).empty()) << key << " " << languageCode(lang);
  EXPECT_EQ(translate("hot numbers", Language::En), "Hot/Cold");
  EXPECT_EQ(translate("hot numbers", Language::ZhHant), "熱門號碼");
  EXPECT_EQ(translate("hot numbers", Language::ZhHans), "热门号码");
  // The same words in each script.
  EXPECT_EQ(translate("Draw Number:", Language::ZhHant), "開彩編號:");
  EXPECT_EQ(translate("Draw Number:", Language::ZhHans), "开彩编号:");
  EXPECT_EQ(translate("1st Prize", Language::ZhHant), "第一獎");
  EXPECT_EQ(translate("1st Prize", Language::ZhHans), "第一奖");
  EXPECT_EQ(translate("Result Analysis", Language::En), "Statics");
  EXPECT_EQ(translate("Starter Prizes", Language::En), "Starter");
  // Keys are exact: no trimming, no case folding.
  EXPECT_EQ(translate("Draw Number", Language::En), "");
  EXPECT_EQ(translate("draw number:", Language::En), "");
}

// The fault texts are listed apart from the table, each in three languages, none a table key.
TEST(Translations, FaultTextsAreListedApartFromTheTable) {
  const auto table = translationKeys();
  const auto faults = faultTextKeys();
  const std::set<std::string_view> tableKeys(table.begin(), table.end());
  EXPECT_EQ(std::set<std::string_view>(faults.begin(), faults.end()),
            (std::set<std::string_view>{"Favourite not deleted", "Favourite not saved",
                                        "Share copied", "Share not copied", "Turn upright"}));
  for (auto key : faults) {
    EXPECT_EQ(tableKeys.count(key), 0u) << key;
    for (Language lang : {Language::En, Language::ZhHant, Language::ZhHans})
      EXPECT_FALSE(translate(key, lang).empty()) << key << " " << languageCode(lang);
  }
  EXPECT_EQ(translate(faults[0], Language::ZhHans), "未能删除心水组合，请再试一次。");
}

}  // namespace
}  // namespace pollora
