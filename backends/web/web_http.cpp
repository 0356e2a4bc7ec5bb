#include "backends/web/web_http.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

namespace backends::web {

using engine::platform::HttpResponse;

struct WebHttp::Request {
  WebHttp* owner;
  std::string url;
  std::function<void(HttpResponse)> done;
  bool finished = false;
};

namespace {

constexpr size_t kBodyPadding = 64;

// emscripten_fetch_close() does not stop the browser's transfer: a body over the cap is
// stopped here, so nothing more of it is read or copied into the heap.
// clang-format off
EM_JS(void, pollora_abort_fetch, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});
// Whether `url`, read as the page reads it, is on the page's own origin or on that of `base`.
EM_JS(int, pollora_fetch_allowed, (const char* url, const char* base), {
  try {
    var origin = new URL(UTF8ToString(url), location.href).origin;
    if (origin === location.origin) return 1;
    var fixed = UTF8ToString(base);
    return fixed !== "" && origin === new URL(fixed, location.href).origin ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

WebHttp::Request* requestOf(emscripten_fetch_t* f) {
  return static_cast<WebHttp::Request*>(f->userData);
}

void onSuccess(emscripten_fetch_t* f) {
  WebHttp::Request* r = requestOf(f);
  HttpResponse response;
  response.url = r->url;
  response.status = f->status;
  response.isError = false;
  // Room for a parser's padding after the body, so that it is taken as it is, without a copy.
  response.body.reserve(static_cast<size_t>(f->numBytes) + kBodyPadding);
  response.body.assign(f->data, static_cast<size_t>(f->numBytes));
  emscripten_fetch_close(f);
  r->owner->finish(*r, std::move(response));
  delete r;
}

void onError(emscripten_fetch_t* f) {
  WebHttp::Request* r = requestOf(f);
  if (!r) return;
  f->userData = nullptr;
  HttpResponse response;
  response.url = r->url;
  // An answer that came with an error status is an answer; no status means the transfer failed.
  response.status = f->status == static_cast<unsigned short>(-1) ? 0 : f->status;
  response.isError = response.status == 0;
  emscripten_fetch_close(f);
  r->owner->finish(*r, std::move(response));
  delete r;
}

}  // namespace

WebHttp::WebHttp(FetchLimits limits, engine::Runtime& runtime)
    : limits_(limits), runtime_(runtime) {}

WebHttp::~WebHttp() = default;

void WebHttp::get(const std::string& url, std::function<void(HttpResponse)> done) {
  auto* r = new Request{this, url, std::move(done)};
  if (!pollora_fetch_allowed(url.c_str(), limits_.allowedBase.c_str())) {
    // Another origin is never asked: the download fails as a lost network does.
    ++inFlight_;
    HttpResponse response;
    response.url = url;
    response.isError = true;
    finish(*r, std::move(response));
    delete r;
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = limits_.timeoutMs;
  attr.userData = r;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = [](emscripten_fetch_t* f) {
    WebHttp::Request* r = requestOf(f);
    if (!r) return;
    const uint64_t cap = r->owner->limits().maxBodyBytes;
    if (f->totalBytes <= cap && f->dataOffset + f->numBytes <= cap) return;
    pollora_abort_fetch(f->id);
    f->userData = nullptr;
    HttpResponse response;
    response.url = r->url;
    response.isError = true;
    emscripten_fetch_close(f);
    r->owner->finish(*r, std::move(response));
    delete r;
  };
  ++inFlight_;
  emscripten_fetch(&attr, url.c_str());
}

void WebHttp::finish(Request& r, HttpResponse response) {
  if (r.finished) return;
  r.finished = true;
  // The count falls when the answer is handled, as a native download's does.
  auto deliver = [this, done = std::move(r.done), response = std::move(response)]() mutable {
    --inFlight_;
    if (done) done(std::move(response));
  };
  if (hold_)
    held_.push_back(std::move(deliver));
  else
    runtime_.post(std::move(deliver));
}

void WebHttp::holdAnswers(bool hold) {
  hold_ = hold;
  if (hold) return;
  std::vector<std::function<void()>> ready;
  ready.swap(held_);
  for (auto& deliver : ready) runtime_.post(std::move(deliver));
}

}  // namespace backends::web
