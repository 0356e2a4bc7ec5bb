#include "backends/curl/curl_http.h"

#include <curl/curl.h>

#include <mutex>

namespace backends::curl {

using engine::platform::HttpResponse;

namespace {
std::mutex globalMutex;
int globalUsers = 0;

size_t append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}
}  // namespace

struct CurlHttp::Transfer {
  CURL* easy = nullptr;
  std::string url;
  std::string body;
  std::function<void(const HttpResponse&)> done;
};

CurlHttp::CurlHttp() {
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

void CurlHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->done = std::move(done);
  t->easy = curl_easy_init();
  curl_easy_setopt(t->easy, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, &t->body);
  // One thread, no signals: name resolution must not interrupt the event loop.
  curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.emplace(t->easy, std::move(t));
}

void CurlHttp::poll() {
  auto* multi = static_cast<CURLM*>(multi_);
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
    r.isError = msg->data.result != CURLE_OK;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // A transfer that broke off leaves no usable body.
    if (!r.isError) r.body = std::move(t->body);
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    if (!t->done) continue;
    if (runtime_) {
      ++*undelivered_;
      runtime_->post([done = std::move(t->done), r = std::move(r), counter = undelivered_] {
        --*counter;
        done(r);
      });
    } else {
      t->done(r);
    }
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
