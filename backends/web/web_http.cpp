#include "backends/web/web_http.h"

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace backends::web {

using pollora::engine::platform::HeldBody;
using pollora::engine::platform::HttpResponse;

struct WebHttp::Request {
  WebHttp* owner;
  std::string url;
  std::function<void(HttpResponse)> done;
  unsigned id = 0;  // what the page holds its body under
  bool finished = false;
};

namespace {

// The page fetches; a body stays a JS buffer until the app takes it (PageBody::moveInto), so
// that six long lists that come at once are not all copied into the heap at once. Over the cap a
// transfer is stopped as it goes. Status -1: over the cap; 0: no answer.
// clang-format off
EM_JS(void, pollora_fetch_start, (void* request, unsigned id, const char* address,
                                  double timeoutMs, double cap), {
  var bodies = Module.polloraBodies || (Module.polloraBodies = {});
  var xhr = new XMLHttpRequest();
  var settled = false;
  function settle(status, body) {
    if (settled) return;
    settled = true;
    if (body) bodies[id] = body;
    _pollora_fetch_done(request, status, body ? body.byteLength : 0);
  }
  xhr.open("GET", UTF8ToString(address));
  xhr.responseType = "arraybuffer";
  xhr.timeout = timeoutMs;
  xhr.onprogress = function(e) {
    if ((e.lengthComputable && e.total > cap) || e.loaded > cap) {
      settle(-1, null);
      xhr.abort();
    }
  };
  xhr.onload = function() {
    var ok = xhr.status >= 200 && xhr.status < 300;
    var body = ok && xhr.response ? xhr.response : null;
    if (body && body.byteLength > cap) settle(-1, null);
    else settle(xhr.status, ok ? (body || new ArrayBuffer(0)) : null);
  };
  xhr.onerror = xhr.ontimeout = xhr.onabort = function() { settle(0, null); };
  xhr.send();
});
// The body held under `id` into `to`, and let go.
EM_JS(void, pollora_take_body, (unsigned id, char* to), {
  var bodies = Module.polloraBodies;
  var body = bodies[id];
  delete bodies[id];
  HEAPU8.set(new Uint8Array(body), to);
});
// The body held under `id` let go untaken.
EM_JS(void, pollora_drop_body, (unsigned id), {
  if (Module.polloraBodies) delete Module.polloraBodies[id];
});
// Whether the body held under `id` has the bytes of the file at `path`. Both are outside the
// heap (the folder keeps a file as a typed array), so a long list is compared without a copy.
EM_JS(int, pollora_body_same_as_file, (unsigned id, const char* path), {
  var body = Module.polloraBodies && Module.polloraBodies[id];
  if (!body) return 0;
  var node;
  try {
    node = FS.lookupPath(UTF8ToString(path)).node;
  } catch (e) {
    return 0;
  }
  var size = body.byteLength;
  // A typed array of any kind (a file the app wrote is kept in the kind of view it was written
  // from), read as bytes.
  var contents = node.contents;
  if (!FS.isFile(node.mode) || !ArrayBuffer.isView(contents) || node.usedBytes !== size) return 0;
  var a = new Uint8Array(body);
  var b = new Uint8Array(contents.buffer, contents.byteOffset, size);
  var i = 0;
  // Four bytes a step where both are aligned for it: a 40 MB list in a few tens of ms.
  if (b.byteOffset % 4 === 0) {
    var words = size >> 2;
    var wa = new Int32Array(body, 0, words);
    var wb = new Int32Array(b.buffer, b.byteOffset, words);
    for (; i < words; ++i)
      if (wa[i] !== wb[i]) return 0;
    i = words << 2;
  }
  for (; i < size; ++i)
    if (a[i] !== b[i]) return 0;
  return 1;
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

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pollora_fetch_done(void* request, int status, double size) {
  auto* r = static_cast<WebHttp::Request*>(request);
  HttpResponse response;
  response.url = r->url;
  // An answer that came with an error status is an answer; no status means the transfer failed.
  response.status = status > 0 ? status : 0;
  response.isError = status <= 0;
  const bool body = status >= 200 && status < 300;
  r->owner->finish(*r, std::move(response), body ? static_cast<size_t>(size) : 0, body);
  delete r;
}

WebHttp::WebHttp(FetchLimits limits, pollora::engine::Runtime& runtime)
    : limits_(limits), runtime_(runtime) {}

WebHttp::~WebHttp() = default;

void WebHttp::get(const std::string& url, std::function<void(HttpResponse)> done) {
  static unsigned lastId = 0;
  auto* r = new Request{this, url, std::move(done), ++lastId};
  ++inFlight_;
  if (!pollora_fetch_allowed(url.c_str(), limits_.allowedBase.c_str())) {
    // Another origin is never asked: the download fails as a lost network does.
    HttpResponse response;
    response.url = url;
    response.isError = true;
    finish(*r, std::move(response), 0, false);
    delete r;
    return;
  }
  pollora_fetch_start(r, r->id, url.c_str(), static_cast<double>(limits_.timeoutMs),
                      static_cast<double>(limits_.maxBodyBytes));
}

namespace {

// A body the page holds until the app takes it.
class PageBody : public HeldBody {
 public:
  PageBody(unsigned id, size_t size) : id_(id), size_(size) {}
  ~PageBody() override {
    if (!taken_) pollora_drop_body(id_);
  }
  size_t size() const override { return size_; }
  bool sameAs(const std::filesystem::path& file) const override {
    return !taken_ && pollora_body_same_as_file(id_, file.c_str());
  }
  void moveInto(char* to) override {
    if (std::exchange(taken_, true)) return;
    pollora_take_body(id_, to);
  }

 private:
  unsigned id_;
  size_t size_;
  bool taken_ = false;
};

}  // namespace

void WebHttp::finish(Request& r, HttpResponse response, size_t bodyBytes, bool held) {
  if (r.finished) return;
  r.finished = true;
  // The count falls when the answer is handled, as a native download's does. A body stays with
  // the page until the app takes it: it can compare it with its file, or free the list it
  // replaces, first.
  if (held) response.held = std::make_shared<PageBody>(r.id, bodyBytes);
  ready_.push_back({held ? bodyBytes : 0,
                    [this, done = std::move(r.done), response = std::move(response)]() mutable {
                      --inFlight_;
                      if (done) done(std::move(response));
                    }});
  deliverNext();
}

void WebHttp::deliverNext() {
  if (hold_ || handing_ || ready_.empty()) return;
  handing_ = true;
  // The longest body waiting first: it goes into the heap while the heap has the most room in
  // one piece (the lists it replaces freed, none parsed in its place yet), the shorter ones then
  // fit where the lists they replace were.
  auto longest = std::max_element(ready_.begin(), ready_.end(), [](const Ready& a, const Ready& b) {
    return a.bodyBytes < b.bodyBytes;
  });
  auto deliver = std::move(longest->deliver);
  ready_.erase(longest);
  // The next answer comes once the worker has done all the work this one gave it, and what that
  // work gave it in turn (a list parsed once the one it replaces was freed): a job queued after
  // them gives back only when the jobs before it have run, and is queued again while more wait.
  runtime_.post([this, deliver = std::move(deliver), w = life_.watch()]() mutable {
    if (w.expired()) return;
    deliver();
    waitForWorker();
  });
}

void WebHttp::waitForWorker() {
  runtime_.background([this, w = life_.watch()] {
    return std::function<void()>([this, w] {
      if (w.expired()) return;
      if (runtime_.backgroundJobs() > 0) return waitForWorker();
      handing_ = false;
      deliverNext();
    });
  });
}

void WebHttp::holdAnswers(bool hold) {
  hold_ = hold;
  deliverNext();
}

}  // namespace backends::web
