// The downloads against the reference result service on loopback, through the real HTTP client.
#include "app/screens/scr_home.h"
#include "app_harness.h"
#include "backends/curl/curl_http.h"
#include "loopback_port.h"
#include "tools/result_service/result_server.h"

namespace pollora::testing {
namespace {

using tools::ResultServer;

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // What the service sends differs from the seeds, so a replaced file shows.
    service = {
        {"draw_history_type1.json",
         nlohmann::json::array(
             {fourDDraw("6001", "1111", "2222", "3333"), fourDDraw("6000", "4444", "5555", "6666")})
             .dump()},
        {"draw_history_type2.json",
         nlohmann::json::array({totoDraw(5001, {"1", "2", "3", "4", "5", "6", "7"}),
                                totoDraw(5000, {8, 9, 10, 11, 12, 13, 14})})
             .dump()},
        {"draw_history_type3.json",
         nlohmann::json::array({sweepDraw("4001"), sweepDraw("4000")}).dump()},
        {"hitnumbers.json", stats(11).dump()},
        {"hotnumber1.json", stats(21).dump()},
        {"coldnumber1.json", stats(31).dump()},
    };
    for (const auto& [name, text] : service) writeText(data.path() / name, text);
  }

  // Moves time and the client on until every request has been answered and handled.
  void settle(AppHarness& h) {
    for (int i = 0; i < 1000 && h.platform.http.inFlight() > 0; ++i) {
      curl.wait(10);
      h.wait(17);
    }
    ASSERT_EQ(h.platform.http.inFlight(), 0u);
  }

  HarnessOptions options(const std::string& base) {
    HarnessOptions o;
    o.http = &curl;
    o.runtime = &runtime;
    o.resultBase = base;
    return o;
  }

  TempDir data;
  std::map<std::string, std::string> service;
  pollora::engine::Runtime runtime;
  backends::curl::CurlHttp curl{{/*connectMs=*/2000, /*totalMs=*/10000, /*lowSpeedBytes=*/100,
                                 /*lowSpeedSeconds=*/5, /*maxRedirects=*/5,
                                 /*maxBodyBytes=*/32 << 20},
                                runtime};
  ResultServer server;
};

TEST_F(ServiceTest, AllSixSucceed) {
  ASSERT_TRUE(server.start(0, data.path()));
  AppHarness h(options(server.baseUrl()));
  h.startAndLoad();
  settle(h);
  for (const auto& [name, text] : service) EXPECT_EQ(readText(h.documents() / name), text) << name;
  EXPECT_EQ(h.context().lists.draw_history_type2->size(), 2u);
  EXPECT_EQ(h.context().lists.hitnumbers->size(), 10u);
  EXPECT_EQ(displayText(h.context().lists.hotnumber1->at(0), "numbers"), "21");
  EXPECT_EQ(server.requests().size(), 6u);
  for (const auto& line : h.platform.console.lines) EXPECT_NE(line, "Network error!");
}

TEST_F(ServiceTest, ServiceDownKeepsTheStoredData) {
  const RefusingPort refusing;
  AppHarness h(options("http://127.0.0.1:" + std::to_string(refusing.port())));
  h.startAndLoad();
  settle(h);
  EXPECT_EQ(std::count(h.platform.console.lines.begin(), h.platform.console.lines.end(),
                       "Network error!"),
            6);
  for (const auto& [name, text] : defaultSeeds())
    EXPECT_EQ(readText(h.documents() / name), text) << name;
  EXPECT_EQ(h.context().lists.hitnumbers->size(), 0u);
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4000");
}

// The body decides, not the status: a list under an error status is a list.
TEST_F(ServiceTest, BadAnswersKeepTheFileByteForByte) {
  ASSERT_TRUE(server.start(0, data.path()));
  server.setOverride("/drawvane/toto_draw_list.php", 200, R"({"draws":[]})");
  server.setOverride("/drawvane/4d_draw_list.php", 500, service["draw_history_type1.json"]);
  server.setOverride("/drawvane/hotnumber.php", 500, "Internal Server Error");
  AppHarness h(options(server.baseUrl()));
  h.startAndLoad();
  settle(h);
  EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"),
            defaultSeeds()["draw_history_type2.json"]);
  EXPECT_EQ(readText(h.documents() / "hotnumber1.json"), defaultSeeds()["hotnumber1.json"]);
  EXPECT_EQ(readText(h.documents() / "draw_history_type1.json"),
            service["draw_history_type1.json"]);
  EXPECT_EQ(h.context().lists.draw_history_type1->size(), 2u);
  EXPECT_EQ(std::count(h.platform.console.lines.begin(), h.platform.console.lines.end(),
                       "Network error!"),
            2);
  // The others went through.
  EXPECT_EQ(readText(h.documents() / "draw_history_type3.json"),
            service["draw_history_type3.json"]);
}

TEST_F(ServiceTest, AnAnswerAfterTheLatestResultsOpened) {
  ASSERT_TRUE(server.start(0, data.path()));
  server.hold("/drawvane/toto_draw_list.php");
  AppHarness h(options(server.baseUrl()));
  h.startAndLoad();
  ASSERT_EQ(h.app->composer().currentName(), "scr_home");
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4000");
  server.release("/drawvane/toto_draw_list.php");
  settle(h);
  EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"),
            service["draw_history_type2.json"]);
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:4000");
  h.open("scr_home");
  h.wait(20);
  EXPECT_EQ(h.text("toto_draw_no")->text(), "Draw Number:5001");
}

// Lists nested too deep for a reader, and numbers too big for 64 bits, as a stored file and as
// an answer of the service: a deep one is no list (the stored one leaves its table empty and its
// file as it is, the answer is a failed download), a big number is the text it is written as.
struct OddList {
  const char* what;
  std::string text;
  bool isList;
  const char* drawShown;  // the latest TOTO draw number as the latest results show it
};

// A TOTO list of one draw whose `x` holds `value` as it is written.
std::string totoListWith(const std::string& value, const std::string& drawNo = "5001") {
  std::string record = totoDraw(0, {1, 2, 3, 4, 5, 6, 7}).dump();
  record.replace(record.find("\"draw_no\":0"), 11, "\"draw_no\":" + drawNo);
  record.insert(1, "\"x\":" + value + ",");
  return "[" + record + "]";
}

// `levels` arrays in all, the list and its record among them, around a 1.
std::string nestedList(size_t levels) {
  return totoListWith(std::string(levels - 2, '[') + "1" + std::string(levels - 2, ']'));
}

class OddLists : public ServiceTest, public ::testing::WithParamInterface<OddList> {};

TEST_P(OddLists, StoredAndDownloaded) {
  const OddList& c = GetParam();
  {
    // Stored, with no service to replace it.
    const RefusingPort refusing;
    AppHarness h(options("http://127.0.0.1:" + std::to_string(refusing.port())));
    writeText(h.documents() / "draw_history_type2.json", c.text);
    h.startAndLoad();
    settle(h);
    EXPECT_EQ(h.context().lists.draw_history_type2->size(), c.isList ? 1u : 0u);
    EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"), c.text);
    if (c.isList) {
      EXPECT_EQ(h.text("toto_draw_no")->text(), std::string("Draw Number:") + c.drawShown);
    }
  }
  {
    // Downloaded over the stored seed.
    ASSERT_TRUE(server.start(0, data.path()));
    server.setOverride("/drawvane/toto_draw_list.php", 200, c.text);
    AppHarness h(options(server.baseUrl()));
    h.startAndLoad();
    settle(h);
    const auto& lines = h.platform.console.lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Network error!"), c.isList ? 0 : 1);
    EXPECT_EQ(readText(h.documents() / "draw_history_type2.json"),
              c.isList ? c.text : defaultSeeds()["draw_history_type2.json"]);
    h.open("scr_home");
    h.wait(20);
    EXPECT_EQ(h.text("toto_draw_no")->text(),
              std::string("Draw Number:") + (c.isList ? c.drawShown : "4000"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    DeepAndBigNumbers, OddLists,
    ::testing::Values(
        OddList{"levels1023", nestedList(1023), true, "5001"},
        OddList{"levels1024", nestedList(1024), false, ""},
        OddList{"levels100000", nestedList(100000), false, ""},
        OddList{"levels1000000", nestedList(1000000), false, ""},
        OddList{"thirtyDigits", totoListWith("123456789012345678901234567890"), true, "5001"},
        OddList{"overflowingDouble", totoListWith("1E400"), true, "5001"},
        OddList{"drawNumber2To64", totoListWith("0", "18446744073709551616"), true,
                "18446744073709551616"},
        OddList{"nullAfterADraw", totoListWith("1").insert(totoListWith("1").size() - 1, ",null"),
                true, "5001"},
        OddList{"oddElementsBeforeADraw", "[null,7,\"x\",[{}]," + totoListWith("1").substr(1), true,
                "5001"}),
    [](const ::testing::TestParamInfo<OddList>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pollora::testing
