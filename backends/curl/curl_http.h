#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"

namespace backends::curl {

// How long and how much one request may take, as a phone's HTTP client bounds it. Breaking any
// of them fails the request as a transport error, so the app keeps its stored data.
struct HttpLimits {
  long connectMs;        // to set up the connection, TLS included
  long totalMs;          // for the whole request, redirects included
  long lowSpeedBytes;    // a transfer slower than this many bytes a second...
  long lowSpeedSeconds;  // ...for this long has stalled
  long maxRedirects;     // followed over http and https only
  int64_t maxBodyBytes;  // of the decoded body
};

// Asynchronous GET on libcurl's multi interface, on the event thread: poll() moves every
// transfer on without blocking and posts each completion to the runtime as an event. Requests
// carry no headers of the app's own beyond asking for a compressed answer, which arrives
// decoded; TLS is verified.
class CurlHttp : public pollora::engine::platform::Http {
 public:
  // Completions are posted to `runtime` as events.
  CurlHttp(HttpLimits limits, pollora::engine::Runtime& runtime);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void get(const std::string& url,
           std::function<void(pollora::engine::platform::HttpResponse)> done) override;
  // Transfers under way plus completions posted but not yet handled.
  size_t inFlight() const override { return transfers_.size() + *undelivered_; }

  // Moves the transfers on and posts the finished ones. Never blocks.
  void poll();
  // Waits at most `ms` for network activity, then polls.
  void wait(int ms);

 private:
  struct Transfer;
  void deliver(std::function<void(pollora::engine::platform::HttpResponse)> done,
               pollora::engine::platform::HttpResponse r);
  HttpLimits limits_;
  void* multi_ = nullptr;
  pollora::engine::Runtime& runtime_;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  // Shared with the posted completions, which may run after this client is gone.
  std::shared_ptr<size_t> undelivered_ = std::make_shared<size_t>(0);
};

}  // namespace backends::curl
