/*
 * Builds small JSON draw records and statistics, and moves whole files between disk and strings
 * byte for byte. The record builders return a fresh JSON value on each call, so a test can alter
 * its copy without touching another's. defaultSeeds puts such records into lists and turns them
 * into text, keyed by file name, ready to be written with writeText into a TempDir.
 */
#pragma once
// Files for tests that need no engine: reading and writing whole files, a temporary folder, and
// small, readable seed files.
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace pollora::testing {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces what the file held. The stream is a temporary, so it is closed before the function
// returns and a reader can open the file straight away.
inline void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

using TempDir = testsupport::TempFolder;

// Small, readable draw records for tests.
inline nlohmann::json totoDraw(int drawNo, std::vector<nlohmann::json> numbers,
                               nlohmann::json amount = "1,234,567") {
  nlohmann::json d = {{"draw_no", drawNo},
                      {"draw_date", "Thu, 17 Dec 2026"},
                      {"pz_gp1_amt", amount},
                      {"pz_gp1_unit", 2}};
  // The list's length decides which keys exist: seven numbers give no1 to no7, five leave no6 and
  // no7 out.
  for (size_t i = 0; i < numbers.size(); ++i) d["no" + std::to_string(i + 1)] = numbers[i];
  return d;
}

inline nlohmann::json fourDDraw(const std::string& drawNo, const std::string& p1,
                                const std::string& p2, const std::string& p3) {
  // The draw number is stored as a string here, while totoDraw stores an integer.
  nlohmann::json d = {{"draw_no", drawNo},
                      {"draw_date", "Sun, 20 Dec 2026"},
                      {"prize1", p1},
                      {"prize2", p2},
                      {"prize3", p3}};
  // The twenty numbers differ from each other: starters run from "1101" to "1110", cons from
  // "2101" to "2110".
  for (int i = 1; i <= 10; ++i) {
    d["starter" + std::to_string(i)] = "1" + std::to_string(100 + i);
    d["cons" + std::to_string(i)] = "2" + std::to_string(100 + i);
  }
  return d;
}

inline nlohmann::json sweepDraw(const std::string& drawNo) {
  return {{"draw_no", drawNo},       {"draw_date", "Wed, 2 Dec 2026"},
          {"prize1", "1234567"},     {"prize2", "2345678"},
          {"prize3", "3456789"},     {"prize_amt1", "2,000,000"},
          {"prize_amt2", "500,000"}, {"prize_amt3", "250,000"}};
}

inline nlohmann::json stats(int first) {
  nlohmann::json a = nlohmann::json::array();
  // Totals fall as numbers rise: stats(30) runs from number 30 with total 50 to number 39 with
  // total 41.
  for (int i = 0; i < 10; ++i) a.push_back({{"numbers", first + i}, {"total", 50 - i}});
  return a;
}

// The nine seed files with a little of everything.
inline std::map<std::string, std::string> defaultSeeds() {
  // json::array is spelled out so that a single record still becomes a list of one.
  return {
      {"draw_history_type1.json",
       nlohmann::json::array({fourDDraw("5100", "0123", "4567", "8901")}).dump()},
      {"draw_history_type2.json",
       nlohmann::json::array({totoDraw(4000, {3, 9, 14, 22, 40, 41, 45})}).dump()},
      {"draw_history_type3.json", nlohmann::json::array({sweepDraw("3100")}).dump()},
      {"hotnumber1.json", stats(1).dump()},
      {"coldnumber1.json", stats(30).dump()},
      {"hitnumbers.json", stats(5).dump()},
      {"toto_hit_retailer.json", R"([{"retailer":"Blk 1 Sample Rd","frequency_win":3}])"},
      {"user_fav.json", "[]"},
      {"d4statics.json", "[]"},
  };
}

}  // namespace pollora::testing
