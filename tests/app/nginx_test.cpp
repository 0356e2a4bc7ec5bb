// The downloads against a real web server: nginx on loopback, compressing, redirecting,
// chunking, stalling and answering 404, through the real HTTP client.
#include <chrono>

#include "app_harness.h"
#include "backends/curl/curl_http.h"
#include "nginx_server.h"

namespace pollora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Short limits, so the stall is seen in seconds; the body cap is the app's own.
constexpr backends::curl::HttpLimits kLimits{
    /*connectMs=*/2000,    /*totalMs=*/20000,
    /*lowSpeedBytes=*/100, /*lowSpeedSeconds=*/2,
    /*maxRedirects=*/5,    /*maxBodyBytes=*/32 << 20};

class Nginx : public ::testing::Test {
 protected:
  void SetUp() override {
    // Long enough for gzip to work over many chunks; spacing and key order as a service
    // might send them, and text that is not ASCII.
    nlohmann::json fourD = nlohmann::json::array(), toto = nlohmann::json::array(),
                   sweep = nlohmann::json::array();
    for (int i = 0; i < 1500; ++i) {
      fourD.push_back(fourDDraw(std::to_string(9000 - i), "0123", "4567", "8901"));
      toto.push_back(totoDraw(8000 - i, {1, "2", 3, 4, 5, 6, 7}));
      auto s = sweepDraw(std::to_string(7000 - i));
      s["draw_date"] = "星期三, 2 Dec 2026";
      sweep.push_back(s);
    }
    answers = {
        {"draw_history_type1.json", fourD.dump()},
        {"draw_history_type2.json", toto.dump(2)},
        {"draw_history_type3.json", sweep.dump(-1, ' ', /*ensure_ascii=*/false)},
        {"hitnumbers.json", stats(11).dump(1, '\t')},
        {"hotnumber1.json", stats(21).dump()},
        {"coldnumber1.json", stats(31).dump() + "\n"},
    };
    for (const auto& [name, text] : answers) writeText(data.path() / name, text);
  }

  // Moves the client and the virtual clock on until every request is answered and handled;
  // the wall-clock seconds it took.
  double settle(AppHarness& h) {
    const auto start = Clock::now();
    while (h.platform.http.inFlight() > 0 && Clock::now() - start < std::chrono::seconds(60)) {
      curl.wait(10);
      h.wait(17);
    }
    EXPECT_EQ(h.platform.http.inFlight(), 0u);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  std::unique_ptr<AppHarness> startApp() {
    HarnessOptions o;
    o.http = &curl;
    o.runtime = &runtime;
    o.resultBase = server.baseUrl();
    auto h = std::make_unique<AppHarness>(o);
    h->startAndLoad();
    return h;
  }

  static long networkErrors(AppHarness& h) {
    const auto& lines = h.platform.console.lines;
    return std::count(lines.begin(), lines.end(), "Network error!");
  }

  // Every file as seeded and every table as read from it.
  static void expectNothingLost(AppHarness& h) {
    for (const auto& [name, text] : defaultSeeds())
      EXPECT_EQ(readText(h.documents() / name), text) << name;
    EXPECT_EQ(displayText(h.context().lists.draw_history_type1->at(0), "draw_no"), "5100");
    EXPECT_EQ(h.context().lists.draw_history_type2->size(), 1u);
    EXPECT_EQ(h.context().lists.hitnumbers->size(), 0u);
    EXPECT_EQ(displayText(h.context().lists.hotnumber1->at(0), "numbers"), "1");
  }

  TempDir data;
  std::map<std::string, std::string> answers;
  pollora::engine::Runtime runtime;
  backends::curl::CurlHttp curl{kLimits, runtime};
  NginxServer server;
};

TEST_F(Nginx, CompressedMovedAndChunkedAnswersAreStoredAsTheFilesHoldThem) {
  ASSERT_TRUE(server.start("results.conf", data.path())) << server.file("error.log");
  auto h = startApp();
  settle(*h);
  for (const auto& [name, text] : answers)
    EXPECT_TRUE(readText(h->documents() / name) == text) << name;
  EXPECT_EQ(networkErrors(*h), 0);
  EXPECT_EQ(h->context().lists.draw_history_type1->size(), 1500u);
  EXPECT_EQ(h->context().lists.draw_history_type2->size(), 1500u);
  EXPECT_EQ(displayText(h->context().lists.draw_history_type3->at(0), "draw_date"),
            "星期三, 2 Dec 2026");

  // What nginx sent: gzip where it was on, the 301, and the one chunked answer.
  server.stop();
  const std::string log = server.file("access.log");
  auto line = [&log](const std::string& start) {
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);)
      if (l.starts_with(start)) return l;
    return std::string();
  };
  for (const char* uri : {"/drawvane/4d_draw_list.php 200", "/moved/toto_draw_list.json 200",
                          "/drawvane/toto_statics.php 200", "/drawvane/hotnumber.php 200",
                          "/drawvane/coldnumber.php 200"}) {
    const std::string l = line(uri);
    EXPECT_NE(l, "") << uri << "\n" << log;
    EXPECT_EQ(l.find("gzip=-"), std::string::npos) << "not compressed: " << l;
  }
  EXPECT_NE(line("/drawvane/toto_draw_list.php 301"), "") << log;
  EXPECT_EQ(line("/drawvane/sweep_draw_list.php 200"),
            "/drawvane/sweep_draw_list.php 200 gzip=- te=chunked")
      << log;
}

TEST_F(Nginx, AStallingServiceIsANetworkErrorWithinTheLimits) {
  ASSERT_TRUE(server.start("stall.conf", data.path())) << server.file("error.log");
  auto h = startApp();
  const double seconds = settle(*h);
  EXPECT_EQ(networkErrors(*h), 6);
  // All six stall at once, so they end together: after the low-speed time, well before the
  // total limit.
  EXPECT_GE(seconds, kLimits.lowSpeedSeconds * 0.5);
  EXPECT_LT(seconds, kLimits.totalMs / 1000.0);
  RecordProperty("stall_seconds", std::to_string(seconds));
  expectNothingLost(*h);
}

TEST_F(Nginx, AServiceAnswering404IsANetworkError) {
  ASSERT_TRUE(server.start("missing.conf", data.path())) << server.file("error.log");
  auto h = startApp();
  settle(*h);
  EXPECT_EQ(networkErrors(*h), 6);
  expectNothingLost(*h);
}

}  // namespace
}  // namespace pollora::testing
