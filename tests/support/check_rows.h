#pragma once
// Reading the rows of the check overlays: which of their numbers are lit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_tree.h"

namespace pollora::testing {

// The numbers of a TOTO row, the additional one last.
inline const std::vector<std::string> kTotoNames = {"no1", "no2", "no3", "no4",
                                                    "no5", "no6", "no7"};

// The 23 numbers of a 4D row in the order they are checked.
inline std::vector<std::string> k4dNames() {
  std::vector<std::string> names = {"prize1", "prize2", "prize3"};
  for (int i = 1; i <= 10; ++i) names.push_back("starter" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) names.push_back("cons" + std::to_string(i));
  return names;
}

// Whether the row's number `name` is lit; a row without it fails the test.
inline bool lit(pollora::engine::DisplayObject& row, const std::string& name) {
  pollora::engine::DisplayObject* t = findInside(row, name);
  EXPECT_NE(t, nullptr) << name;
  return t && t->alpha == 1.0f;
}

// The names of the lit numbers of a row, among `names`.
inline std::vector<std::string> litOf(pollora::engine::DisplayObject& row,
                                      const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (lit(row, n)) out.push_back(n);
  return out;
}

}  // namespace pollora::testing
