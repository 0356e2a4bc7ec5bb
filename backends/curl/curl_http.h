#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/services.h"
#include "engine/runtime.h"

namespace backends::curl {

// Asynchronous GET on libcurl's multi interface, on the event thread: poll() moves every
// transfer on without blocking and posts each completion to the runtime as an event. Requests
// carry no headers of the app's own and keep curl's defaults (TLS verified, no time limit).
class CurlHttp : public engine::platform::Http {
 public:
  CurlHttp();
  explicit CurlHttp(engine::Runtime& runtime) : CurlHttp() { attach(runtime); }
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  // Completions are posted here; the app creates its runtime after its services.
  void attach(engine::Runtime& runtime) { runtime_ = &runtime; }

  void get(const std::string& url,
           std::function<void(const engine::platform::HttpResponse&)> done) override;
  // Transfers under way plus completions posted but not yet handled.
  size_t inFlight() const override { return transfers_.size() + *undelivered_; }

  // Moves the transfers on and posts the finished ones. Never blocks.
  void poll();
  // Waits at most `ms` for network activity, then polls.
  void wait(int ms);

 private:
  struct Transfer;
  void* multi_ = nullptr;
  engine::Runtime* runtime_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  // Shared with the posted completions, which may run after this client is gone.
  std::shared_ptr<size_t> undelivered_ = std::make_shared<size_t>(0);
};

}  // namespace backends::curl
