// Writes the nine seed files of made-up SAMPLE DATA (never real results): draw histories of the
// three games, TOTO statistics worked out from the generated draws, made-up outlets and empty
// user lists. The output depends only on the options, never on the machine or the library.
//
//   sample_data --out DIR [--draws N] [--seed S]
//
// Without --draws: about two years of draws up to the fixed end date. With --draws N: N draws of
// each game, going back from the same end date. With --seed S: other numbers on the same dates (the
// same lists' shape, other bytes).

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/logic/data_files.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the keys in record order

constexpr int kMaxDraws = 100000;

// splitmix64: tiny and fully specified, so every platform produces the same numbers.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n); rejection keeps it free of modulo bias.
  std::uint64_t below(std::uint64_t n) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return x % n;
  }

  // Uniform in [lo, hi].
  int between(int lo, int hi) { return lo + static_cast<int>(below(hi - lo + 1)); }

 private:
  std::uint64_t state_;
};

// Proleptic Gregorian calendar on day numbers (0 = 1970-01-01), after H. Hinnant's algorithms,
// so dates work for any year a long --draws run reaches.
struct Date {
  std::int64_t year;
  int month;  // 1..12
  int day;    // 1..31
};

std::int64_t toDays(Date d) {
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date toDate(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 0 = Sunday ... 6 = Saturday; day 0 was a Thursday.
int weekday(std::int64_t days) {
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

std::string displayDate(std::int64_t days) {
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Date d = toDate(days);
  return std::string(kDays[weekday(days)]) + ", " + std::to_string(d.day) + " " +
         kMonths[d.month - 1] + " " + std::to_string(d.year);
}

// Zero-padded to `width` digits: prize numbers keep their leading zeros.
std::string digits(std::uint64_t value, std::size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// 1234567 -> "1,234,567"
std::string withSeparators(std::uint64_t value) {
  std::string s = std::to_string(value);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(i, ",");
  return s;
}

const Date kEnd = {2026, 12, 21};
const Date kStart = {2024, 12, 22};  // two years before kEnd

enum class Game { k4D, kToto, kSweep };

bool drawsOn(Game game, std::int64_t days) {
  const int wd = weekday(days);
  switch (game) {
    case Game::k4D:
      return wd == 3 || wd == 6 || wd == 0;  // Wednesday, Saturday, Sunday
    case Game::kToto:
      return wd == 1 || wd == 4;  // Monday, Thursday
    case Game::kSweep:
      return wd == 3 && toDate(days).day <= 7;  // first Wednesday of the month
  }
  return false;
}

// Draw days newest first: `count` of them, or all from kStart when no count is given.
std::vector<std::int64_t> drawDays(Game game, std::optional<int> count) {
  std::vector<std::int64_t> days;
  const std::int64_t start = toDays(kStart);
  for (std::int64_t d = toDays(kEnd);; --d) {
    if (count ? static_cast<int>(days.size()) == *count : d < start) break;
    if (drawsOn(game, d)) days.push_back(d);
  }
  return days;
}

// Distinct values in [0, n), in drawing order.
std::vector<std::uint64_t> distinct(Rng& rng, std::uint64_t n, std::size_t count) {
  std::vector<std::uint64_t> out;
  std::set<std::uint64_t> seen;
  while (out.size() < count) {
    const std::uint64_t v = rng.below(n);
    if (seen.insert(v).second) out.push_back(v);
  }
  return out;
}

// Draw numbers count up from the oldest draw, so the newest is first and every one is positive.
std::string drawNumber(int first, std::size_t total, std::size_t index) {
  return std::to_string(first + static_cast<int>(total - 1 - index));
}

// Mixed into every generator's seed: 0 (the seeds' own) unless --seed gives another.
std::uint64_t seedMix = 0;

Json fourD(const std::vector<std::int64_t>& days) {
  Rng rng(0x504F4C4C4F524101ull ^ seedMix);
  Json draws = Json::array();
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto n = distinct(rng, 10000, 23);
    Json r;
    r["draw_no"] = drawNumber(5001, days.size(), i);
    r["draw_date"] = displayDate(days[i]);
    for (int k = 0; k < 3; ++k) r["prize" + std::to_string(k + 1)] = digits(n[k], 4);
    for (int k = 0; k < 10; ++k) r["starter" + std::to_string(k + 1)] = digits(n[3 + k], 4);
    for (int k = 0; k < 10; ++k) r["cons" + std::to_string(k + 1)] = digits(n[13 + k], 4);
    draws.push_back(std::move(r));
  }
  return draws;
}

Json toto(const std::vector<std::int64_t>& days) {
  Rng rng(0x504F4C4C4F524102ull ^ seedMix);
  Json draws = Json::array();
  for (std::size_t i = 0; i < days.size(); ++i) {
    auto n = distinct(rng, 49, 7);
    std::sort(n.begin(), n.begin() + 6);
    // Mostly no winner or one; now and then a shared Group 1.
    const int roll = rng.between(0, 19);
    const int units = roll < 8 ? 0 : roll < 16 ? 1 : roll < 19 ? 2 : 3;
    const std::uint64_t amount = 1000000 + rng.below(5000001);
    Json r;
    r["draw_no"] = drawNumber(4001, days.size(), i);
    r["draw_date"] = displayDate(days[i]);
    for (int k = 0; k < 7; ++k) r["no" + std::to_string(k + 1)] = n[k] + 1;
    r["pz_gp1_amt"] = withSeparators(amount);
    r["pz_gp1_unit"] = units;
    draws.push_back(std::move(r));
  }
  return draws;
}

Json sweep(const std::vector<std::int64_t>& days) {
  Rng rng(0x504F4C4C4F524103ull ^ seedMix);
  Json draws = Json::array();
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto n = distinct(rng, 10000000, 3);
    // The mid-year and year-end draws carry larger prizes.
    const int month = toDate(days[i]).month;
    const bool special = month == 6 || month == 12;
    Json r;
    r["draw_no"] = drawNumber(1001, days.size(), i);
    r["draw_date"] = displayDate(days[i]);
    for (int k = 0; k < 3; ++k) r["prize" + std::to_string(k + 1)] = digits(n[k], 7);
    r["prize_amt1"] = special ? "3,000,000" : "2,000,000";
    r["prize_amt2"] = special ? "1,000,000" : "500,000";
    r["prize_amt3"] = special ? "500,000" : "250,000";
    draws.push_back(std::move(r));
  }
  return draws;
}

struct Count {
  int number;
  int total;
};

// How often each of 1..49 was drawn among no1..no6.
std::vector<Count> totoCounts(const Json& draws) {
  std::vector<Count> counts;
  for (int n = 1; n <= 49; ++n) counts.push_back({n, 0});
  for (const auto& d : draws) {
    for (int k = 1; k <= 6; ++k) ++counts[d["no" + std::to_string(k)].get<int>() - 1].total;
  }
  return counts;
}

Json entries(const std::vector<Count>& counts, std::size_t limit) {
  Json out = Json::array();
  for (std::size_t i = 0; i < std::min(limit, counts.size()); ++i) {
    out.push_back({{"numbers", counts[i].number}, {"total", counts[i].total}});
  }
  return out;
}

constexpr std::array<const char*, 20> kOutlets = {
    "Golden Kite Provision Shop, 18 Tamarind Moon Road #01-02",
    "Bluewave Mini Mart, Blk 731 Kestrel Glade Walk #01-15",
    "Seven Lanterns Newsagent, 42 Pebblecove Street",
    "Jade Pebble Convenience, Blk 205 Lumina Vale Avenue #01-08",
    "Red Ribbon Corner Store, 9 Orchid Comet Lane",
    "Morning Dew Sundries, Blk 118 Silverreed Drive #01-21",
    "Harbourlight Kiosk, 3 Quillfeather Quay",
    "Twin Carp Trading, Blk 560 Amberfield Rise #01-33",
    "Starfruit Corner, 27 Velvet Banyan Road",
    "Happy Sparrow Minimart, Blk 402 Cloudberry Close #01-04",
    "Lotus Gate Provision, 61 Emberline Street",
    "Silver Abacus Store, Blk 88 Moonpetal Crescent #01-11",
    "Sunrise Tin Kiosk, 15 Driftwood Hollow Road",
    "Peach Blossom Mart, Blk 640 Fernglen Terrace #01-27",
    "Copper Bell Sundries, 5 Saffron Tide Lane",
    "Evergreen Pail Store, Blk 327 Glimmerbrook Avenue #01-09",
    "Lucky Cricket Newsstand, 74 Brightwater Bend",
    "Five Stars Corner Shop, Blk 913 Hazelcrest Walk #01-18",
    "Crimson Koi Mini Mart, 31 Starling Arc Road",
    "Pearl Moon Provision, Blk 256 Willowtide Drive #01-06",
};

Json outlets() {
  Rng rng(0x504F4C4C4F524104ull ^ seedMix);
  std::vector<std::pair<int, const char*>> list;
  for (const char* name : kOutlets) list.emplace_back(rng.between(2, 16), name);
  // Most frequent first, as the outlet list is shown.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Json out = Json::array();
  for (const auto& [wins, name] : list)
    out.push_back({{"retailer", name}, {"frequency_win", wins}});
  return out;
}

// One record per line: compact, yet the committed seeds diff well.
bool writeArray(const std::filesystem::path& path, const Json& array) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (array.empty()) {
    out << "[]\n";
  } else {
    out << "[\n";
    for (std::size_t i = 0; i < array.size(); ++i) {
      out << array[i].dump() << (i + 1 < array.size() ? ",\n" : "\n");
    }
    out << "]\n";
  }
  return static_cast<bool>(out.flush());
}

int usage(std::string_view problem) {
  std::cerr << "sample_data: " << problem << "\n"
            << "usage: sample_data --out DIR [--draws N] [--seed S]   (N from 1 to " << kMaxDraws
            << ")\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> outDir;
  std::optional<int> count;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg != "--out" && arg != "--draws" && arg != "--seed")
      return usage("unknown option " + std::string(arg));
    if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    if (arg == "--out") {
      outDir = std::filesystem::path(value);
      continue;
    }
    if (arg == "--seed") {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seedMix);
      if (ec != std::errc() || end != value.data() + value.size())
        return usage("--seed takes a whole number");
      continue;
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxDraws) {
      return usage("--draws takes a whole number from 1 to " + std::to_string(kMaxDraws));
    }
    count = n;
  }
  if (!outDir) return usage("--out DIR is required");

  std::error_code ec;
  std::filesystem::create_directories(*outDir, ec);

  const Json d4 = fourD(drawDays(Game::k4D, count));
  const Json t = toto(drawDays(Game::kToto, count));
  const Json sw = sweep(drawDays(Game::kSweep, count));

  auto counts = totoCounts(t);
  std::stable_sort(counts.begin(), counts.end(),
                   [](const Count& a, const Count& b) { return a.total > b.total; });
  const Json hits = entries(counts, counts.size());
  const Json hot = entries(counts, 10);
  std::stable_sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) {
    return a.total != b.total ? a.total < b.total : a.number < b.number;
  });
  const Json cold = entries(counts, 10);

  const Json outletList = outlets();
  const Json empty = Json::array();
  using pollora::Lists;
  const std::pair<pollora::RecordListPtr Lists::*, const Json*> lists[] = {
      {&Lists::draw_history_type1, &d4},
      {&Lists::draw_history_type2, &t},
      {&Lists::draw_history_type3, &sw},
      {&Lists::hotnumber1, &hot},
      {&Lists::coldnumber1, &cold},
      {&Lists::hitnumbers, &hits},
      {&Lists::toto_hit_retailer, &outletList},
  };
  // The favourites and the unread file start empty.
  for (const pollora::DataFile& f : pollora::dataFiles()) {
    const Json* json = &empty;
    for (const auto& [member, list] : lists)
      if (f.member && f.member == member) json = list;
    const std::filesystem::path file = *outDir / std::string(f.file);
    if (!writeArray(file, *json)) {
      std::cerr << "sample_data: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  return 0;
}
