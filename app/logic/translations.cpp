/*
 * Turns a key and a language into the text to show or speak, and a locale string into one of three
 * languages. Three constant tables, one for each key type, hold their rows in enum order, so a
 * key's value is its row number and no search is needed. The compiler itself checks that order,
 * that no text is blank and that no key name is used twice. Overloads of translate and keyText
 * pick the table by the key's type and hand it to shared templates. The strings behind translate
 * are built on first use and then kept, so callers may hold the references while the program runs.
 */
#include "app/logic/translations.h"

#include <array>

namespace pollora {

namespace {
// One row, in the same shape for the three tables; Key is the enum whose values number the rows.
// The views point at string literals, which live as long as the program, so a row owns nothing and
// can be built at compile time.
template <class Key>
struct Entry {
  // Repeats the row's position, which lets oneEntryEach notice a row in the wrong place.
  Key key;
  std::string_view name;  // the key as the table spells it
  std::string_view en, zhHant, zhHans;
};

// The enum's count fixes the size: a row too many does not compile, while a row too few leaves a
// blank one at the end for oneEntryEach to find. A new key needs its enumerator and its row at the
// same position.
constexpr std::array<Entry<TextKey>, kTextKeyCount> kTable = {{
    {TextKey::MyFavoriteNumberSaved, "My Favorite Number Saved!", "My Favorite Number Saved!",
     "心水組合已經保存！", "心水组合已经保存！"},
    {TextKey::EvenNumber, "Even Number", "Even/Odd", "單／雙", "单／双"},
    {TextKey::Total, "Total", "Total", "總和", "总和"},
    {TextKey::ResultAnalysis, "Result Analysis", "Statics", "結果分析", "结果分析"},
    {TextKey::MyFavouriteNumber, "My Favourite Number", "My Favourite", "心水組合", "心水组合"},
    {TextKey::UpdatedLotteryResult, "updated lottery result", "Toto, 4D, Singapore Sweep Result!",
     "最新多多,萬字票,新加坡大彩結果！", "最新多多,万字票,新加坡大彩结果！"},
    {TextKey::PleaseSelectTheNumberAgain, "Please select the number again!",
     "Please select the number again!", "請重新點選號碼幸運號碼！", "请重新点选号码幸运号码！"},
    {TextKey::LastDraw, "Last Draw", "Last Draw", "最新派彩", "最新派彩"},
    {TextKey::Result, "Result", "Result", "過往派彩", "过往派彩"},
    {TextKey::DrawnNumberChecking, "Drawn Number Checking", "Checking", "核對", "核对"},
    {TextKey::DrawDate, "Draw Date:", "Draw Date:", "開獎日期:", "开奖日期:"},
    {TextKey::DrawNumber, "Draw Number:", "Draw Number:", "開彩編號:", "开彩编号:"},
    {TextKey::NoOfWinningShares, "No. of Winning Shares", "No. of Winning Shares", "中獎份額",
     "中奖份额"},
    {TextKey::Group1, "Group 1", "Group 1", "第 1組", "第 1组"},
    {TextKey::TotoDrawTiming, "Toto Draw Timing", "Monday, Thursday (6.30pm - 6.45pm)",
     "星期一、星期四，晚上6時30分至6時45分", "星期一、星期四，晚上6时30分至6时45分"},
    {TextKey::FourDDrawTiming, "4D Draw Timing", "Wednesday, Saturday & Sunday(6.30pm - 7.00pm)",
     "星期三、星期六、星期日，晚上6時30分至7時", "星期三、星期六、星期日，晚上6时30分至7时"},
    {TextKey::SgpDrawTiming, "SGP Draw Timing", "First Wednesday of the month(6.00pm - 7.30pm)",
     "每個月的第一個星期三，晚上6時至7時30分", "每个月的第一个星期三，晚上6时至7时30分"},
    {TextKey::StarterPrizes, "Starter Prizes", "Starter", "入圍獎", "入围奖"},
    {TextKey::ConsolationPrizes, "Consolation Prizes", "Consolation", "安慰獎", "安慰奖"},
    {TextKey::FirstPrize, "1st Prize", "1st Prize", "第一獎", "第一奖"},
    {TextKey::SecondPrize, "2nd Prize", "2nd Prize", "第二獎", "第二奖"},
    {TextKey::ThirdPrize, "3rd Prize", "3rd Prize", "第三獎", "第三奖"},
    {TextKey::Warrant, "warrant",
     "We do not warrant the accuracy, completeness of the information contained in this "
     "Apps,The official results from Singapore Pools",
     "***以上資料，如有錯漏，本程式概不負任何責任，請以新加坡博彩公司為準***",
     "***以上资料，如有错漏，本程式概不负任何责任，请以新加坡博彩公司为准***"},
    {TextKey::Exit, "exit", "Exit the Application", "退出應用程序", "退出应用程序"},
    {TextKey::Really, "really", "Really Want to Exit?", "真的要退出", "真的要退出"},
    {TextKey::HotNumbers, "hot numbers", "Hot/Cold", "熱門號碼", "热门号码"},
    {TextKey::Group1WinningOutlets, "Group 1 Winning Outlets", "Group 1 Winning Outlets",
     "第一組中獎投注站", "第一组中奖投注站"},
    {TextKey::Retailer, "Retailer", "Retailer", "零售商", "零售商"},
    {TextKey::FrequencyOfWinning, "Frequency of Winning", "Freq. of Winning", "中獎機率",
     "中奖机率"},
}};

// Texts for faults that the table leaves unreported, kept apart from it.
constexpr std::array<Entry<FaultKey>, kFaultKeyCount> kFaultTexts = {{
    {FaultKey::FavouriteNotDeleted, "Favourite not deleted",
     "The favourite could not be deleted. Please try again.", "未能刪除心水組合，請再試一次。",
     "未能删除心水组合，请再试一次。"},
    {FaultKey::FavouriteNotSaved, "Favourite not saved",
     "My Favorite Number could not be stored: it is kept only until the app closes.",
     "心水組合未能儲存，關閉程式後將會消失。", "心水组合未能储存，关闭程序后将会消失。"},
    // A browser without a share sheet copies the share instead.
    {FaultKey::ShareCopied, "Share copied", "The result was copied to the clipboard.",
     "結果已複製到剪貼簿。", "结果已复制到剪贴板。"},
    {FaultKey::ShareNotCopied, "Share not copied",
     "The result could not be copied: the browser refused the clipboard.",
     "未能複製結果：瀏覽器拒絕使用剪貼簿。", "未能复制结果：浏览器拒绝使用剪贴板。"},
    // The app stays upright in a page turned sideways.
    {FaultKey::TurnUpright, "Turn upright", "Turn the phone upright to see Pollora at full size.",
     "請把手機轉回直向，以完整顯示程式。", "请把手机转回竖向，以完整显示程序。"},
}};

// What a screen reader says for the buttons and images that carry no text of their own.
constexpr std::array<Entry<SpokenKey>, kSpokenKeyCount> kSpokenTexts = {{
    {SpokenKey::Toto, "spoken TOTO", "TOTO", "多多", "多多"},
    {SpokenKey::FourD, "spoken 4D", "4D", "萬字票", "万字票"},
    {SpokenKey::Sweep, "spoken Sweep", "Singapore Sweep", "新加坡大彩", "新加坡大彩"},
    {SpokenKey::Share, "spoken Share", "Share", "分享", "分享"},
    {SpokenKey::Back, "spoken Back", "Back", "返回", "返回"},
    {SpokenKey::Delete, "spoken Delete", "Delete", "刪除", "删除"},
    {SpokenKey::Check, "spoken Check", "Check", "核對", "核对"},
    {SpokenKey::Reset, "spoken Reset", "Reset", "重設", "重设"},
    {SpokenKey::Save, "spoken Save", "Save", "保存", "保存"},
    {SpokenKey::LuckyPick, "spoken Lucky Pick", "Lucky Pick", "幸運號碼", "幸运号码"},
    {SpokenKey::HotNumbers, "spoken Hot Numbers", "Hot Numbers", "熱門號碼", "热门号码"},
    {SpokenKey::ColdNumbers, "spoken Cold Numbers", "Cold Numbers", "冷門號碼", "冷门号码"},
    {SpokenKey::Odd, "spoken Odd", "Odd", "單", "单"},
    {SpokenKey::Even, "spoken Even", "Even", "雙", "双"},
    {SpokenKey::Matched, "spoken matched", "matched", "中獎", "中奖"},
    {SpokenKey::NoMatch, "spoken no match", "no number matched", "沒有中獎號碼", "没有中奖号码"},
}};

// Each key's entry at its own position, every text written: an entry left out, doubled or out
// of order fails the build.
template <class Key, size_t N>
constexpr bool oneEntryEach(const std::array<Entry<Key>, N>& entries) {
  // A row left out moves the later ones up and leaves the last value-initialised: with 28 rows for
  // the 29 text keys, entries[28] has key 0, not 28, and the check fails.
  for (size_t i = 0; i < N; ++i) {
    const Entry<Key>& e = entries[i];
    if (e.key != static_cast<Key>(i)) return false;
    // A row with the right key but too few texts still compiles, its last views being empty; this
    // catches it.
    if (e.name.empty() || e.en.empty() || e.zhHant.empty() || e.zhHans.empty()) return false;
  }
  return true;
}
static_assert(oneEntryEach(kTable));
static_assert(oneEntryEach(kFaultTexts));
static_assert(oneEntryEach(kSpokenTexts));

// No key spelt twice, in one list or across them.
constexpr bool namesDistinct() {
  // Holds 29 + 5 + 16 = 50 names, the sizes of the three tables, so n ends exactly at the array's
  // size.
  std::array<std::string_view, kTextKeyCount + kFaultKeyCount + kSpokenKeyCount> names;
  size_t n = 0;
  for (const auto& e : kTable) names[n++] = e.name;
  for (const auto& e : kFaultTexts) names[n++] = e.name;
  for (const auto& e : kSpokenTexts) names[n++] = e.name;
  // Compares each pair once, 50 * 49 / 2 = 1225 comparisons, all done by the compiler. The match
  // is exact, so names that differ only in case count as different.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (names[i] == names[j]) return false;
  return true;
}
static_assert(namesDistinct());

// The texts of one list as strings, made once: callers join values to them.
template <class Key, size_t N>
const std::string& textIn(const std::array<Entry<Key>, N>& entries, Key key, Language lang) {
  // There is one such static for each pair of Key and N, not for each array: the first call fills
  // it and later calls ignore `entries`. This holds because each key type has a single table; a
  // second table with the same key type and size would get the first one's texts.
  static const auto texts = [&entries] {
    std::array<std::array<std::string, 3>, N> t;
    // The order here must be that of the Language enumerators, as `lang` is the index below:
    // ZhHans is 2 and takes the third string.
    for (size_t i = 0; i < N; ++i)
      t[i] = {std::string(entries[i].en), std::string(entries[i].zhHant),
              std::string(entries[i].zhHans)};
    return t;
  }();
  // Static because it is returned by reference and must outlive the call.
  static const std::string none;
  // A negative value becomes a huge size_t, so the upper bound alone rejects it as well.
  const auto at = static_cast<size_t>(key);
  const auto in = static_cast<size_t>(lang);
  return at < N && in < 3 ? texts[at][in] : none;
}

template <class Key, size_t N>
constexpr std::array<Key, N> keysOf(const std::array<Entry<Key>, N>& entries) {
  std::array<Key, N> keys{};
  for (size_t i = 0; i < N; ++i) keys[i] = entries[i].key;
  return keys;
}

// Unlike textIn this makes no strings: the view leads straight to the table's literal. A key out
// of range gives an empty view.
template <class Key, size_t N>
std::string_view nameIn(const std::array<Entry<Key>, N>& entries, Key key) {
  const auto at = static_cast<size_t>(key);
  return at < N ? entries[at].name : std::string_view();
}
}  // namespace

// The tests run from the narrowest marker to the widest, and the first match decides. "zh-Hans-HK"
// also contains "zh-Hans", so swapping the first two tests would make it simplified.
Language languageFor(std::string_view locale) {
  auto has = [&](std::string_view marker) { return locale.find(marker) != std::string_view::npos; };
  // Simplified script written for Hong Kong or Taiwan still reads as traditional here.
  if (has("zh-Hans-HK") || has("zh-Hans-TW")) return Language::ZhHant;
  if (has("zh-Hans")) return Language::ZhHans;
  // Found anywhere in the text, so "en,zh-TW" is traditional too; the test after this loop looks
  // only at the start.
  for (std::string_view marker : {"zh-Hant", "zh-HK", "zh_HK", "zh_TW", "zh-TW"})
    if (has(marker)) return Language::ZhHant;
  // The bare language counts as the language subtag: "zh", "zh-SG", "zh_MO".
  if (locale == "zh" || locale.starts_with("zh-") || locale.starts_with("zh_"))
    return Language::ZhHant;
  return Language::En;
}

// The codes stand in enum order and `lang` indexes them directly, so it must be one of the three
// enumerators.
const std::string& languageCode(Language lang) {
  static const std::string codes[] = {"en", "zh-Hant", "zh-Hans"};
  return codes[static_cast<size_t>(lang)];
}

// The key's type decides the table: TextKey::HotNumbers gives "Hot/Cold" in English,
// SpokenKey::HotNumbers gives "Hot Numbers".
const std::string& translate(TextKey key, Language lang) {
  return textIn(kTable, key, lang);
}
const std::string& translate(SpokenKey key, Language lang) {
  return textIn(kSpokenTexts, key, lang);
}
const std::string& translate(FaultKey key, Language lang) {
  return textIn(kFaultTexts, key, lang);
}

// Gives the key's own name whatever the language: TextKey::EvenNumber is "Even Number" here, but
// "Even/Odd" from translate in English.
std::string_view keyText(TextKey key) {
  return nameIn(kTable, key);
}
std::string_view keyText(SpokenKey key) {
  return nameIn(kSpokenTexts, key);
}
std::string_view keyText(FaultKey key) {
  return nameIn(kFaultTexts, key);
}

// The array is static, so the returned reference stays valid, and it is derived from the table, so
// it needs no upkeep when a key is added.
const std::array<TextKey, kTextKeyCount>& translationKeys() {
  static constexpr auto keys = keysOf(kTable);
  return keys;
}
const std::array<SpokenKey, kSpokenKeyCount>& spokenTextKeys() {
  static constexpr auto keys = keysOf(kSpokenTexts);
  return keys;
}
const std::array<FaultKey, kFaultKeyCount>& faultTextKeys() {
  static constexpr auto keys = keysOf(kFaultTexts);
  return keys;
}

}  // namespace pollora
