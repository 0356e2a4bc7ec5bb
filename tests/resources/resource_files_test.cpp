// The built resource folder holds every image the app names, at 1x, 2x and 4x and the right size,
// plus the app icon, the fonts and the dialog theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_paths.h"

namespace pollora::test {
namespace {

// Sizes are in points so that one row covers three files: {30, 30} stands for images of 30x30,
// 60x60 and 120x120 pixels.
struct Image {
  const char* name;  // resource path without ".png"
  std::uint32_t width;
  std::uint32_t height;  // in points: the 1x image in pixels
};

// Names carry neither the scale suffix nor the extension, because scaledImage adds both. The sizes
// here are absolute, while the scan of the app's code further down takes the size of an image from
// its own 1x file, so a wrong 1x size is caught only through this table.
const std::vector<Image> kImages = {
    {"images/red_circle", 30, 30},
    {"images/blue_circle", 30, 30},
    {"images/yellow_circle", 30, 30},
    {"images/green_circle", 30, 30},
    {"images/blue", 30, 30},
    {"images/orange", 20, 20},
    {"images/orange_bg", 62, 29},
    {"images/yellow_bg", 62, 29},
    {"images/purple_bg", 62, 29},
    {"button/orange_bg", 60, 25},
    {"button/yellow_bg", 60, 25},
    {"button/purple_bg", 60, 25},
    {"images/panel", 320, 40},
    {"button/banner_red", 320, 40},
    {"button/banner_gold", 320, 40},
    {"button/banner_black", 320, 25},
    {"button/btn_toto", 100, 35},
    {"button/btn_4d", 100, 35},
    {"button/btn_sgp", 100, 35},
    {"button/btn_back_icon", 40, 35},
    {"button/btn_check_icon", 40, 30},
    {"button/btn_delete_icon", 30, 30},
    {"images/share", 30, 30},
    {"images/share_ovr", 30, 30},
    {"images/even_num_en", 20, 20},
    {"images/odd_num_en", 20, 20},
    {"images/even_number", 20, 20},
    {"images/odd_number", 20, 20},
    {"logo/toto_logo_white", 70, 50},
    {"logo/4d_logo_white", 70, 50},
    {"logo/sweep_logo_white", 70, 50},
    {"assets/tabhome", 32, 32},
    {"assets/tabhome-down", 32, 32},
    {"assets/tabInfo", 32, 32},
    {"assets/tabInfo-down", 32, 32},
    {"assets/tabFee", 32, 32},
    {"assets/tabFee-down", 32, 32},
    {"assets/tabAnalyis", 32, 32},
    {"assets/tabAnalyis-down", 32, 32},
    {"assets/tabSearch", 32, 32},
    {"assets/tabSearch-down", 32, 32},
    {"images/colored_stars", 128, 128},
    {"themes/theme_5/window", 240, 40},
    {"themes/theme_5/titlebar", 240, 30},
    {"themes/theme_5/button", 100, 32},
    {"themes/theme_5/button_pressed", 100, 32},
    {"themes/theme_5/icon14", 24, 24},
    {"themes/theme_5/icon15", 24, 24},
};

// Images whose name the app builds as prefix + language + ".png".
const std::vector<Image> kLanguageImages = {
    {"button/btn_lucky_", 320, 40},
    {"button/btn_lucky_ovr_", 320, 40},
    {"button/btn_reset_", 50, 50},
    {"button/btn_reset_ovr_", 50, 50},
    {"button/btn_check_", 50, 50},
    {"button/btn_check_ovr_", 50, 50},
    {"button/btn_save_", 50, 50},
    {"button/btn_save_ovr_", 50, 50},
    {"images/txt_cold_num_", 100, 25},
    {"images/txt_hot_num_", 100, 25},
    {"button/btn_toto_statics_", 80, 33},
    {"button/btn_toto_statics_ovr_", 80, 33},
    {"button/btn_toto_hotretailer_", 80, 33},
    {"button/btn_toto_hotretailer_ovr_", 80, 33},
};

// Checks name at 1x, 2x and 4x: present, a PNG, and 1, 2 and 4 times the size in points.
void expectScaledImage(const std::string& name, std::uint32_t width, std::uint32_t height) {
  for (int scale : {1, 2, 4}) {
    const auto file = scaledImage(name, scale);
    const auto size = pngSize(file);
    // A failed ASSERT leaves this function but not the caller's loop: the larger scales of this
    // image are skipped and the next image is still checked. It must come before the comparison,
    // which dereferences size.
    ASSERT_TRUE(size) << file << " is missing or not a PNG";
    // For {62, 29} the expected sizes are 62x29, 124x58 and 248x116, so an image scaled up in only
    // one direction fails.
    EXPECT_EQ(*size, (PngSize{width * scale, height * scale})) << file;
  }
}

TEST(ResourceImages, EveryImageIsRenderedAtEachScaleInItsSize) {
  for (const auto& image : kImages) {
    // Failures are reported at the line inside expectScaledImage, which is the same for all rows;
    // the trace adds which image was being checked.
    SCOPED_TRACE(image.name);
    expectScaledImage(image.name, image.width, image.height);
  }
}

TEST(ResourceImages, EveryLanguageImageExistsForEachLanguage) {
  for (const auto& image : kLanguageImages) {
    for (const char* lang : kLanguages) {
      SCOPED_TRACE(std::string(image.name) + lang);
      expectScaledImage(std::string(image.name) + lang, image.width, image.height);
    }
  }
}

// The words differ per language, so the three renderings of one template must differ too; equal
// files would mean the words were never filled in.
TEST(ResourceImages, LanguageImagesDifferBetweenLanguages) {
  for (const auto& image : kLanguageImages) {
    // Whole file contents go into a set, where identical files collapse into one entry. If two
    // languages share the same bytes the set ends with 2 entries instead of 3.
    std::set<std::string> contents;
    for (const char* lang : kLanguages) {
      // One scale is enough for this comparison; presence and size at the other scales are covered
      // by the test above.
      const auto bytes = readFile(scaledImage(std::string(image.name) + lang, 4));
      ASSERT_TRUE(bytes) << image.name << lang;
      contents.insert(*bytes);
    }
    EXPECT_EQ(contents.size(), kLanguages.size()) << image.name;
  }
}

TEST(ResourceImages, AppIconIs512Square) {
  // The icon lies directly in the resource folder under one fixed name, so its path is built here
  // rather than by scaledImage.
  const auto size = pngSize(kResourceDir / "Icon.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (PngSize{512, 512}));
}

// An existing file of another type and a path with no file give the same empty result, which is
// why failure messages elsewhere say "missing or not a PNG".
TEST(ResourceImages, PngReaderRejectsOtherFiles) {
  EXPECT_FALSE(pngSize(kResourceDir / "user_fav.json"));
  EXPECT_FALSE(pngSize(kResourceDir / "no_such_image.png"));
}

TEST(ResourceFonts, BothFontCollectionsArePresent) {
  for (const char* font : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
    const auto file = kResourceDir / "fonts" / font;
    std::ifstream in(file, std::ios::binary);
    std::string tag(4, '\0');
    // The read fails for a missing file as well as for one shorter than four bytes, so the tag is
    // compared only when it was filled completely.
    ASSERT_TRUE(in.read(tag.data(), tag.size())) << file;
    // A font collection starts with the tag "ttcf"; a single font renamed to .ttc starts with
    // other bytes and fails here.
    EXPECT_EQ(tag, "ttcf") << file << " is not a TrueType collection";
  }
}

TEST(ResourceTheme, ThemeNamesImagesThatExist) {
  const auto text = readFile(kResourceDir / "themes/theme_5/theme.json");
  ASSERT_TRUE(text);
  // With exceptions turned off, malformed JSON gives a discarded value. That is not an object, so
  // the next assertion reports it.
  const auto theme = nlohmann::json::parse(*text, nullptr, false);
  ASSERT_TRUE(theme.is_object());
  std::vector<std::string> images;
  for (const char* key : {"window", "titlebar", "button", "button_pressed"}) {
    ASSERT_TRUE(theme.contains(key) && theme[key].is_string()) << key;
    images.push_back(theme[key]);
  }
  for (const char* icon : {"14", "15"}) {
    ASSERT_TRUE(theme["icons"].contains(icon)) << icon;
    images.push_back(theme["icons"][icon]);
  }
  for (const auto& image : images) {
    // The theme's paths are used as they stand, relative to the resource folder and with their
    // extension, unlike the names in kImages.
    EXPECT_TRUE(std::filesystem::is_regular_file(kResourceDir / image)) << image;
  }
  for (const char* color : {"title_color", "text_color"}) {
    ASSERT_TRUE(theme[color].is_array()) << color;
    // A colour is an array of exactly three components; a fourth one would fail.
    EXPECT_EQ(theme[color].size(), 3u) << color;
  }
}

// --- resource names in the app's code ---

const std::regex kResourceLiteral(R"re("((?:images|button|logo|assets|themes)/[^"\\\n]*)")re");

// Collects the first capture group of kResourceLiteral, which is the text between the quotes. The
// folder name must follow the opening quote directly, and a backslash, quote or newline ends the
// attempt. The code is searched as plain text, not parsed, so literals inside comments are
// returned too, and duplicates are kept.
std::vector<std::string> resourceLiterals(const std::string& code) {
  std::vector<std::string> out;
  // The iterator points into code, which must stay alive and unchanged during the loop. A
  // default-constructed iterator marks the end.
  for (auto it = std::sregex_iterator(code.begin(), code.end(), kResourceLiteral);
       it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].str());
  }
  return out;
}

enum class Kind { kImage, kLanguagePrefix, kFolder, kFile, kUnknown };

// The first rule that fits decides, from the clearest ending to the least certain. A language
// prefix must equal a table name in full: "button/btn_check_" is one, but "button/btn_check_icon"
// is not and ends as kUnknown.
Kind classify(const std::string& literal) {
  if (literal.ends_with(".png")) return Kind::kImage;
  if (literal.ends_with("/")) return Kind::kFolder;
  if (std::any_of(kLanguageImages.begin(), kLanguageImages.end(),
                  [&](const Image& i) { return literal == i.name; })) {
    return Kind::kLanguagePrefix;
  }
  const auto dot = literal.rfind('.');
  // The dot counts as an extension only when no slash follows it. "themes/theme_5/theme.json" is a
  // file, whereas a dot in a folder name, as in "themes/a.b/window", does not make the literal
  // one.
  if (dot != std::string::npos && literal.find('/', dot) == std::string::npos) return Kind::kFile;
  return Kind::kUnknown;
}

TEST(AppResourceNames, LiteralsAreFoundInCode) {
  // Three strings must be passed over: "app/utility.h" starts with a folder outside the pattern,
  // "images are here" has no slash after the folder word, and the last one contains an escaped
  // quote.
  const std::string code = R"(#include "app/utility.h"
    show("images/red_circle.png", 30);  // "logo/in_a_comment.png"
    auto n = "button/btn_lucky_" + lang + ".png";
    load("themes/theme_5/");
    const char* s = "images are here";  "assets/tab\"x";
  )";
  EXPECT_EQ(resourceLiterals(code),
            (std::vector<std::string>{"images/red_circle.png", "logo/in_a_comment.png",
                                      "button/btn_lucky_", "themes/theme_5/"}));
}

// The last case has an image in kImages but lacks ".png", so it is kUnknown: classification looks
// at the spelling and never at the disk.
TEST(AppResourceNames, LiteralsAreClassified) {
  const std::vector<std::pair<std::string, Kind>> cases = {
      {"images/red_circle.png", Kind::kImage},      {"assets/tabInfo-down.png", Kind::kImage},
      {"button/btn_lucky_", Kind::kLanguagePrefix}, {"images/txt_hot_num_", Kind::kLanguagePrefix},
      {"themes/theme_5/", Kind::kFolder},           {"themes/theme_5/theme.json", Kind::kFile},
      {"button/btn_unknown_", Kind::kUnknown},      {"logo/toto_logo_white", Kind::kUnknown},
  };
  for (const auto& [literal, kind] : cases) EXPECT_EQ(classify(literal), kind) << literal;
}

TEST(AppResourceNames, EveryResourceTheAppNamesExists) {
  const auto appDir = kSourceDir / "app";
  // Iterating over a folder that does not exist throws, so this check turns a wrong source path
  // into a readable failure.
  ASSERT_TRUE(std::filesystem::is_directory(appDir)) << appDir;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(appDir)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const auto code = readFile(entry.path());
    ASSERT_TRUE(code) << entry.path();
    for (const auto& literal : resourceLiterals(*code)) {
      SCOPED_TRACE(entry.path().filename().string() + ": \"" + literal + "\"");
      switch (classify(literal)) {
        case Kind::kImage: {
          // kImage guarantees the ".png" ending, so dropping four characters leaves the name that
          // scaledImage expects.
          const std::string name = literal.substr(0, literal.size() - 4);
          const auto size = pngSize(scaledImage(name, 1));
          ASSERT_TRUE(size) << "no such image";
          // The 1x file sets the size here, so this call really tests that the 2x and 4x files
          // exist and are in proportion. A 320x40 image needs a 4x file of 1280x160.
          expectScaledImage(name, size->width, size->height);
          break;
        }
        case Kind::kLanguagePrefix:
          for (const char* lang : kLanguages) {
            // Checking 1x is enough, because a literal gets this kind only when it is in
            // kLanguageImages, whose entries are tested at all three scales above.
            EXPECT_TRUE(pngSize(scaledImage(literal + lang, 1))) << lang;
          }
          break;
        case Kind::kFolder:
          EXPECT_TRUE(std::filesystem::is_directory(kResourceDir / literal));
          break;
        case Kind::kFile:
          EXPECT_TRUE(std::filesystem::is_regular_file(kResourceDir / literal));
          break;
        case Kind::kUnknown:
          // An unrecognised literal fails instead of being ignored, so a new language prefix in
          // the app has to be added to the table, where its images are then checked.
          ADD_FAILURE() << "not a resource file; if the app adds the language to it, list it "
                           "in kLanguageImages";
          break;
      }
    }
  }
}

}  // namespace
}  // namespace pollora::test
