#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pollora/engine/lifetime.h"
#include "pollora/engine/platform/services.h"
#include "pollora/engine/runtime.h"

namespace backends::web {

// What a download may take in a browser. The page keeps a whole-transfer time limit and the
// body cap; connecting, redirects and compressed answers are the browser's business.
struct FetchLimits {
  unsigned long timeoutMs = 120000;
  size_t maxBodyBytes = 64u << 20;
  // The one origin besides the page's own that may be asked (the result service's base fixed at
  // build time); empty: the page's origin alone.
  std::string allowedBase;
};

// GET through the page's XMLHttpRequest: a relative address goes to the page's own origin; an
// address on any origin but the page's and the allowed base's fails without a request. The answer
// comes back as an event on the runtime, never inside get().
class WebHttp : public pollora::engine::platform::Http {
 public:
  WebHttp(FetchLimits limits, pollora::engine::Runtime& runtime);
  ~WebHttp() override;
  WebHttp(const WebHttp&) = delete;
  WebHttp& operator=(const WebHttp&) = delete;

  void get(const std::string& url,
           std::function<void(pollora::engine::platform::HttpResponse)> done) override;
  size_t inFlight() const override { return inFlight_; }
  const FetchLimits& limits() const { return limits_; }
  // While held, finished answers wait here instead of reaching the runtime: the driver lets
  // them through only at its `downloads`, as the native driver's network moves only there.
  // Letting go hands over what waited, in the order it came.
  void holdAnswers(bool hold);

  struct Request;
  // Queues the answer of a finished request for the runtime; `held`: its body of `bodyBytes` is
  // kept by the page until it is handed over.
  void finish(Request& r, pollora::engine::platform::HttpResponse response, size_t bodyBytes,
              bool held);

 private:
  FetchLimits limits_;
  pollora::engine::Runtime& runtime_;
  size_t inFlight_ = 0;
  // Hands over the next answer, one at a time.
  void deliverNext();
  // Hands the next answer over once the worker has no job left.
  void waitForWorker();

  bool hold_ = false;
  bool handing_ = false;  // an answer handed over whose work on the worker is not yet done
  struct Ready {
    size_t bodyBytes;
    std::function<void()> deliver;
  };
  std::deque<Ready> ready_;
  pollora::engine::Lifetime life_;
};

}  // namespace backends::web
