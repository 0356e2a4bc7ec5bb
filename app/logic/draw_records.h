#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/logic/records.h"

// Typed views of the records of the lists, so that screens ask a draw for its prize or its
// numbers and never name a field. A view is a record and nothing more: copied freely, valid
// while its list is, and every value is read from the record's bytes when it is asked for, in
// the form the screens show it.
namespace pollora {

// Every key a record is read by. Only logic spells them: the build fails when a file of the
// app outside logic spells one (or the stem of a numbered one) in quotes.
namespace record_keys {
inline constexpr std::string_view kDrawNo = "draw_no";
inline constexpr std::string_view kDrawDate = "draw_date";
// TOTO: the six winning numbers, then the additional one.
inline constexpr std::array<std::string_view, 7> kTotoNumbers = {"no1", "no2", "no3", "no4",
                                                                 "no5", "no6", "no7"};
inline constexpr std::string_view kGroup1Amount = "pz_gp1_amt";
inline constexpr std::string_view kGroup1Shares = "pz_gp1_unit";
// 4D: the three top prizes, the ten starters, the ten consolations, in the order shown.
inline constexpr std::array<std::string_view, 23> kFourDPrizes = {
    "prize1",   "prize2",   "prize3",   "starter1", "starter2",  "starter3", "starter4", "starter5",
    "starter6", "starter7", "starter8", "starter9", "starter10", "cons1",    "cons2",    "cons3",
    "cons4",    "cons5",    "cons6",    "cons7",    "cons8",     "cons9",    "cons10"};
// Sweep: the three prizes and their amounts.
inline constexpr std::array<std::string_view, 3> kSweepPrizes = {"prize1", "prize2", "prize3"};
inline constexpr std::array<std::string_view, 3> kSweepAmounts = {"prize_amt1", "prize_amt2",
                                                                  "prize_amt3"};
// Hot and cold numbers.
inline constexpr std::string_view kNumbers = "numbers";
inline constexpr std::string_view kTotal = "total";
// Outlets.
inline constexpr std::string_view kRetailer = "retailer";
inline constexpr std::string_view kFrequencyWin = "frequency_win";
// Favourites.
inline constexpr std::string_view kDrawType = "drawtype";
inline constexpr std::array<std::string_view, 8> kFavouriteNumbers = {"no1", "no2", "no3", "no4",
                                                                      "no5", "no6", "no7", "no8"};
inline constexpr std::string_view kUsed = "used";
inline constexpr std::string_view kCreated = "cdate";
}  // namespace record_keys

// A value as a screen shows it (displayText) beside the whole number it reads as (numberValue:
// a JSON number or a text of digits), which is nothing for any other value.
struct Shown {
  std::string text;
  std::optional<long long> value;
  bool operator==(const Shown&) const = default;
};

// What every draw holds: its number and its date, as the record holds them.
class DrawView {
 public:
  DrawView() = default;
  explicit DrawView(Record record) : record_(record) {}
  std::string drawNo() const;
  std::string drawDate() const;
  Record record() const { return record_; }

 protected:
  Record record_;
};

class TotoDraw : public DrawView {
 public:
  using DrawView::DrawView;
  static constexpr size_t kNumbers = record_keys::kTotoNumbers.size();
  // Number `i`: 0 to 5 the winning numbers, 6 the additional one; nothing beyond.
  Shown number(size_t i) const;
  // The Group 1 prize as an amount ("$" and the amount as held; "" when there is none).
  std::string group1Amount() const;
  // The number of winning Group 1 shares.
  std::string group1Shares() const;
};

class FourDDraw : public DrawView {
 public:
  using DrawView::DrawView;
  static constexpr size_t kPrizes = record_keys::kFourDPrizes.size();
  // Prize `i` of the 23 in the order shown (0 to 2 the top three, then the starters and the
  // consolations); "" beyond.
  std::string prize(size_t i) const;
  // True when prize `i` is a text holding exactly `pick`: a prize held as a number never is.
  bool prizeIs(size_t i, std::string_view pick) const;
};

class SweepDraw : public DrawView {
 public:
  using DrawView::DrawView;
  static constexpr size_t kPrizes = record_keys::kSweepPrizes.size();
  // Prize `i`, 0 to 2 for the 1st to the 3rd, and its amount ("$" and the amount as held; ""
  // when there is none); "" beyond.
  std::string prize(size_t i) const;
  std::string amount(size_t i) const;
};

// An entry of the hot or the cold numbers.
class HotColdEntry {
 public:
  HotColdEntry() = default;
  explicit HotColdEntry(Record record) : record_(record) {}
  Shown number() const;
  // How often the number was drawn.
  Shown total() const;

 private:
  Record record_;
};

// A Group 1 winning outlet.
class Outlet {
 public:
  Outlet() = default;
  explicit Outlet(Record record) : record_(record) {}
  std::string retailer() const;
  // How often it sold a Group 1 winning ticket.
  Shown frequency() const;

 private:
  Record record_;
};

}  // namespace pollora
