// The favourites file's bytes are what stored files and the browser's other tabs read: the
// writer made with the JSON library writes, for every record, the bytes the writer before it
// (by concatenation, kept here as the reference) wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "app/logic/favourite_list.h"
#include "app/logic/favourite_record.h"

namespace pollora {
namespace {

namespace before {
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string pickFields(const FavouritePick& pick) {
  std::string out;
  if (const auto* toto = std::get_if<TotoFavourite>(&pick)) {
    out += "\"drawtype\":1";
    for (size_t i = 0; i < toto->numbers.size(); ++i)
      out += ",\"no" + std::to_string(i + 1) + "\":" + std::to_string(toto->numbers[i]);
  } else {
    out += "\"drawtype\":2,\"no1\":" + jsonString(std::get<FourDFavourite>(pick).number);
  }
  return out;
}

std::string newFavourite(const FavouritePick& pick) {
  std::string out = "{\"draw_no\":\"\"," + pickFields(pick);
  const int firstEmpty = std::holds_alternative<TotoFavourite>(pick) ? 7 : 2;
  for (int i = firstEmpty; i <= 8; ++i) out += ",\"no" + std::to_string(i) + "\":\"\"";
  out += ",\"used\":true}";
  return out;
}

std::string filledFavourite(const Favourite& slot, const FavouritePick& pick) {
  std::set<std::string> set = {"drawtype", "no1", "used", "cdate"};
  if (std::holds_alternative<TotoFavourite>(pick))
    for (int i = 2; i <= 6; ++i) set.insert("no" + std::to_string(i));
  std::string out = "{";
  for (const JsonMember& m : objectMembers(slot.text())) {
    if (set.count(m.key)) continue;
    out += m.keyText;
    out += ':';
    out += m.value;
    out += ',';
  }
  out += pickFields(pick) + ",\"used\":true}";
  return out;
}
}  // namespace before

// A record the file's reader takes as one.
bool readable(const std::string& record) {
  FavouritesRead how{};
  const Favourites list = Favourites::parse("[" + record + "]", &how);
  return how == FavouritesRead::List && list.size() == 1;
}

// Picks whose bytes are the same from both writers.
const FavouritePick kPicks[] = {
    TotoFavourite{{1, 2, 3, 4, 5, 6}},
    TotoFavourite{{3, 9, 14, 22, 40, 45}},
    TotoFavourite{{0, -1, 46, 100, 2147483647, -2147483647}},  // never from the pad
    FourDFavourite{"0000"},
    FourDFavourite{"0123"},
    FourDFavourite{"9999"},
    FourDFavourite{""},
    FourDFavourite{"12\"4"},
    FourDFavourite{"1\\34"},
    FourDFavourite{"\\u0030"},
    FourDFavourite{"/12/"},
    FourDFavourite{"\u00e9\u4e2d\U0001F389"},
    FourDFavourite{std::string("1\x01\x1f"
                               "2")},
    FourDFavourite{std::string("\0", 1)},
    FourDFavourite{"\x7f"},
    FourDFavourite{std::string(300, '7')},
};

// Slots (the first record, free) whose other members the save keeps exactly as written.
const char* const kSlots[] = {
    R"({})",
    R"({"used":false})",
    R"({"used":false,"draw_no":4,"no7":"x","no8":9,"cdate":"2019-01-01","extra":"kept"})",
    R"({ "x" : "\u00e9\n\"" , "big":123456789012345678901234567890,"f":1.50e+3})",
    R"({"nested":{"a":[1,{"b":null}]},"k\u0041":"\ud83c\udf89","ctl":"\u0001\u001f","e":[]})",
    R"({"no1":"0123","no2":7,"no3":"07","no4":null,"no5":true,"no6":-0,"drawtype":"1"})",
    R"({"no\u0031":5,"used":false,"used":false,"cdate":1,"cdate":2,"z":"\/"})",
    R"({"\u4e2d":"中文","drawtype":2,"n":1E400,"s":"\t\b\f\r"})",
};

TEST(FavouriteBytes, NewRecordsAsBefore) {
  for (const FavouritePick& pick : kPicks) {
    const std::string made = newFavourite(pick);
    EXPECT_EQ(made, before::newFavourite(pick));
    EXPECT_TRUE(readable(made)) << made;
  }
}

TEST(FavouriteBytes, FilledSlotsKeepEveryOtherMemberAsBefore) {
  for (const char* slot : kSlots) {
    const Favourites list = Favourites::parse(std::string("[") + slot + "]");
    ASSERT_NE(list.at(1), nullptr) << slot;
    for (const FavouritePick& pick : kPicks) {
      const std::string made = filledFavourite(*list.at(1), pick);
      EXPECT_EQ(made, before::filledFavourite(*list.at(1), pick)) << slot;
      EXPECT_TRUE(readable(made)) << made;
    }
  }
}

// A deletion writes every other record with its new place and `used` true; the rest of each
// record is the text the file held. The bytes the writer before wrote for these lists.
TEST(FavouriteBytes, RenumberedRecordsAsBefore) {
  struct Case {
    const char* list;
    int deleted;
    const char* written;
  };
  const Case cases[] = {
      {R"([{"draw_no":"","drawtype":1,"no1":3,"used":true},)"
       R"({"drawtype":2,"no1":"0123","draw_no":"","used":true,"cdate":"2024-01-01"}])",
       1, R"([{"drawtype":2,"no1":"0123","cdate":"2024-01-01","draw_no":1,"used":true}])"},
      {R"([{"used":true},{ "x" : "\u00e9\n\"" , "draw_no":5,)"
       R"("big":123456789012345678901234567890,"f":1.50e+3,"used":"yes",)"
       R"("nested":{"a":[1,{"b":null}]},"k\u0041":"\ud83c\udf89", "ctl":"\u0001\u001f" }])",
       1,
       R"([{"x" : "\u00e9\n\"","big":123456789012345678901234567890,"f":1.50e+3,)"
       R"("nested":{"a":[1,{"b":null}]},"k\u0041":"\ud83c\udf89", "ctl":"\u0001\u001f",)"
       R"("draw_no":1,"used":true}])"},
      {R"([{"used":true},{"draw_no":1,"draw_no":2,"used":false,"used":true,"x":1}])", 1,
       R"([{"x":1,"draw_no":1,"used":true}])"},
      {R"([null,{"used":true},"text",{"no1":"é中","used":true},7,[1,2],{}])", 1,
       R"([null,"text",{"no1":"é中","draw_no":1,"used":true},7,[1,2],{"draw_no":2,"used":true}])"},
      {R"([{"a":1},{"b":"\/"},{}])", 2,
       R"([{"a":1,"draw_no":1,"used":true},{"draw_no":2,"used":true}])"},
      {R"([{"used":true},{"draw_no":"","used":true,"drawtype":1,"no1":-0,"no2":1E400,"no3":0.1},)"
       R"( {"used" :true ,"draw_no" : 9}])",
       1,
       R"([{"drawtype":1,"no1":-0,"no2":1E400,"no3":0.1,"draw_no":1,"used":true},)"
       R"({"draw_no":2,"used":true}])"},
  };
  for (const Case& c : cases) {
    const auto after = Favourites::parse(c.list).without(c.deleted);
    ASSERT_TRUE(after) << c.list;
    EXPECT_EQ(after->text(), c.written) << c.list;
  }
}

// Where the two writers part: the library writes the short escapes of five control characters
// (the same text once read), and a 4D number that is not UTF-8 with U+FFFD where the writer
// before wrote bytes that no reader of the file takes, this app's own included. The pad never
// makes either: its numbers are four digits.
TEST(FavouriteBytes, ControlCharactersAndBrokenTextsStayReadable) {
  struct Case {
    std::string number;
    std::string written;  // the number's text in the record
    std::string read;     // the number the file then holds
  };
  const Case cases[] = {
      {"1\n2", R"("1\n2")", "1\n2"},
      {"\t\b\f\r", R"("\t\b\f\r")", "\t\b\f\r"},
      {"12\xff", "\"12\xef\xbf\xbd\"", "12\xef\xbf\xbd"},
      {"\xc3", "\"\xef\xbf\xbd\"", "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    const FavouritePick pick = FourDFavourite{c.number};
    const std::string made = newFavourite(pick);
    EXPECT_NE(made.find("\"no1\":" + c.written + ","), std::string::npos) << made;
    Favourites list;
    addFavourite(list, pick);
    FavouritesRead how{};
    const Favourites read = Favourites::parse(list.text(), &how);
    EXPECT_EQ(how, FavouritesRead::List) << made;
    ASSERT_NE(read.at(1), nullptr) << made;
    EXPECT_EQ(read.at(1)->fourDNumber(), c.read) << made;
  }
  // What the writer before made of a broken text is no list at all.
  FavouritesRead how{};
  Favourites::parse("[" + before::newFavourite(FourDFavourite{"12\xff"}) + "]", &how);
  EXPECT_EQ(how, FavouritesRead::NotUnderstood);
}

}  // namespace
}  // namespace pollora
