#pragma once
#include <memory>

namespace pollora::engine {

// What a timer, transition or listener holds of its owner: it runs only while the owner lives.
using Watch = std::weak_ptr<const void>;

// Embedded in every owner (display objects, scenes, the app). When it goes, everything scheduled
// against it is cancelled, so nothing ever runs against a removed screen.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  Watch watch() const { return token_; }
  // Cancels everything scheduled against this owner now, although the owner lives on a while
  // (a left scene waits to be freed until the event that left it has returned).
  void end() { token_.reset(); }

 private:
  std::shared_ptr<const void> token_;
};

inline bool alive(const Watch& w) {
  return !w.expired();
}

}  // namespace pollora::engine
