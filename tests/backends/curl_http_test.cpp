#include "backends/curl/curl_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "loopback_port.h"

namespace {

using backends::curl::CurlHttp;
using backends::curl::HttpLimits;
using pollora::engine::platform::HttpResponse;
using Clock = std::chrono::steady_clock;

// Short limits, so a broken limit shows in a second or two; the body cap is 1 MiB.
constexpr HttpLimits kLimits{/*connectMs=*/1000,      /*totalMs=*/4000,
                             /*lowSpeedBytes=*/100,
                             /*lowSpeedSeconds=*/2,   /*maxRedirects=*/5,
                             /*maxBodyBytes=*/1 << 20};

// A loopback server whose /slow answer waits until the test lets it go.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        userAgentSent_ = req.has_header("User-Agent");
      }
      res.set_content("[{\"draw_no\":1}]", "application/json");
    });
    server_.Get("/encoding", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Accept-Encoding"), "text/plain");
    });
    // /hop/N redirects to /hop/N-1, and /hop/0 to /ok.
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      res.set_redirect(n == 0 ? "/ok" : "/hop/" + std::to_string(n - 1), 301);
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname", 302);
    });
    server_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/x", 302);
    });
    // Exactly `bytes` long with its length declared, or chunked without end.
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'y');
        return !stopping_ && sink.write(chunk.data(), chunk.size());
      });
    });
    // A byte every 200 ms: under the low-speed limit for good.
    server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return !stopping_ && sink.write("z", 1);
      });
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() before the accept loop runs would be lost.
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    stopping_ = true;
    release();
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::optional<bool> userAgentSent() {
    std::lock_guard lock(mutex_);
    return userAgentSent_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
  std::atomic<bool> stopping_ = false;
  std::optional<bool> userAgentSent_;
};

using pollora::testing::RefusingPort;

// A port on loopback that takes connections and never says a word. With `fillBacklog`, its
// accept queue is full, so a new connection never gets past its SYN.
class SilentPort {
 public:
  explicit SilentPort(bool fillBacklog = false) {
    sockaddr_in a;
    fd_ = pollora::testing::bindLoopback(a);
    listen(fd_, fillBacklog ? 0 : 16);
    port_ = ntohs(a.sin_port);
    // A backlog of 0 still queues one connection: take that place.
    for (int i = 0; fillBacklog && i < 2; ++i) {
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(c);
    }
  }
  ~SilentPort() {
    for (int c : fillers_) close(c);
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

class Http : public ::testing::Test {
 protected:
  // Polls the network and runs the events until `done` holds, or gives up after many rounds.
  template <class Pred>
  bool until(Pred done) {
    for (int i = 0; i < 4000 && !done(); ++i) {
      http.wait(5);
      runtime.pump();
    }
    return done();
  }
  // One GET to its end; `seconds` gets how long it took.
  HttpResponse fetch(const std::string& url, double* seconds = nullptr) {
    std::optional<HttpResponse> got;
    const auto start = Clock::now();
    http.get(url, [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(until([&] { return got.has_value(); })) << url;
    if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return got.value_or(HttpResponse{});
  }
  // The server outlives the client, whose open connections it would otherwise wait out.
  LoopbackServer server;
  pollora::engine::Runtime runtime;
  CurlHttp http{kLimits, runtime};
};

TEST_F(Http, DeliversStatusAndBodyAsAnEvent) {
  std::optional<HttpResponse> got;
  http.get(server.url("/ok?"), [&](const HttpResponse& r) { got = r; });
  EXPECT_EQ(http.inFlight(), 1u);
  // The answer is posted to the runtime, not handed over inside poll().
  for (int i = 0; i < 2000 && !runtime.busy(); ++i) http.wait(5);
  ASSERT_TRUE(runtime.busy());
  EXPECT_FALSE(got.has_value());
  EXPECT_EQ(http.inFlight(), 1u);
  runtime.pump();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(http.inFlight(), 0u);
  EXPECT_FALSE(got->isError);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "[{\"draw_no\":1}]");
  EXPECT_EQ(got->url, server.url("/ok?"));
  EXPECT_EQ(server.userAgentSent(), false);  // no headers of the app's own
}

TEST_F(Http, AnHttpErrorStatusIsNoTransportError) {
  std::optional<HttpResponse> got;
  http.get(server.url("/missing"), [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(until([&] { return got.has_value(); }));
  EXPECT_FALSE(got->isError);
  EXPECT_EQ(got->status, 404);
  EXPECT_EQ(got->body, "nope");
}

TEST_F(Http, ARefusedConnectionIsATransportError) {
  RefusingPort refusing;
  std::optional<HttpResponse> got;
  http.get("http://127.0.0.1:" + std::to_string(refusing.port()) + "/x",
           [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(until([&] { return got.has_value(); }));
  EXPECT_TRUE(got->isError);
  EXPECT_EQ(got->status, 0);
  EXPECT_EQ(got->body, "");
}

TEST_F(Http, ASlowAnswerCompletesLaterWhileFramesGoOn) {
  std::optional<HttpResponse> slow, fast;
  http.get(server.url("/slow"), [&](const HttpResponse& r) { slow = r; });
  http.get(server.url("/ok"), [&](const HttpResponse& r) { fast = r; });
  int frames = 0;
  pollora::engine::Lifetime owner;
  runtime.onFrame([&](double, double) { ++frames; }, owner.watch());
  // Frames run while the server holds its answer; the other request is not held up.
  ASSERT_TRUE(until([&] { return server.entered() && fast.has_value(); }));
  for (int i = 0; i < 30; ++i) {
    http.poll();
    runtime.advance(pollora::engine::Runtime::kFrameMs);
  }
  EXPECT_GE(frames, 30);
  EXPECT_FALSE(slow.has_value());
  EXPECT_EQ(http.inFlight(), 1u);
  server.release();
  ASSERT_TRUE(until([&] { return slow.has_value(); }));
  EXPECT_FALSE(slow->isError);
  EXPECT_EQ(slow->body, "late");
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, AsksForACompressedAnswer) {
  const HttpResponse r = fetch(server.url("/encoding"));
  EXPECT_FALSE(r.isError);
  EXPECT_NE(r.body.find("gzip"), std::string::npos) << r.body;
}

TEST_F(Http, FollowsUpToFiveRedirects) {
  const HttpResponse five = fetch(server.url("/hop/4"));
  EXPECT_FALSE(five.isError);
  EXPECT_EQ(five.status, 200);
  EXPECT_EQ(five.body, "[{\"draw_no\":1}]");
  const HttpResponse six = fetch(server.url("/hop/5"));
  EXPECT_TRUE(six.isError);
  EXPECT_EQ(six.body, "");
}

TEST_F(Http, RedirectsLeadOnlyToHttpAndHttps) {
  for (const char* path : {"/to-file", "/to-ftp"}) {
    const HttpResponse r = fetch(server.url(path));
    EXPECT_TRUE(r.isError) << path;
    EXPECT_EQ(r.body, "") << path;
  }
  EXPECT_TRUE(fetch("file:///etc/hostname").isError);
}

TEST_F(Http, ABodyOverTheCapFails) {
  const auto cap = std::to_string(kLimits.maxBodyBytes);
  const HttpResponse atCap = fetch(server.url("/sized/" + cap));
  EXPECT_FALSE(atCap.isError);
  EXPECT_EQ(atCap.body.size(), static_cast<size_t>(kLimits.maxBodyBytes));
  // Declared too long, and chunked without end: both stop at the cap.
  for (const std::string& path :
       {"/sized/" + std::to_string(kLimits.maxBodyBytes + 1), std::string("/endless")}) {
    const HttpResponse r = fetch(server.url(path));
    EXPECT_TRUE(r.isError) << path;
    EXPECT_EQ(r.body, "") << path;
  }
}

// The three time limits, each on its own and with time to spare before the next one.
TEST_F(Http, AStalledTransferFailsAfterTheLowSpeedTime) {
  double seconds = 0;
  const HttpResponse r = fetch(server.url("/drip"), &seconds);
  EXPECT_TRUE(r.isError);
  EXPECT_EQ(r.body, "");
  EXPECT_GE(seconds, kLimits.lowSpeedSeconds * 0.9);
  EXPECT_LT(seconds, kLimits.totalMs / 1000.0);
  RecordProperty("stall_seconds", std::to_string(seconds));
}

TEST_F(Http, AServiceThatNeverAnswersFailsAtTheTotalLimit) {
  SilentPort silent;
  // The low-speed watch would end it first; here only the total limit stands.
  CurlHttp patient({kLimits.connectMs, 1500, 0, 0, 5, kLimits.maxBodyBytes}, runtime);
  std::optional<HttpResponse> got;
  const auto start = Clock::now();
  patient.get(silent.url(), [&](const HttpResponse& r) { got = r; });
  for (int i = 0; i < 4000 && !got; ++i) {
    patient.wait(5);
    runtime.pump();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->isError);
  EXPECT_GE(seconds, 1.5 * 0.9);
  EXPECT_LT(seconds, 5.0);
  RecordProperty("total_seconds", std::to_string(seconds));
}

TEST_F(Http, AConnectionThatNeverOpensFailsAtTheConnectLimit) {
  SilentPort full(/*fillBacklog=*/true);
  double seconds = 0;
  const HttpResponse r = fetch(full.url(), &seconds);
  EXPECT_TRUE(r.isError);
  EXPECT_GE(seconds, kLimits.connectMs / 1000.0 * 0.9);
  EXPECT_LT(seconds, kLimits.totalMs / 1000.0);
  RecordProperty("connect_seconds", std::to_string(seconds));
}

}  // namespace
