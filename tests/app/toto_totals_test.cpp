/*
 * Checks the total and parity worked out from a toto draw, and the image chosen for each parity
 * and language. Draws are built as JSON, written out as text and parsed into a RecordList, whose
 * first record goes to totoFigures. Unless all seven numbers are whole and their sum fits, there
 * must be no figures at all rather than a partial total.
 */
#include "app/logic/toto_totals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pollora {
namespace {

nlohmann::json draw(std::vector<nlohmann::json> numbers) {
  nlohmann::json d = {{"draw_no", 4000}, {"draw_date", "Thu, 17 Dec 2026"}};
  // Fields count from no1, so a list of six leaves no7 out altogether, which differs from a no7
  // that is null.
  for (size_t i = 0; i < numbers.size(); ++i) d["no" + std::to_string(i + 1)] = numbers[i];
  return d;
}

// 3+11+19+27+35+43+49 is 187, odd. The numbers 1 to 6 give 21, odd, and the seventh makes it 28,
// even, so leaving out the additional number would change the parity as well.
TEST(TotoFigures, TotalOfAllSevenNumbersAndItsParity) {
  // The largest signed 64-bit value; adding 1 to it no longer fits.
  const nlohmann::json big = 9223372036854775807LL;
  struct Case {
    const char* what;
    nlohmann::json record;
    std::optional<TotoFigures> figures;
  } cases[] = {
      {"odd", draw({3, 11, 19, 27, 35, 43, 49}), TotoFigures{187, Parity::Odd}},
      {"even: the additional number counts", draw({1, 2, 3, 4, 5, 6, 7}),
       TotoFigures{28, Parity::Even}},
      {"texts with leading zeros count by value",
       draw({"03", "011", "19", "27", "35", "43", "049"}), TotoFigures{187, Parity::Odd}},
      {"numbers and texts mixed", draw({1, "2", 3, "04", 5, "6", 7}),
       TotoFigures{28, Parity::Even}},
      {"a whole number written with a point", draw({1, 2, 3, 4, 5, 6, 7.0}),
       TotoFigures{28, Parity::Even}},
      {"the additional number missing", draw({1, 2, 3, 4, 5, 6}), std::nullopt},
      {"a fraction", draw({1, 2, 3, 4, 5, 6, 7.5}), std::nullopt},
      {"a text with a fraction", draw({1, 2, 3, "4.5", 5, 6, 7}), std::nullopt},
      {"a text that is no number", draw({1, 2, "x3", 4, 5, 6, 7}), std::nullopt},
      {"an empty text", draw({1, 2, 3, 4, "", 6, 7}), std::nullopt},
      {"null", draw({1, 2, 3, 4, 5, nullptr, 7}), std::nullopt},
      {"a truth value", draw({true, 2, 3, 4, 5, 6, 7}), std::nullopt},
      {"a sum beyond the largest number", draw({big, 1, 0, 0, 0, 0, 0}), std::nullopt},
      {"no numbers at all", nlohmann::json::object(), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto list = RecordList::parse(nlohmann::json::array({c.record}).dump());
    // A null list would be dereferenced on the next line, so this check ends the test.
    ASSERT_NE(list, nullptr) << c.what;
    const std::optional<TotoFigures> got = totoFigures(list->at(0));
    EXPECT_EQ(got.has_value(), c.figures.has_value()) << c.what;
    // A mismatch above is only recorded and the loop goes on, so both sides must hold a value
    // before they are read.
    if (got && c.figures) {
      EXPECT_EQ(got->total, c.figures->total) << c.what;
      EXPECT_EQ(got->parity, c.figures->parity) << c.what;
    }
  }
}

// Both Chinese scripts share one pair of images; only English has its own.
TEST(TotoFigures, ParityImagesOfEachLanguage) {
  struct Case {
    Language lang;
    Parity parity;
    std::string_view image;
  } cases[] = {
      {Language::En, Parity::Even, "images/even_num_en.png"},
      {Language::En, Parity::Odd, "images/odd_num_en.png"},
      {Language::ZhHant, Parity::Even, "images/even_number.png"},
      {Language::ZhHant, Parity::Odd, "images/odd_number.png"},
      {Language::ZhHans, Parity::Even, "images/even_number.png"},
      {Language::ZhHans, Parity::Odd, "images/odd_number.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parityImage(c.parity, c.lang), c.image)
        << languageCode(c.lang) << " " << int(c.parity);
}

}  // namespace
}  // namespace pollora
