#include "backends/headless/recording_services.h"

namespace backends::headless {

void RecordingHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
  requests.push_back(url);
  if (inner_) {
    inner_->get(url, std::move(done));
    return;
  }
  pending_.emplace_back(url, std::move(done));
}

bool RecordingHttp::respond(const std::string& url, HttpResponse response) {
  if (!runtime_) return false;
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!url.empty() && it->first != url) continue;
    auto done = std::move(it->second);
    response.url = it->first;
    pending_.erase(it);
    // Completions arrive as events, never inside the caller's own code.
    runtime_->post([done = std::move(done), response = std::move(response)] { done(response); });
    return true;
  }
  return false;
}

void RecordingHttp::failAll() {
  while (runtime_ && !pending_.empty()) {
    HttpResponse r;
    r.isError = true;
    respond("", r);
  }
}

bool RecordingAlerts::answer(int n) {
  for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
    if (!it->open) continue;
    if (n < 1 || n > static_cast<int>(it->buttons.size())) return false;
    it->open = false;
    it->answer = n;
    if (it->onAnswer) {
      auto fn = it->onAnswer;
      fn(n);
    }
    return true;
  }
  return false;
}

bool RecordingAlerts::anyOpen() const {
  for (const auto& a : alerts)
    if (a.open) return true;
  return false;
}

}  // namespace backends::headless
