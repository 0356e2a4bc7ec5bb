/*
 * Runs bursts of short-lived image particles. burst() only queues a point; the next frame() turns
 * it into particles, places them all by age, and drops those that have expired, faded out or left
 * the bounds. draw() paints what frame() last computed. Particles live in the parent's space, so
 * moving the emitter for a new burst leaves earlier ones on their paths.
 */
#include "pollora/engine/widgets/emitter.h"

#include <algorithm>
#include <cmath>

namespace pollora::engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

Emitter::Emitter(Runtime& runtime, Box area, std::function<double()> random, ParticleType particle)
    : type(std::move(particle)), bounds(area), runtime_(runtime), random_(std::move(random)) {
  runtime_.onUpdate([this](double now, double) { return frame(now); }, watch());
}

// The generator is captured by reference, so it must outlive the emitter.
Emitter::Emitter(Runtime& runtime, Box area, std::mt19937& rng, ParticleType particle)
    : Emitter(
          runtime, area,
          [&rng] {
            // generate_canonical may round up to 1 itself.
            const double u = std::generate_canonical<double, 53>(rng);
            return std::min(u, std::nextafter(1.0, 0.0));
          },
          std::move(particle)) {}

void Emitter::burst(float px, float py) {
  setPosition(px, py);
  pending_.push_back({px, py});
  runtime_.markActivity();
}

// Queued bursts go too, so one requested since the last frame never appears.
void Emitter::clear() {
  pending_.clear();
  particles_.clear();
  runtime_.markActivity();
}

void Emitter::emit(Vec2 at, double now) {
  const ParticleType& t = type;
  for (int i = 0; i < particlesPerBurst; ++i) {
    // Each particle draws five random numbers in a fixed order: angle, speed, alpha, scale,
    // rotation. Reordering them changes what a given seed produces.
    Particle p{};
    // The spread is centred on the angle: 90 with a spread of 40 gives 70 to 110 degrees. The
    // variances below only add to their start values.
    const double angle = (t.angle + (random_() - 0.5) * t.angleSpread) * kPi / 180;
    const double speed = t.speed + random_() * t.speedVariance;
    p.origin = at;
    p.velocity = {static_cast<float>(std::cos(angle) * speed),
                  static_cast<float>(std::sin(angle) * speed)};
    p.born = now;
    p.alpha0 = static_cast<float>(t.alphaStart + random_() * t.alphaStartVariance);
    p.scale0 = static_cast<float>(t.scaleStart + random_() * t.scaleStartVariance);
    // Both ends are included, so 0 to 360 spans 361 whole degrees. A maximum below the minimum
    // gives a span of 1, and so the minimum.
    const int span = std::max(1, t.rotationStartMax - t.rotationStartMin + 1);
    const int whole = std::min(span - 1, static_cast<int>(random_() * span));
    p.rotation0 = static_cast<float>(t.rotationStartMin + whole);
    place(p, now);
    particles_.push_back(p);
  }
}

// Every property follows from the particle's age, so the look does not depend on frame rate.
void Emitter::place(Particle& p, double now) const {
  const ParticleType& t = type;
  const double age = now - p.born;
  const auto s = static_cast<float>(age / 1000);
  p.position = {p.origin.x + p.velocity.x * s + 0.5f * t.gravity.x * s * s,
                p.origin.y + p.velocity.y * s + 0.5f * t.gravity.y * s * s};
  if (age < t.fadeAfterMs) {
    p.alpha = std::min(t.alphaMax, p.alpha0 + t.alphaRise * s);
  } else {
    const auto fadeAt = static_cast<float>(t.fadeAfterMs / 1000);
    // The fade starts from the alpha reached at fadeAfterMs, so there is no jump. From 0.2, rising
    // 0.5 a second for 1000 ms, it is 0.7; falling 2 a second, it reaches zero at 1350 ms.
    const float top = std::min(t.alphaMax, p.alpha0 + t.alphaRise * fadeAt);
    p.alpha = top - t.alphaFall * (s - fadeAt);
  }
  p.scale = p.scale0 + t.scaleGrowth * s;
  p.rotation = std::fmod(p.rotation0 + t.rotationSpeed * s, 360.0f);
}

bool Emitter::gone(const Particle& p, double now, const Affine& toWorld) const {
  const double age = now - p.born;
  if (age >= type.maxLifeMs) return true;
  // Zero alpha counts only once the fade has begun, since a particle may start invisible and rise.
  if (age >= type.fadeAfterMs && p.alpha <= 0) return true;
  const Vec2 c = toWorld.apply(p.position);
  // Half the diagonal: the farthest the turning image reaches from its centre.
  const float reach =
      0.5f * std::hypot(type.size.x, type.size.y) * std::abs(p.scale) * toWorld.scaleX() + margin;
  // The centre must be more than reach outside an edge, so no part of the image is still within
  // bounds.
  return c.x < bounds.x - reach || c.x > bounds.x + bounds.w + reach || c.y < bounds.y - reach ||
         c.y > bounds.y + bounds.h + reach;
}

bool Emitter::frame(double now) {
  if (pending_.empty() && particles_.empty()) return false;
  for (Vec2 at : pending_) emit(at, now);
  pending_.clear();
  const Affine toWorld = parent() ? parent()->worldTransform() : Affine{};
  // Placing comes before the test, because gone() reads the position, alpha and scale set here.
  for (Particle& p : particles_) place(p, now);
  std::erase_if(particles_, [&](const Particle& p) { return gone(p, now, toWorld); });
  // True even when the last particle has just gone, so that its disappearance is reported as a
  // change.
  return true;
}

void Emitter::draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const {
  if (!isVisible) return;
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  const Vec2 size = type.size;
  for (const Particle& p : particles_) {
    if (p.alpha <= 0 || p.scale <= 0) continue;
    // Read from the right: the image is centred on its origin, scaled, turned, then moved to its
    // position.
    const Affine m = parentToWorld * Affine::translate(p.position.x, p.position.y) *
                     Affine::rotate(p.rotation) * Affine::scale(p.scale, p.scale) *
                     Affine::translate(-size.x / 2, -size.y / 2);
    r.image(type.image, m, size, a * std::min(1.0f, p.alpha), type.blend);
  }
}

}  // namespace pollora::engine
