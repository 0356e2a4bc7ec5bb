#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pollora {

// The languages the app is written in, fixed at start-up.
enum class Language { En, ZhHant, ZhHans };

// The language's code, as the resources, the fonts and the dump name it: "en", "zh-Hant",
// "zh-Hans".
const std::string& languageCode(Language lang);

// The language of a locale text: simplified Chinese for its markers, traditional Chinese for
// its own and for the bare language "zh", English for everything else.
Language languageFor(std::string_view locale);

// The keys of the string table, in table order: a key names its text, which may differ from its
// English text. The table holds one entry for each, checked when it is compiled.
enum class TextKey {
  MyFavoriteNumberSaved,
  EvenNumber,
  Total,
  ResultAnalysis,
  MyFavouriteNumber,
  UpdatedLotteryResult,
  PleaseSelectTheNumberAgain,
  LastDraw,
  Result,
  DrawnNumberChecking,
  DrawDate,
  DrawNumber,
  NoOfWinningShares,
  Group1,
  TotoDrawTiming,
  FourDDrawTiming,
  SgpDrawTiming,
  StarterPrizes,
  ConsolationPrizes,
  FirstPrize,
  SecondPrize,
  ThirdPrize,
  Warrant,
  Exit,
  Really,
  HotNumbers,
  Group1WinningOutlets,
  Retailer,
  FrequencyOfWinning,  // the last: the count is taken from it
};
inline constexpr size_t kTextKeyCount = static_cast<size_t>(TextKey::FrequencyOfWinning) + 1;

// What a screen reader says for the buttons and images that carry no text of their own; never
// drawn.
enum class SpokenKey {
  Toto,
  FourD,
  Sweep,
  Share,
  Back,
  Delete,
  Check,
  Reset,
  Save,
  LuckyPick,
  HotNumbers,
  ColdNumbers,
  Odd,
  Even,
  Matched,
  NoMatch,  // the last: the count is taken from it
};
inline constexpr size_t kSpokenKeyCount = static_cast<size_t>(SpokenKey::NoMatch) + 1;

// The texts of faults that the table leaves unreported, kept apart from it.
enum class FaultKey {
  FavouriteNotDeleted,
  FavouriteNotSaved,
  ShareCopied,
  ShareNotCopied,
  TurnUpright,  // the last: the count is taken from it
};
inline constexpr size_t kFaultKeyCount = static_cast<size_t>(FaultKey::TurnUpright) + 1;

// The key's text in `lang`.
const std::string& translate(TextKey key, Language lang);
const std::string& translate(SpokenKey key, Language lang);
const std::string& translate(FaultKey key, Language lang);

// The key as the table spells it: "Draw Number:", "spoken Back", "Favourite not saved".
std::string_view keyText(TextKey key);
std::string_view keyText(SpokenKey key);
std::string_view keyText(FaultKey key);

// The keys of the three prize labels, first to third.
inline constexpr std::array<TextKey, 3> kPrizeLabels = {TextKey::FirstPrize, TextKey::SecondPrize,
                                                        TextKey::ThirdPrize};

// Every key of the table, in table order.
const std::array<TextKey, kTextKeyCount>& translationKeys();
// The keys of the labels read out by screen readers.
const std::array<SpokenKey, kSpokenKeyCount>& spokenTextKeys();
// The keys of the fault texts kept apart from the table.
const std::array<FaultKey, kFaultKeyCount>& faultTextKeys();

}  // namespace pollora
