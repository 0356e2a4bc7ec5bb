#include "backends/curl/curl_http.h"

#include <curl/curl.h>

#include <mutex>

namespace backends::curl {

using pollora::engine::platform::HttpResponse;

namespace {
std::mutex globalMutex;
int globalUsers = 0;
}  // namespace

struct CurlHttp::Transfer {
  CURL* easy = nullptr;
  std::string url;
  std::string body;
  int64_t maxBody = 0;
  bool tooLarge = false;
  std::function<void(HttpResponse)> done;

  static size_t append(char* data, size_t size, size_t count, void* out) {
    auto* t = static_cast<Transfer*>(out);
    const size_t n = size * count;
    // An endless or huge answer is cut off here, before it can take the memory: a short
    // count fails the transfer.
    if (static_cast<int64_t>(t->body.size() + n) > t->maxBody) {
      t->tooLarge = true;
      std::string().swap(t->body);
      return 0;
    }
    t->body.append(data, n);
    return n;
  }
};

CurlHttp::CurlHttp(HttpLimits limits, pollora::engine::Runtime& runtime)
    : limits_(limits), runtime_(runtime) {
  {
    // curl's global state is set up once for all clients and torn down after the last.
    std::lock_guard lock(globalMutex);
    if (globalUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  for (auto& [easy, t] : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  transfers_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  std::lock_guard lock(globalMutex);
  if (--globalUsers == 0) curl_global_cleanup();
}

void CurlHttp::get(const std::string& url, std::function<void(HttpResponse)> done) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->done = std::move(done);
  t->maxBody = limits_.maxBodyBytes;
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  if (!e || !multi_) {
    if (e) curl_easy_cleanup(e);
    HttpResponse r;
    r.url = url;
    r.isError = true;
    deliver(std::move(t->done), std::move(r));
    return;
  }
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::append);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // One thread, no signals: name resolution must not interrupt the event loop.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Every encoding this curl can decode; the body handed on is the decoded one.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.totalMs);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  // A declared length over the cap fails before the body comes; the write callback holds the
  // cap for chunked and compressed answers.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
  transfers_.emplace(e, std::move(t));
}

void CurlHttp::deliver(std::function<void(HttpResponse)> done, HttpResponse r) {
  if (!done) return;
  ++*undelivered_;
  runtime_.post([done = std::move(done), r = std::move(r), counter = undelivered_]() mutable {
    --*counter;
    done(std::move(r));
  });
}

void CurlHttp::poll() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(msg->easy_handle);
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    HttpResponse r;
    r.url = t->url;
    r.isError = msg->data.result != CURLE_OK || t->tooLarge;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // A transfer that broke off leaves no usable body.
    if (!r.isError) r.body = std::move(t->body);
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    deliver(std::move(t->done), std::move(r));
  }
}

void CurlHttp::wait(int ms) {
  if (!transfers_.empty()) {
    int events = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &events);
  }
  poll();
}

}  // namespace backends::curl
