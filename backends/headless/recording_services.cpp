/*
 * Requests are noted before they go on to an inner service, so the record is there even if that
 * service answers at once. Without one, HTTP requests queue up until respond() or failAll() posts
 * their answers to the runtime, while alert answers and advert events call the app's stored
 * handler directly.
 */
#include "backends/headless/recording_services.h"

namespace backends::headless {

using pollora::engine::platform::HttpResponse;
using pollora::services::AdEvent;
using pollora::services::AdKind;
using pollora::services::AdPhase;

void RecordingHttp::get(const std::string& url, std::function<void(HttpResponse)> done) {
  requests.push_back(url);
  if (inner_) {
    inner_->get(url, std::move(done));
    return;
  }
  pending_.emplace_back(url, std::move(done));
}

bool RecordingHttp::respond(const std::string& url, HttpResponse response) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!url.empty() && it->first != url) continue;
    auto done = std::move(it->second);
    // An empty `url` matches the front entry, so the address really asked for is filled in here,
    // before the erase destroys it.
    response.url = it->first;
    pending_.erase(it);
    // Completions arrive as events, never inside the caller's own code.
    runtime_.post([done = std::move(done), response = std::move(response)]() mutable {
      done(std::move(response));
    });
    return true;
  }
  return false;
}

void RecordingHttp::failAll() {
  while (!pending_.empty()) {
    HttpResponse r;
    r.isError = true;
    respond("", r);
  }
}

void RecordingAlerts::show(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons,
                           std::function<void(int)> answer) {
  alerts.push_back({title, message, buttons, true, std::nullopt, std::move(answer)});
  if (!inner_) return;
  const size_t index = alerts.size() - 1;
  // Holds an index, not a reference, since a later alert can make the vector grow and move its
  // entries. Entries must keep their places while an inner alert is up.
  inner_->show(title, message, buttons, [this, index](int n) {
    Alert& a = alerts[index];
    if (!a.open) return;
    a.open = false;
    a.answer = n;
    if (a.onAnswer) {
      auto fn = a.onAnswer;
      fn(n);
    }
  });
}

bool RecordingAlerts::answer(int n) {
  for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
    if (!it->open) continue;
    // Only the newest open alert counts: with two buttons, 0 or 3 gives false and leaves it open,
    // and no older alert is tried.
    if (n < 1 || n > static_cast<int>(it->buttons.size())) return false;
    it->open = false;
    it->answer = n;
    if (it->onAnswer) {
      // Calls a copy, because the handler may show another alert and the growing vector would
      // destroy the function while it runs.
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

void RecordingAds::init(const std::string& appId, bool testMode,
                        std::function<void(const AdEvent&)> listener) {
  calls.push_back({"init", appId, std::nullopt, ""});
  this->testMode = testMode;
  listener_ = std::move(listener);
  if (inner_) inner_->init(appId, testMode, [this](const AdEvent& e) { emit(e); });
}

void RecordingAds::load(AdKind kind, const std::string& unitId) {
  calls.push_back({"load", "", kind, unitId});
  if (inner_) inner_->load(kind, unitId);
}

bool RecordingAds::isLoaded(AdKind kind) const {
  if (inner_) return inner_->isLoaded(kind);
  auto it = loaded.find(kind);
  return it != loaded.end() && it->second;
}

void RecordingAds::show(AdKind kind) {
  calls.push_back({"show", "", kind, ""});
  if (inner_) inner_->show(kind);
}

void RecordingAds::emit(const AdEvent& e) {
  // Set before the listener runs, so a handler that asks isLoaded() at once gets true when no
  // inner service exists.
  if (e.phase == AdPhase::Loaded) loaded[e.kind] = true;
  if (listener_) listener_(e);
}

}  // namespace backends::headless
