// The nine seed files: present in the build, well formed, consistent, and exactly what the
// sample data generator writes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_paths.h"

namespace pollora::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::vector<std::string> kSeeds = {
    "draw_history_type1.json", "draw_history_type2.json", "draw_history_type3.json",
    "hotnumber1.json",         "coldnumber1.json",        "hitnumbers.json",
    "toto_hit_retailer.json",  "user_fav.json",           "d4statics.json",
};

// Does not throw on bad input: a missing file gives null and malformed text gives a discarded
// value. Neither is an array, so the is_array checks in the callers catch both.
json load(const fs::path& file) {
  const auto text = readFile(file);
  return text ? json::parse(*text, nullptr, false) : json();
}

// "Sun, 20 Dec 2026": a real calendar date whose day name is right.
std::optional<std::chrono::sys_days> parseDate(const std::string& text) {
  // The pattern fixes only the shape: a day of one or two digits, a capitalised three-letter word
  // for the month and a year that may be negative. The steps below decide whether such a date
  // exists.
  static const std::regex kDate(
      R"(^(Sun|Mon|Tue|Wed|Thu|Fri|Sat), ([0-9]{1,2}) ([A-Z][a-z]{2}) (-?[0-9]+)$)");
  static const std::vector<std::string> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const std::vector<std::string> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::smatch m;
  if (!std::regex_match(text, m, kDate)) return std::nullopt;
  const auto month = std::find(kMonths.begin(), kMonths.end(), m[3].str());
  // The pattern also accepts words such as "Abc", which are no month and stop here.
  if (month == kMonths.end()) return std::nullopt;
  const std::chrono::year_month_day ymd{
      std::chrono::year{std::stoi(m[4].str())},
      std::chrono::month{static_cast<unsigned>(month - kMonths.begin() + 1)},
      std::chrono::day{static_cast<unsigned>(std::stoi(m[2].str()))}};
  // Rejects days the month does not have, such as 31 Feb or 29 Feb outside a leap year. It must
  // come before the conversion to sys_days, which would otherwise carry the extra days into the
  // next month.
  if (!ymd.ok()) return std::nullopt;
  const std::chrono::sys_days days{ymd};
  const auto dayName = std::find(kDays.begin(), kDays.end(), m[1].str()) - kDays.begin();
  // kDays starts at Sunday, so its index matches c_encoding, where Sunday is 0. "Mon, 20 Dec 2026"
  // gives 1 against 0 and is refused.
  if (std::chrono::weekday{days}.c_encoding() != static_cast<unsigned>(dayName)) {
    return std::nullopt;
  }
  return days;
}

// Numbers are kept as strings because leading zeros count: "0042" has length 4. get_ref is needed
// for the iterators, since two get calls would make two separate copies whose begin and end do not
// belong together.
bool isDigits(const json& v, std::size_t length) {
  return v.is_string() && v.get<std::string>().size() == length &&
         std::all_of(v.get_ref<const std::string&>().begin(), v.get_ref<const std::string&>().end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool isAmount(const json& v) {
  // Accepts "850" and "1,000,000"; refuses "0", "1000" without its comma and "0,500" with its
  // leading zero.
  static const std::regex kAmount(R"(^[1-9][0-9]{0,2}(,[0-9]{3})*$)");
  return v.is_string() && std::regex_match(v.get<std::string>(), kAmount);
}

// Draw numbers count down by one and dates go back, element 0 being the latest; every date falls
// on one of the game's draw days.
void expectNewestFirst(const json& draws, const std::set<unsigned>& weekdays, bool firstWeekOnly) {
  // Empty until the first draw has been read, so element 0 is compared with nothing and an empty
  // list passes.
  std::optional<long> lastNo;
  std::optional<std::chrono::sys_days> lastDate;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE("draw " + std::to_string(i));
    const auto& d = draws[i];
    ASSERT_TRUE(d["draw_no"].is_string());
    const long no = std::stol(d["draw_no"].get<std::string>());
    if (lastNo) {
      // After draw 3000 must come 2999. The comparison is with the neighbour, not with the first
      // element, so one gap is reported once and not again for all later draws.
      EXPECT_EQ(no, *lastNo - 1);
    }
    lastNo = no;
    ASSERT_TRUE(d["draw_date"].is_string());
    const auto date = parseDate(d["draw_date"]);
    // Leaves only this helper; the caller goes on to its own checks of the same draws.
    ASSERT_TRUE(date) << d["draw_date"];
    if (lastDate) {
      // Strictly earlier, so two draws of one game on the same date fail.
      EXPECT_LT(*date, *lastDate);
    }
    lastDate = date;
    EXPECT_TRUE(weekdays.count(std::chrono::weekday{*date}.c_encoding())) << d["draw_date"];
    if (firstWeekOnly) {
      // The first occurrence of a weekday in a month falls on day 1 to 7. Together with a single
      // allowed weekday this pins the date exactly.
      EXPECT_LE(static_cast<unsigned>(std::chrono::year_month_day{*date}.day()), 7u);
    }
  }
}

void expectFourD(const json& draws) {
  ASSERT_TRUE(draws.is_array());
  expectNewestFirst(draws, {0, 3, 6}, false);  // Sun, Wed, Sat
  for (const auto& d : draws) {
    SCOPED_TRACE(d.dump());
    // Three prizes plus ten starter and ten cons numbers make the 23 keys checked below.
    std::vector<std::string> keys = {"prize1", "prize2", "prize3"};
    for (int k = 1; k <= 10; ++k) {
      keys.push_back("starter" + std::to_string(k));
      keys.push_back("cons" + std::to_string(k));
    }
    std::set<std::string> numbers;
    for (const auto& key : keys) {
      ASSERT_TRUE(isDigits(d[key], 4)) << key;
      // Reached only for strings of four digits, so comparing text is the same as comparing
      // numbers.
      numbers.insert(d[key].get<std::string>());
    }
    EXPECT_EQ(numbers.size(), 23u) << "the 23 numbers of a draw are distinct";
  }
}

void expectToto(const json& draws) {
  ASSERT_TRUE(draws.is_array());
  expectNewestFirst(draws, {1, 4}, false);  // Mon, Thu
  for (const auto& d : draws) {
    SCOPED_TRACE(d.dump());
    std::set<int> numbers;
    // Starts below the lowest number allowed, so no1 passes the ascending check whenever it is in
    // range.
    int previous = 0;
    for (int k = 1; k <= 7; ++k) {
      const auto& v = d["no" + std::to_string(k)];
      ASSERT_TRUE(v.is_number_integer()) << k;
      const int n = v.get<int>();
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 49);
      // no7 may be lower than no6 but still goes into the set: 3, 11, 19, 27, 35, 42 followed by 8
      // passes, while a second 19 leaves six distinct numbers and fails.
      if (k <= 6) {
        EXPECT_GT(n, previous) << "no1 to no6 ascend";
      }
      previous = n;
      numbers.insert(n);
    }
    EXPECT_EQ(numbers.size(), 7u);
    EXPECT_TRUE(isAmount(d["pz_gp1_amt"]));
    ASSERT_TRUE(d["pz_gp1_unit"].is_number_integer());
    // Zero is allowed, while the amount beside it must be at least 1.
    EXPECT_GE(d["pz_gp1_unit"].get<int>(), 0);
  }
}

void expectSweep(const json& draws) {
  ASSERT_TRUE(draws.is_array());
  expectNewestFirst(draws, {3}, true);  // the first Wednesday of a month
  for (const auto& d : draws) {
    SCOPED_TRACE(d.dump());
    std::set<std::string> numbers;
    for (const char* key : {"prize1", "prize2", "prize3"}) {
      ASSERT_TRUE(isDigits(d[key], 7)) << key;
      numbers.insert(d[key].get<std::string>());
    }
    EXPECT_EQ(numbers.size(), 3u);
    for (const char* key : {"prize_amt1", "prize_amt2", "prize_amt3"}) {
      EXPECT_TRUE(isAmount(d[key])) << key;
    }
  }
}

// Hot, cold and hit numbers are the counts of no1..no6 in the TOTO draws, ranked.
void expectStatistics(const json& toto, const json& hot, const json& cold, const json& hits) {
  std::map<int, int> counts;
  // Numbers that were never drawn need an entry with count 0; without it the final loop would not
  // notice one missing from the cold list.
  for (int n = 1; n <= 49; ++n) counts[n] = 0;
  for (const auto& d : toto) {
    // no7 is left out of the counts, so a number drawn only in that place stays at 0.
    for (int k = 1; k <= 6; ++k) ++counts[d["no" + std::to_string(k)].get<int>()];
  }
  // Checks one list against the recounted draws and returns the numbers it holds. It uses
  // ADD_FAILURE because the ASSERT macros work only in functions that return void.
  auto expectCounts = [&](const json& list, const char* what) -> std::set<int> {
    std::set<int> seen;
    if (!list.is_array()) {
      ADD_FAILURE() << what << " is not an array";
      return seen;
    }
    for (const auto& e : list) {
      if (!e["numbers"].is_number_integer() || !e["total"].is_number_integer()) {
        ADD_FAILURE() << what << ": " << e.dump();
        continue;
      }
      const int n = e["numbers"].get<int>();
      // insert reports false in second when the number was already there, which is how a repeated
      // entry is found.
      EXPECT_TRUE(seen.insert(n).second) << what << " lists " << n << " twice";
      EXPECT_EQ(e["total"].get<int>(), counts[n]) << what << " count of " << n;
    }
    return seen;
  };
  const auto hitNumbers = expectCounts(hits, "hitnumbers");
  // With duplicates already reported, 49 entries mean that the hit list covers the whole range,
  // not just a top part.
  EXPECT_EQ(hitNumbers.size(), 49u);

  const auto hotNumbers = expectCounts(hot, "hot");
  const auto coldNumbers = expectCounts(cold, "cold");
  // The minimum length also guards the back() calls below, which need a list that is not empty.
  ASSERT_GE(hot.size(), 10u);
  ASSERT_GE(cold.size(), 10u);
  for (std::size_t i = 1; i < hot.size(); ++i) {
    // Equal totals may stand next to each other in either order; only a rise fails.
    EXPECT_GE(hot[i - 1]["total"], hot[i]["total"]) << "hot ranks most frequent first";
  }
  for (std::size_t i = 1; i < cold.size(); ++i) {
    EXPECT_LE(cold[i - 1]["total"], cold[i]["total"]) << "cold ranks least frequent first";
  }
  // As the list is ranked, its last entry has the lowest total and is the bar that unlisted
  // numbers must not exceed.
  const int hotFloor = hot.back()["total"].get<int>();
  const int coldCeiling = cold.back()["total"].get<int>();
  for (const auto& [n, c] : counts) {
    if (!hotNumbers.count(n)) {
      // A tie at the edge is allowed: if the hot list ends at 30, an unlisted number drawn 30
      // times passes and one drawn 31 times fails.
      EXPECT_LE(c, hotFloor) << n << " is hotter than the hot list";
    }
    if (!coldNumbers.count(n)) {
      EXPECT_GE(c, coldCeiling) << n << " is colder than the cold list";
    }
  }
}

// Checks any folder laid out like the seeds, so the built resources and fresh generator output go
// through the same rules. The TOTO draws are loaded once, as the statistics are recounted from
// them.
void expectDataFolder(const fs::path& dir) {
  expectFourD(load(dir / "draw_history_type1.json"));
  const json toto = load(dir / "draw_history_type2.json");
  expectToto(toto);
  expectSweep(load(dir / "draw_history_type3.json"));
  expectStatistics(toto, load(dir / "hotnumber1.json"), load(dir / "coldnumber1.json"),
                   load(dir / "hitnumbers.json"));
}

TEST(SeedFiles, AllNineAreArraysOfObjectsCopiedUnchanged) {
  for (const auto& name : kSeeds) {
    SCOPED_TRACE(name);
    const auto built = readFile(kResourceDir / name);
    ASSERT_TRUE(built) << "missing from the resource folder";
    // Compares bytes, so even a changed line ending fails. The comparison sits inside EXPECT_TRUE,
    // which keeps two whole files out of the failure message.
    EXPECT_TRUE(built == readFile(kSourceDir / "resources" / name))
        << "the built copy differs from resources/" << name;
    const auto seed = json::parse(*built, nullptr, false);
    ASSERT_TRUE(seed.is_array());
    for (const auto& record : seed) EXPECT_TRUE(record.is_object());
  }
}

TEST(SeedFiles, DrawsAndStatisticsAreConsistent) {
  expectDataFolder(kResourceDir);
}

TEST(SeedFiles, HoldAboutTwoYearsOfDraws) {
  // Three 4D, two TOTO draws a week and one Sweep draw a month, give or take a draw.
  const std::vector<std::pair<const char*, std::size_t>> cases = {{"draw_history_type1.json", 312},
                                                                  {"draw_history_type2.json", 208},
                                                                  {"draw_history_type3.json", 24}};
  for (const auto& [name, perTwoYears] : cases) {
    const auto size = load(kResourceDir / name).size();
    // For 312 expected draws the accepted sizes are 311 to 314. A missing file loads as null with
    // size 0 and fails here too.
    EXPECT_GE(size, perTwoYears - 1) << name;
    EXPECT_LE(size, perTwoYears + 2) << name;
  }
}

TEST(SeedFiles, OutletsAreNamedWithWins) {
  const json outlets = load(kResourceDir / "toto_hit_retailer.json");
  ASSERT_TRUE(outlets.is_array());
  EXPECT_GE(outlets.size(), 10u);
  std::set<std::string> names;
  for (const auto& o : outlets) {
    ASSERT_TRUE(o["retailer"].is_string());
    EXPECT_FALSE(o["retailer"].get<std::string>().empty());
    names.insert(o["retailer"].get<std::string>());
    ASSERT_TRUE(o["frequency_win"].is_number_integer());
    EXPECT_GT(o["frequency_win"].get<int>(), 0);
  }
  // Two entries for the same outlet make the set smaller than the list.
  EXPECT_EQ(names.size(), outlets.size());
}

TEST(SeedFiles, UserListsStartEmpty) {
  for (const char* name : {"user_fav.json", "d4statics.json"}) {
    // A missing file loads as null, which is not equal to an empty array, so the files must exist
    // as well as be empty.
    EXPECT_EQ(load(kResourceDir / name), json::array()) << name;
  }
}

// --- the generator ---

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests that run at the same time out of each other's
    // folder.
    dir_ = fs::temp_directory_path() /
           ("pollora_sample_data_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // Clears leftovers from an earlier process with the same id. The folder is not created here,
    // so the generator has to make it.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the generator with `args`; returns its exit status (-1 when it did not exit normally).
  static int run(const std::string& args) {
    // The quotes keep a path with spaces in one piece. Error output is dropped so that runs meant
    // to fail do not clutter the test log.
    const std::string command = "'" + kSampleData.string() + "' " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code, so it must be unpacked: exit code 2 is
    // usually stored as 512. A process killed by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(Generator, CommittedSeedsEqualItsOutput) {
  ASSERT_EQ(run("--out '" + dir_.string() + "'"), 0);
  for (const auto& name : kSeeds) {
    const json generated = load(dir_ / name);
    ASSERT_FALSE(generated.is_discarded()) << name;
    // Parsed values are compared, so spacing and the order of keys do not matter here, unlike in
    // the byte comparison of the built copy.
    EXPECT_EQ(generated, load(kSourceDir / "resources" / name))
        << name << " is stale: regenerate the seeds (tools/sample_data/README.md)";
  }
}

// N draws of each game, the newest N of the same sequence: beyond the two years of seeds the
// dates simply go further back.
TEST_F(Generator, DrawsOptionWritesThatManyDraws) {
  // One draw is the smallest count accepted, and 400 is more than the seeds hold for any game. The
  // second run writes into the same folder over the first.
  for (int count : {1, 400}) {
    SCOPED_TRACE(count);
    ASSERT_EQ(run("--draws " + std::to_string(count) + " --out '" + dir_.string() + "'"), 0);
    expectDataFolder(dir_);
    for (const char* name :
         {"draw_history_type1.json", "draw_history_type2.json", "draw_history_type3.json"}) {
      // Copies that can be changed, because the draw numbers are erased before comparing.
      json draws = load(dir_ / name);
      json seeds = load(kSourceDir / "resources" / name);
      ASSERT_EQ(draws.size(), static_cast<std::size_t>(count)) << name;
      // Draw numbers count from the oldest draw written, so only the rest must agree.
      for (std::size_t i = 0; i < std::min(draws.size(), seeds.size()); ++i) {
        draws[i].erase("draw_no");
        seeds[i].erase("draw_no");
        // Stops at the first difference, since a shifted sequence would make the remaining draws
        // fail as well.
        ASSERT_EQ(draws[i], seeds[i]) << name << " draw " << i;
      }
    }
  }
}

TEST_F(Generator, RejectsBadArgumentsAndWritesNothing) {
  // Begins with a space so that it can be appended to an option. The case that puts it first cuts
  // the space off and ends in --draws with no value.
  const std::string out = " --out '" + dir_.string() + "'";
  const std::vector<std::string> cases = {
      "",  // no --out
      "--out",
      "--draws 0" + out,
      "--draws 100001" + out,
      "--draws -5" + out,
      "--draws 12x" + out,
      out.substr(1) + " --draws",
      "--verbose" + out,
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), 2) << args;
    // The cases share one folder, so a file written by one of them would make the later ones fail
    // too; the first failure shows the culprit.
    EXPECT_FALSE(fs::exists(dir_ / "draw_history_type1.json")) << args;
  }
}

}  // namespace
}  // namespace pollora::test
