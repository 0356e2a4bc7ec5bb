/*
 * Checks that POSIX locale names turn into language tags, first as plain strings and then as read
 * from the environment. The conversion tests need no set-up. The fixture tests change variables
 * that the whole process shares, so the fixture clears them before a test and restores them after
 * it.
 */
#include "backends/sdl/locale_tag.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using backends::sdl::bcp47FromPosix;
using backends::sdl::systemLocaleTag;

struct Case {
  const char* posix;
  const char* tag;
};

TEST(LocaleTag, PosixNamesBecomeTheTagsPhonesReport) {
  // A Chinese name without a script gets one from its region: CN and SG give Hans, while TW, HK
  // and MO give Hant.
  const Case cases[] = {
      {"zh_TW.UTF-8", "zh-Hant-TW"},
      {"zh_CN", "zh-Hans-CN"},
      {"zh_HK", "zh-Hant-HK"},
      {"en_US", "en-US"},
      {"en_US.UTF-8", "en-US"},
      {"zh_SG.GB2312", "zh-Hans-SG"},
      {"zh_MO.UTF-8", "zh-Hant-MO"},
      {"pt_BR.utf8", "pt-BR"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"de", "de"},
      {"en-GB", "en-GB"},
      {"ZH_tw", "zh-Hant-TW"},
  };
  for (const Case& c : cases) EXPECT_EQ(bcp47FromPosix(c.posix), c.tag) << c.posix;
}

TEST(LocaleTag, LocalesWithoutALanguageGiveNothing) {
  for (const char* posix : {"", "C", "POSIX", "C.UTF-8"})
    EXPECT_EQ(bcp47FromPosix(posix), "") << posix;
}

class SystemLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that
      // TearDown can unset it again.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(SystemLocale, ComesFromTheEnvironment) {
  setenv("LANG", "zh_TW.UTF-8", 1);
  EXPECT_EQ(systemLocaleTag(), "zh-Hant-TW");
  // LANG stays set here, so this shows that LC_MESSAGES outranks it.
  setenv("LC_MESSAGES", "zh_HK.UTF-8", 1);
  EXPECT_EQ(systemLocaleTag(), "zh-Hant-HK");
  setenv("LC_ALL", "zh_CN.UTF-8", 1);  // overrides the others
  EXPECT_EQ(systemLocaleTag(), "zh-Hans-CN");
}

TEST_F(SystemLocale, IsEnglishWhenNothingNamesALanguage) {
  EXPECT_EQ(systemLocaleTag(), "en-US");
  setenv("LANG", "C", 1);
  EXPECT_EQ(systemLocaleTag(), "en-US");
  setenv("LANG", "zh_TW.UTF-8", 1);
  setenv("LC_ALL", "C", 1);  // the C locale, whatever LANG says
  EXPECT_EQ(systemLocaleTag(), "en-US");
}

}  // namespace
