#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pollora/engine/display.h"
#include "pollora/engine/runtime.h"

namespace pollora::engine {

// What a particle does from the moment it is sent out. Angles are in degrees, 0 pointing right
// and -90 straight up; rates are per second.
struct ParticleType {
  std::string image;
  Vec2 size{128, 128};  // points at scale 1
  BlendMode blend = BlendMode::Additive;
  double maxLifeMs = 4000;
  float angle = -90;
  float angleSpread = 45;  // in all: half to each side
  float speed = 50, speedVariance = 25;
  Vec2 gravity{0, 196};
  float alphaStart = 0, alphaStartVariance = 0.25f;
  float alphaRise = 2, alphaMax = 1;
  double fadeAfterMs = 1000;
  float alphaFall = 1;  // from fadeAfterMs on; at 0 the particle is removed
  float scaleStart = 0.01f, scaleStartVariance = 0.25f;
  float scaleGrowth = 0.25f;                         // without a limit
  int rotationStartMin = 1, rotationStartMax = 360;  // a whole angle in this range
  float rotationSpeed = 90;
};

// One-shot particle bursts. burst(x, y) moves the emitter to (x, y), in its parent's
// coordinates, and on the next frame sends out particlesPerBurst particles from there; the
// emitter itself draws nothing else and stays when its particles are gone. A particle is removed
// when it has faded out, has lived maxLifeMs, or has left `bounds` (content points, e.g. the
// visible screen) by more than `margin`. The random source is the app's: a function giving
// numbers in [0, 1), or a generator drawn from directly.
class Emitter : public DisplayObject {
 public:
  struct Particle {
    Vec2 origin, velocity;  // parent coordinates; points per second
    double born;
    float alpha0, scale0, rotation0;
    // Now:
    Vec2 position;
    float alpha, scale, rotation;
  };

  Emitter(Runtime& runtime, Box area, std::function<double()> random, ParticleType particle = {});
  Emitter(Runtime& runtime, Box area, std::mt19937& rng, ParticleType particle = {});
  NodeKind kind() const override { return NodeKind::Emitter; }

  ParticleType type;
  int particlesPerBurst = 30;
  Box bounds;
  float margin = 0;

  void burst(float px, float py);
  // Removes every particle and every burst not yet sent out.
  void clear();
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  bool takesTouches() const override { return false; }
  void draw(Renderer& r, const Affine& parentToWorld, float parentAlpha) const override;

 private:
  bool frame(double now);
  void emit(Vec2 at, double now);
  void place(Particle& p, double now) const;
  bool gone(const Particle& p, double now, const Affine& toWorld) const;

  Runtime& runtime_;
  std::function<double()> random_;
  std::vector<Vec2> pending_;
  std::vector<Particle> particles_;
};

}  // namespace pollora::engine
