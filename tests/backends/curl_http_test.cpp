#include "backends/curl/curl_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using backends::curl::CurlHttp;
using engine::platform::HttpResponse;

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
  std::optional<bool> userAgentSent_;
};

// A port on loopback that is bound but not listening: connections to it are refused.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class Http : public ::testing::Test {
 protected:
  // Polls the network and runs the events until `done` holds, or gives up after many rounds.
  template <class Pred>
  bool until(Pred done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      http.wait(5);
      runtime.pump();
    }
    return done();
  }
  // The server outlives the client, whose open connections it would otherwise wait out.
  LoopbackServer server;
  engine::Runtime runtime;
  CurlHttp http{runtime};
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
  engine::Lifetime owner;
  runtime.onFrame([&](double, double) { ++frames; }, owner.watch());
  // Frames run while the server holds its answer; the other request is not held up.
  ASSERT_TRUE(until([&] { return server.entered() && fast.has_value(); }));
  for (int i = 0; i < 30; ++i) {
    http.poll();
    runtime.advance(engine::Runtime::kFrameMs);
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

}  // namespace
