/*
 * Steps an emitter on the runtime's virtual time and checks how its particles are born, move, fade
 * and go. burst() only queues particles, and the next frame sends them out, so the tests call
 * frame() before they look at any. Most tests pass a constant random source, which makes the
 * particles of a burst identical and their paths computable by hand. Those with a seeded generator
 * check counts and repeatability instead.
 */
#include "pollora/engine/widgets/emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine_fixture.h"

namespace pollora::engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

ParticleType stars() {
  ParticleType t;
  t.image = "images/colored_stars.png";
  return t;
}

class EmitterTest : public testing::EngineTest {
 protected:
  Emitter& make(std::function<double()> random, ParticleType type = stars()) {
    return layer().add<Emitter>(runtime, Box{0, 0, kW, kH}, std::move(random), std::move(type));
  }
  // Advances by exactly one frame, enough to send out queued bursts. The particles' age counts
  // from that frame, so tests take runtime.now() after it as their start.
  void frame() { runtime.advance(Runtime::kFrameMs); }
};

TEST_F(EmitterTest, BurstSendsThirtyParticlesOnTheNextFrameThenStops) {
  std::mt19937 rng(7);
  auto& e = layer().add<Emitter>(runtime, Box{0, 0, kW, kH}, rng, stars());
  e.burst(100, 200);
  EXPECT_FLOAT_EQ(e.x, 100);
  EXPECT_FLOAT_EQ(e.y, 200);
  EXPECT_EQ(e.particleCount(), 0u);
  frame();
  ASSERT_EQ(e.particleCount(), 30u);
  for (const auto& p : e.particles()) {
    EXPECT_FLOAT_EQ(p.position.x, 100);
    EXPECT_FLOAT_EQ(p.position.y, 200);
  }
  frame();
  frame();
  EXPECT_EQ(e.particleCount(), 30u);  // one shot: nothing more is sent
}

TEST_F(EmitterTest, BurstsBeforeAFrameAllGoOutFromTheirOwnPoints) {
  auto& e = make([] { return 0.5; });
  e.particlesPerBurst = 4;
  e.burst(50, 60);
  e.burst(250, 300);
  frame();
  // Two bursts of 4, kept in the order they were asked for: particles 0 to 3 start at (50, 60), 4
  // to 7 at (250, 300). The second burst must not move the first one's origin.
  ASSERT_EQ(e.particleCount(), 8u);
  EXPECT_FLOAT_EQ(e.particles()[0].origin.x, 50);
  EXPECT_FLOAT_EQ(e.particles()[7].origin.y, 300);
}

// The random source at its two extremes gives the ends of every range.
struct Extreme {
  double random;
  float angle, speed, alpha, scale, rotation;
};

class EmitterRanges : public EmitterTest, public ::testing::WithParamInterface<Extreme> {};

TEST_P(EmitterRanges, StartingValuesSpanTheirRanges) {
  const Extreme x = GetParam();
  auto& e = make([r = x.random] { return r; });
  e.burst(160, 240);
  frame();
  ASSERT_EQ(e.particleCount(), 30u);
  const auto& p = e.particles().front();
  // y grows downwards, so -90 degrees is straight up, and the range from -112.5 to -67.5 is a cone
  // 45 degrees wide around it.
  const double angle = std::atan2(p.velocity.y, p.velocity.x) * 180 / kPi;
  EXPECT_NEAR(angle, x.angle, 1e-3);
  EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), x.speed, 1e-3);
  EXPECT_NEAR(p.alpha0, x.alpha, 1e-6);
  EXPECT_NEAR(p.scale0, x.scale, 1e-6);
  EXPECT_FLOAT_EQ(p.rotation0, x.rotation);
}

// The middle row checks that values spread evenly: -112.5 + 0.5 * 45 = -90 and 50 + 0.5 * 25 =
// 62.5. Rotation is in whole degrees from 1 to 360, where 1 + floor(0.5 * 360) = 181. The last row
// uses the largest double below 1, since 1 itself would give 361 by that sum.
INSTANTIATE_TEST_SUITE_P(Ends, EmitterRanges,
                         ::testing::Values(Extreme{0.0, -112.5f, 50, 0, 0.01f, 1},
                                           Extreme{0.5, -90, 62.5f, 0.125f, 0.135f, 181},
                                           Extreme{std::nextafter(1.0, 0.0), -67.5f, 75, 0.25f,
                                                   0.26f, 360}));

TEST_F(EmitterTest, ParticleRisesSlowsFallsFadesGrowsAndTurns) {
  auto& e = make([] { return 0.5; });  // straight up at 62.5 pt/s
  e.particlesPerBurst = 1;
  e.burst(160, 300);
  frame();
  const double start = runtime.now();
  // Times are absolute from start, so calls must go in rising order. The particle is returned as a
  // copy, and at() throws if it has already been removed.
  const auto at = [&](double ms) {
    runtime.advanceTo(start + ms);
    return e.particles().at(0);
  };
  auto p = at(250);
  // Opacity starts at 0.125 and rises by 2 a second, giving 0.625 here. By 500 ms the sum would be
  // 1.125, so the next check also shows the cap at 1.
  EXPECT_NEAR(p.alpha, 0.125 + 2 * 0.25, 1e-4);
  p = at(500);
  EXPECT_NEAR(p.alpha, 1, 1e-6);  // risen to the top
  p = at(1000);
  EXPECT_NEAR(p.position.x, 160, 1e-3);
  // Start, plus velocity, plus half the gravity: 300 - 62.5 + 98 = 335.5. After one second the
  // particle is already below where it began.
  EXPECT_NEAR(p.position.y, 300 - 62.5 + 0.5 * 196, 1e-3);
  EXPECT_NEAR(p.scale, 0.135 + 0.25, 1e-5);
  EXPECT_NEAR(p.rotation, 181 + 90, 1e-3);
  p = at(1500);
  // The fall follows 2 - t in seconds: 0.5 at 1.5, 0.1 at 1.9 and 0 at 2, when the particle is
  // removed.
  EXPECT_NEAR(p.alpha, 0.5, 1e-4);
  p = at(1900);
  EXPECT_NEAR(p.alpha, 0.1, 1e-4);
  runtime.advanceTo(start + 2000);
  EXPECT_EQ(e.particleCount(), 0u);  // faded out
}

TEST_F(EmitterTest, AllGoneWithinFourSecondsAndTheEmitterStays) {
  std::mt19937 rng(42);
  auto& e = layer().add<Emitter>(runtime, Box{0, 0, kW, kH}, rng, stars());
  e.burst(160, 240);
  frame();
  runtime.advance(1999);
  EXPECT_GT(e.particleCount(), 0u);
  runtime.advance(2000);
  EXPECT_EQ(e.particleCount(), 0u);
  EXPECT_EQ(e.parent(), &layer());
  e.burst(10, 10);
  frame();
  EXPECT_EQ(e.particleCount(), 30u);
}

TEST_F(EmitterTest, ParticleThatNeverFadesLivesFourSeconds) {
  ParticleType t = stars();
  // With no fading, speed or gravity, age is the one thing left that can remove a particle. The
  // checks at 3990 and 4010 ms are 20 ms apart, more than a frame, so the removing frame falls
  // between them.
  t.alphaFall = 0;
  t.speed = t.speedVariance = 0;
  t.gravity = {0, 0};  // it stays on screen
  auto& e = make([] { return 0.5; }, t);
  e.burst(160, 240);
  frame();
  const double start = runtime.now();
  runtime.advanceTo(start + 3990);
  EXPECT_EQ(e.particleCount(), 30u);
  runtime.advanceTo(start + 4010);
  EXPECT_EQ(e.particleCount(), 0u);
}

TEST_F(EmitterTest, ParticlesLeavingTheScreenAreRemoved) {
  ParticleType t = stars();
  t.speed = 1000;
  t.speedVariance = 0;
  auto& e = make([] { return 0.5; }, t);
  e.burst(160, 240);
  frame();
  // Gravity takes a little off the climb: y is about 240 - 200 + 4 = 44 here, and about 240 - 300
  // + 9 = -51 after the next 100 ms.
  runtime.advance(200);  // 200 points up: on screen
  EXPECT_EQ(e.particleCount(), 30u);
  runtime.advance(100);  // 300 points up, above the top edge, long before fading
  EXPECT_EQ(e.particleCount(), 0u);
}

TEST_F(EmitterTest, DrawnAdditiveAtTheirSizeScaleAndOpacity) {
  auto& e = make([] { return 0.5; });
  e.particlesPerBurst = 3;
  e.burst(160, 240);
  frame();
  runtime.advance(500);
  draw();
  const auto calls = drawn("images/colored_stars.png");
  ASSERT_EQ(calls.size(), 3u);
  const auto& p = e.particles().front();
  for (const auto& c : calls) {
    EXPECT_EQ(c.blend, BlendMode::Additive);
    EXPECT_NEAR(c.alpha, p.alpha, 1e-6);
    EXPECT_NEAR(c.box.w, 128 * p.scale, 1e-3);
  }
}

TEST_F(EmitterTest, SameSeedSameBurstAndTheAppGeneratorAdvances) {
  std::mt19937 a(2024), b(2024);
  auto& e1 = layer().add<Emitter>(runtime, Box{0, 0, kW, kH}, a, stars());
  auto& e2 = layer().add<Emitter>(runtime, Box{0, 0, kW, kH}, b, stars());
  e1.burst(100, 100);
  e2.burst(100, 100);
  frame();
  ASSERT_EQ(e1.particleCount(), e2.particleCount());
  for (size_t i = 0; i < e1.particleCount(); ++i) {
    EXPECT_EQ(e1.particles()[i].velocity.x, e2.particles()[i].velocity.x);
    EXPECT_EQ(e1.particles()[i].rotation0, e2.particles()[i].rotation0);
  }
  // A generator with the same seed that no emitter has used. If the emitter drew from a copy, a
  // would still be at its start and both would give the same number.
  std::mt19937 fresh(2024);
  EXPECT_NE(a(), fresh());
}

TEST_F(EmitterTest, IdleEmitterLeavesTheStageUndrawn) {
  auto& e = make([] { return 0.5; });
  e.burst(160, 240);
  runtime.advance(3000);
  EXPECT_EQ(e.particleCount(), 0u);
  // Clears the activity left by the burst, so that the next reading covers only the idle second.
  runtime.takeActivity();
  runtime.advance(1000);
  EXPECT_FALSE(runtime.takeActivity());
}

TEST_F(EmitterTest, RemovedEmitterStopsAndClearDropsEverything) {
  auto& e = make([] { return 0.5; });
  e.burst(160, 240);
  frame();
  // Leaves one burst in flight and one still queued. clear() must drop both, or the next frame
  // would send out the second.
  e.burst(10, 10);
  e.clear();
  frame();
  EXPECT_EQ(e.particleCount(), 0u);
  e.burst(160, 240);
  layer().remove(&e);
  runtime.advance(500);  // its frame listener went with it
  EXPECT_EQ(layer().numChildren(), 1u);
}

}  // namespace
}  // namespace pollora::engine
