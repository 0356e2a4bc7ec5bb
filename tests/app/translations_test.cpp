#include "app/logic/translations.h"

#include <gtest/gtest.h>

#include <set>

namespace pollora {
namespace {

constexpr Language kLanguages[] = {Language::En, Language::ZhHant, Language::ZhHans};

// Every key once, in every language, spelt as the table spells it, the prize labels among them.
TEST(Translations, EveryKeyOnceAndInThreeLanguages) {
  const auto& keys = translationKeys();
  std::set<std::string_view> names;
  for (TextKey key : keys) names.insert(keyText(key));
  EXPECT_EQ(names.size(), 29u);
  EXPECT_EQ(keys.size(), 29u);
  EXPECT_EQ(keyText(kPrizeLabels[0]), "1st Prize");
  EXPECT_EQ(keyText(kPrizeLabels[1]), "2nd Prize");
  EXPECT_EQ(keyText(kPrizeLabels[2]), "3rd Prize");
  for (TextKey key : keys)
    for (Language lang : kLanguages)
      EXPECT_FALSE(translate(key, lang).empty()) << keyText(key) << " " << languageCode(lang);
  EXPECT_EQ(translate(TextKey::HotNumbers, Language::En), "Hot/Cold");
  EXPECT_EQ(translate(TextKey::HotNumbers, Language::ZhHant), "熱門號碼");
  EXPECT_EQ(translate(TextKey::HotNumbers, Language::ZhHans), "热门号码");
  // The same words in each script.
  EXPECT_EQ(translate(TextKey::DrawNumber, Language::ZhHant), "開彩編號:");
  EXPECT_EQ(translate(TextKey::DrawNumber, Language::ZhHans), "开彩编号:");
  EXPECT_EQ(translate(TextKey::FirstPrize, Language::ZhHant), "第一獎");
  EXPECT_EQ(translate(TextKey::FirstPrize, Language::ZhHans), "第一奖");
  EXPECT_EQ(translate(TextKey::ResultAnalysis, Language::En), "Statics");
  EXPECT_EQ(translate(TextKey::StarterPrizes, Language::En), "Starter");
}

// Each constant is the key the table spells, blanks and punctuation included, with its own
// English text: a constant moved off its entry would show another key's text.
TEST(Translations, EachConstantNamesItsKeyAndItsText) {
  struct Case {
    TextKey key;
    std::string_view name;
    std::string_view en;
  };
  const Case cases[] = {
      {TextKey::MyFavoriteNumberSaved, "My Favorite Number Saved!", "My Favorite Number Saved!"},
      {TextKey::EvenNumber, "Even Number", "Even/Odd"},
      {TextKey::DrawNumber, "Draw Number:", "Draw Number:"},
      {TextKey::DrawDate, "Draw Date:", "Draw Date:"},
      {TextKey::DrawnNumberChecking, "Drawn Number Checking", "Checking"},
      {TextKey::Group1, "Group 1", "Group 1"},
      {TextKey::FourDDrawTiming, "4D Draw Timing", "Wednesday, Saturday & Sunday(6.30pm - 7.00pm)"},
      {TextKey::Exit, "exit", "Exit the Application"},
      {TextKey::Really, "really", "Really Want to Exit?"},
      {TextKey::HotNumbers, "hot numbers", "Hot/Cold"},
      {TextKey::FrequencyOfWinning, "Frequency of Winning", "Freq. of Winning"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyText(c.key), c.name);
    EXPECT_EQ(translate(c.key, Language::En), c.en) << c.name;
  }
  // The first and the last of the table, where a count taken short or long would show.
  EXPECT_EQ(keyText(translationKeys().front()), "My Favorite Number Saved!");
  EXPECT_EQ(keyText(translationKeys().back()), "Frequency of Winning");
}

// The fault texts are listed apart from the table, each in three languages, none a table key.
TEST(Translations, FaultTextsAreListedApartFromTheTable) {
  std::set<std::string_view> tableKeys;
  for (TextKey key : translationKeys()) tableKeys.insert(keyText(key));
  std::set<std::string_view> faults;
  for (FaultKey key : faultTextKeys()) faults.insert(keyText(key));
  EXPECT_EQ(faults,
            (std::set<std::string_view>{"Favourite not deleted", "Favourite not saved",
                                        "Share copied", "Share not copied", "Turn upright"}));
  for (FaultKey key : faultTextKeys()) {
    EXPECT_EQ(tableKeys.count(keyText(key)), 0u) << keyText(key);
    for (Language lang : kLanguages)
      EXPECT_FALSE(translate(key, lang).empty()) << keyText(key) << " " << languageCode(lang);
  }
  EXPECT_EQ(translate(FaultKey::FavouriteNotDeleted, Language::ZhHans),
            "未能删除心水组合，请再试一次。");
}

// The screen readers' labels likewise: apart from the table, each in three languages.
TEST(Translations, SpokenLabelsAreListedApartFromTheTable) {
  std::set<std::string_view> names;
  for (SpokenKey key : spokenTextKeys()) {
    const std::string_view name = keyText(key);
    EXPECT_TRUE(name.starts_with("spoken ")) << name;
    names.insert(name);
    for (Language lang : kLanguages)
      EXPECT_FALSE(translate(key, lang).empty()) << name << " " << languageCode(lang);
  }
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(keyText(SpokenKey::NoMatch), "spoken no match");
  EXPECT_EQ(translate(SpokenKey::FourD, Language::ZhHant), "萬字票");
  EXPECT_EQ(translate(SpokenKey::Matched, Language::En), "matched");
}

}  // namespace
}  // namespace pollora
