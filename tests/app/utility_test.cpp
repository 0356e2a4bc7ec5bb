// The file operations of the module utility against odd and hostile files.
#include "app/utility.h"

#include <gtest/gtest.h>

namespace pollora {
namespace {

// Found by fuzzing: a favourites file nested a hundred thousand levels deep was read, and the
// next save overflowed the stack writing it back.
TEST(Favourites, AFileNestedDeeperThanAnyTheAppWritesIsNoList) {
  auto nested = [](size_t levels) {
    return R"([{"drawtype":1,"used":true,"extra":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}]";
  };
  const auto shallow = parseFavourites(nested(8));
  ASSERT_TRUE(shallow.has_value());
  EXPECT_EQ(parseFavourites(favouritesText(*shallow)), shallow);
  for (size_t levels : {100u, 100000u, 1000000u})
    EXPECT_FALSE(parseFavourites(nested(levels)).has_value()) << levels;
}

}  // namespace
}  // namespace pollora
