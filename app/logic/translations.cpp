#include "app/logic/translations.h"

#include <array>
#include <vector>

namespace pollora {

namespace {
struct Entry {
  std::string_view key;
  std::string en, zhHant, zhHans;
};

const std::array<Entry, 29>& table() {
  static const std::array<Entry, 29> entries = {{
      {"My Favorite Number Saved!", "My Favorite Number Saved!", "心水組合已經保存！",
       "心水组合已经保存！"},
      {"Even Number", "Even/Odd", "單／雙", "单／双"},
      {"Total", "Total", "總和", "总和"},
      {"Result Analysis", "Statics", "結果分析", "结果分析"},
      {"My Favourite Number", "My Favourite", "心水組合", "心水组合"},
      {"updated lottery result", "Toto, 4D, Singapore Sweep Result!",
       "最新多多,萬字票,新加坡大彩結果！", "最新多多,万字票,新加坡大彩结果！"},
      {"Please select the number again!", "Please select the number again!",
       "請重新點選號碼幸運號碼！", "请重新点选号码幸运号码！"},
      {"Last Draw", "Last Draw", "最新派彩", "最新派彩"},
      {"Result", "Result", "過往派彩", "过往派彩"},
      {"Drawn Number Checking", "Checking", "核對", "核对"},
      {"Draw Date:", "Draw Date:", "開獎日期:", "开奖日期:"},
      {"Draw Number:", "Draw Number:", "開彩編號:", "开彩编号:"},
      {"No. of Winning Shares", "No. of Winning Shares", "中獎份額", "中奖份额"},
      {"Group 1", "Group 1", "第 1組", "第 1组"},
      {"Toto Draw Timing", "Monday, Thursday (6.30pm - 6.45pm)",
       "星期一、星期四，晚上6時30分至6時45分", "星期一、星期四，晚上6时30分至6时45分"},
      {"4D Draw Timing", "Wednesday, Saturday & Sunday(6.30pm - 7.00pm)",
       "星期三、星期六、星期日，晚上6時30分至7時", "星期三、星期六、星期日，晚上6时30分至7时"},
      {"SGP Draw Timing", "First Wednesday of the month(6.00pm - 7.30pm)",
       "每個月的第一個星期三，晚上6時至7時30分", "每个月的第一个星期三，晚上6时至7时30分"},
      {"Starter Prizes", "Starter", "入圍獎", "入围奖"},
      {"Consolation Prizes", "Consolation", "安慰獎", "安慰奖"},
      {"1st Prize", "1st Prize", "第一獎", "第一奖"},
      {"2nd Prize", "2nd Prize", "第二獎", "第二奖"},
      {"3rd Prize", "3rd Prize", "第三獎", "第三奖"},
      {"warrant",
       "We do not warrant the accuracy, completeness of the information contained in this "
       "Apps,The official results from Singapore Pools",
       "***以上資料，如有錯漏，本程式概不負任何責任，請以新加坡博彩公司為準***",
       "***以上资料，如有错漏，本程式概不负任何责任，请以新加坡博彩公司为准***"},
      {"exit", "Exit the Application", "退出應用程序", "退出应用程序"},
      {"really", "Really Want to Exit?", "真的要退出", "真的要退出"},
      {"hot numbers", "Hot/Cold", "熱門號碼", "热门号码"},
      {"Group 1 Winning Outlets", "Group 1 Winning Outlets", "第一組中獎投注站",
       "第一组中奖投注站"},
      {"Retailer", "Retailer", "零售商", "零售商"},
      {"Frequency of Winning", "Freq. of Winning", "中獎機率", "中奖机率"},
  }};
  return entries;
}

// Texts for faults that the table leaves unreported, kept apart from it; one entry each.
const std::vector<Entry>& faultTexts() {
  static const std::vector<Entry> entries = {
      {"Favourite not deleted", "The favourite could not be deleted. Please try again.",
       "未能刪除心水組合，請再試一次。", "未能删除心水组合，请再试一次。"},
      {"Favourite not saved",
       "My Favorite Number could not be stored: it is kept only until the app closes.",
       "心水組合未能儲存，關閉程式後將會消失。", "心水组合未能储存，关闭程序后将会消失。"},
      // A browser without a share sheet copies the share instead.
      {"Share copied", "The result was copied to the clipboard.", "結果已複製到剪貼簿。",
       "结果已复制到剪贴板。"},
      {"Share not copied", "The result could not be copied: the browser refused the clipboard.",
       "未能複製結果：瀏覽器拒絕使用剪貼簿。", "未能复制结果：浏览器拒绝使用剪贴板。"},
      // The app stays upright in a page turned sideways.
      {"Turn upright", "Turn the phone upright to see Pollora at full size.",
       "請把手機轉回直向，以完整顯示程式。", "请把手机转回竖向，以完整显示程序。"},
  };
  return entries;
}

const std::string& pick(const Entry& e, Language lang) {
  switch (lang) {
    case Language::ZhHant:
      return e.zhHant;
    case Language::ZhHans:
      return e.zhHans;
    case Language::En:
      break;
  }
  return e.en;
}
}  // namespace

Language languageFor(std::string_view locale) {
  auto has = [&](std::string_view marker) { return locale.find(marker) != std::string_view::npos; };
  // Simplified script written for Hong Kong or Taiwan still reads as traditional here.
  if (has("zh-Hans-HK") || has("zh-Hans-TW")) return Language::ZhHant;
  if (has("zh-Hans")) return Language::ZhHans;
  for (std::string_view marker : {"zh-Hant", "zh-HK", "zh_HK", "zh_TW", "zh-TW"})
    if (has(marker)) return Language::ZhHant;
  // The bare language counts as the language subtag: "zh", "zh-SG", "zh_MO".
  if (locale == "zh" || locale.starts_with("zh-") || locale.starts_with("zh_"))
    return Language::ZhHant;
  return Language::En;
}

const std::string& languageCode(Language lang) {
  static const std::string codes[] = {"en", "zh-Hant", "zh-Hans"};
  return codes[static_cast<size_t>(lang)];
}

const std::string& translate(std::string_view key, Language lang) {
  static const std::string none;
  for (const Entry& e : table())
    if (e.key == key) return pick(e, lang);
  for (const Entry& e : faultTexts())
    if (e.key == key) return pick(e, lang);
  return none;
}

std::vector<std::string_view> translationKeys() {
  std::vector<std::string_view> keys;
  for (const Entry& e : table()) keys.push_back(e.key);
  return keys;
}

std::vector<std::string_view> faultTextKeys() {
  std::vector<std::string_view> keys;
  for (const Entry& e : faultTexts()) keys.push_back(e.key);
  return keys;
}

}  // namespace pollora
