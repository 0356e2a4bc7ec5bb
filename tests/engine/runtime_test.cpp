#include "pollora/engine/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pollora/engine/display.h"

namespace pollora::engine {
namespace {

struct Entry {
  std::string what;
  double at;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.what << "@" << e.at;
}

// Timers set in a jumbled order, two at the same time, and two set from inside a timer.
std::vector<Entry> runSchedule(double step, double total) {
  Runtime rt;
  Lifetime owner;
  std::vector<Entry> log;
  auto note = [&](std::string w) { log.push_back({std::move(w), rt.now()}); };
  rt.after(
      30, [&] { note("c30"); }, owner.watch());
  rt.after(
      10,
      [&] {
        note("a10");
        rt.after(
            0, [&] { note("a10+0"); }, owner.watch());
        rt.after(
            5, [&] { note("a10+5"); }, owner.watch());
      },
      owner.watch());
  rt.after(
      20, [&] { note("b20"); }, owner.watch());
  rt.after(
      10, [&] { note("d10"); }, owner.watch());
  rt.after(
      15, [&] { note("e15"); }, owner.watch());
  for (double t = 0; t < total; t += step) rt.advance(step);
  return log;
}

TEST(RuntimeTimers, RunInTimeOrderAtTheirExactTimesHoweverTimeIsAdvanced) {
  // e15 and a10+5 fall due together: e15 was set first.
  const std::vector<Entry> expected = {{"a10", 10},   {"d10", 10}, {"a10+0", 10}, {"e15", 15},
                                       {"a10+5", 15}, {"b20", 20}, {"c30", 30}};
  for (double step : {100.0, 1.0, 7.0, Runtime::kFrameMs, 0.5}) {
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(runSchedule(step, 100), expected);
  }
}

TEST(RuntimeTimers, NothingRunsBeforeItsTime) {
  Runtime rt;
  Lifetime owner;
  int runs = 0;
  rt.after(
      50, [&] { ++runs; }, owner.watch());
  rt.advance(49.9);
  EXPECT_EQ(runs, 0);
  rt.advance(0.1);
  EXPECT_EQ(runs, 1);
  rt.advance(1000);
  EXPECT_EQ(runs, 1);
}

TEST(RuntimeTimers, CancelledTimerNeverRuns) {
  Runtime rt;
  Lifetime owner;
  std::vector<int> ran;
  const TaskId first = rt.after(
      10, [&] { ran.push_back(1); }, owner.watch());
  rt.after(
      10, [&] { ran.push_back(2); }, owner.watch());
  rt.cancel(first);
  rt.advance(20);
  EXPECT_EQ(ran, std::vector<int>{2});
}

// A pad button's flights: a new one replaces the one under way.
class Flights : public ::testing::TestWithParam<double> {};

TEST_P(Flights, LatestFlightWins) {
  const double secondAt = GetParam();
  Runtime rt;
  Rect button(10, 10);
  button.alpha = 0.5f;
  int firstDone = 0, secondDone = 0;
  double secondDoneAt = -1;

  Tween home;
  home.x = 100;
  home.alpha = 1;
  home.ms = 1500;
  home.onComplete = [&] { ++firstDone; };
  rt.to(button, std::move(home));

  Lifetime owner;
  float xWhenReplaced = -1;
  rt.after(
      secondAt,
      [&] {
        xWhenReplaced = button.x;
        Tween slot;
        slot.x = -50;
        slot.ms = 500;
        slot.onComplete = [&] {
          ++secondDone;
          secondDoneAt = rt.now();
        };
        rt.to(button, std::move(slot));
      },
      owner.watch());

  rt.advance(secondAt + 250);
  // Halfway through the second flight, give or take the frame that last moved it: between where
  // the first had it and the second's target.
  const float perFrame = std::abs(xWhenReplaced + 50) * static_cast<float>(Runtime::kFrameMs) / 500;
  EXPECT_NEAR(button.x, (xWhenReplaced + -50) / 2, perFrame + 0.01f);
  const float alphaThen = button.alpha;
  rt.advance(5000);
  EXPECT_FLOAT_EQ(button.x, -50);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_DOUBLE_EQ(secondDoneAt, secondAt + 500);
  // The replaced flight no longer moves the opacity it was changing.
  EXPECT_FLOAT_EQ(button.alpha, alphaThen);
  EXPECT_FALSE(rt.hasTransition(button));
}

INSTANTIATE_TEST_SUITE_P(Overlaps, Flights, ::testing::Values(0.0, 300.0, 1499.0));

TEST(RuntimeTransitions, FlightReachesItsTargetAtItsEndTime) {
  Runtime rt;
  Rect r(10, 10);
  double doneAt = -1;
  Tween t;
  t.x = 200;
  t.y = 40;
  t.alpha = 0.3f;
  t.ms = 1500;
  t.onComplete = [&] { doneAt = rt.now(); };
  rt.to(r, std::move(t));
  rt.advance(750);
  EXPECT_NEAR(r.x, 100, 3);
  rt.advance(750);
  EXPECT_DOUBLE_EQ(doneAt, 1500);
  EXPECT_FLOAT_EQ(r.x, 200);
  EXPECT_FLOAT_EQ(r.y, 40);
  EXPECT_FLOAT_EQ(r.alpha, 0.3f);
}

TEST(RuntimeTransitions, EndlessYoyoBlinks) {
  Runtime rt;
  Rect lucky(10, 10);
  Tween blink;
  blink.alpha = 0.01f;
  blink.ms = 1000;
  blink.yoyo = true;
  blink.iterations = 0;
  rt.to(lucky, std::move(blink));
  const struct {
    double at;
    float alpha;
  } samples[] = {{500, 0.505f}, {1000, 0.01f}, {1500, 0.505f},
                 {2000, 1},     {10000, 1},    {10500, 0.505f}};
  double now = 0;
  for (const auto& s : samples) {
    rt.advance(s.at - now);
    now = s.at;
    EXPECT_NEAR(lucky.alpha, s.alpha, 0.02) << "at " << s.at;
  }
  EXPECT_TRUE(rt.hasTransition(lucky));
}

TEST(RuntimeTransitions, FiniteYoyoEndsWhereItStarted) {
  Runtime rt;
  Rect r(10, 10);
  r.x = 5;
  double doneAt = -1;
  Tween t;
  t.x = 25;
  t.ms = 100;
  t.yoyo = true;
  t.iterations = 2;
  t.onComplete = [&] { doneAt = rt.now(); };
  rt.to(r, std::move(t));
  rt.advance(1000);
  EXPECT_DOUBLE_EQ(doneAt, 400);
  EXPECT_FLOAT_EQ(r.x, 5);
}

// Everything scheduled against an object that is gone is dropped.
enum class Kind { Timer, Transition, Frame, Update, Key, Accelerometer };

class OwnerGone : public ::testing::TestWithParam<Kind> {};

TEST_P(OwnerGone, ScheduledWorkNeverRuns) {
  Runtime rt;
  Group screen;
  auto& owner = screen.add<Rect>(10, 10);
  int runs = 0;
  switch (GetParam()) {
    case Kind::Timer:
      rt.after(
          100, [&] { ++runs; }, owner.watch());
      break;
    case Kind::Transition: {
      Tween t;
      t.x = 10;
      t.ms = 100;
      t.onComplete = [&] { ++runs; };
      rt.to(owner, std::move(t));
      break;
    }
    case Kind::Frame:
      rt.onFrame([&](double, double) { ++runs; }, owner.watch());
      break;
    case Kind::Update:
      rt.onUpdate([&](double, double) { return ++runs > 0; }, owner.watch());
      break;
    case Kind::Key:
      rt.onKey([&](const KeyEvent&) { ++runs; }, owner.watch());
      break;
    case Kind::Accelerometer:
      rt.onAccelerometer([&](const AccelerometerEvent&) { ++runs; }, owner.watch());
      break;
  }
  rt.advance(20);
  const int before = runs;
  screen.remove(&owner);
  rt.advance(500);
  rt.dispatchKey({"back", KeyPhase::Down});
  rt.dispatchAccelerometer({true});
  EXPECT_EQ(runs, before);
  EXPECT_FALSE(rt.busy());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, OwnerGone,
                         ::testing::Values(Kind::Timer, Kind::Transition, Kind::Frame, Kind::Update,
                                           Kind::Key, Kind::Accelerometer));

TEST(RuntimeOwners, TimerWhoseOwnerAnEarlierTimerRemovedAtTheSameTimeDoesNotRun) {
  Runtime rt;
  Group screen;
  auto& pad = screen.add<Group>();
  Lifetime app;
  int padRuns = 0;
  rt.after(
      200, [&] { screen.remove(&pad); }, app.watch());
  rt.after(
      200, [&] { ++padRuns; }, pad.watch());
  rt.advance(300);
  EXPECT_EQ(padRuns, 0);
}

TEST(RuntimeOwners, ExpiredObjectStopsItsWorkAlthoughItStillExists) {
  Runtime rt;
  Group row;
  auto& label = row.add<Rect>(10, 10);
  int runs = 0;
  rt.after(
      10, [&] { ++runs; }, label.watch());
  rt.onFrame([&](double, double) { ++runs; }, label.watch());
  row.expire();
  rt.advance(100);
  EXPECT_EQ(runs, 0);
}

TEST(RuntimeFrames, FramesRunSixtyASecondWithTheirTimeStep) {
  Runtime rt;
  Lifetime owner;
  int frames = 0;
  double lastDt = 0;
  rt.onFrame(
      [&](double, double dt) {
        ++frames;
        lastDt = dt;
      },
      owner.watch());
  rt.advance(1000);
  EXPECT_EQ(frames, 60);
  EXPECT_NEAR(lastDt, Runtime::kFrameMs, 1e-6);
}

TEST(RuntimeFrames, EachStepOfAFrameRunsOneFrame) {
  Runtime rt;
  Lifetime owner;
  int frames = 0;
  rt.onFrame([&](double, double) { ++frames; }, owner.watch());
  for (int i = 1; i <= 600; ++i) {
    rt.advance(Runtime::kFrameMs);
    ASSERT_EQ(frames, i);
  }
}

TEST(RuntimeFrames, IdleUpdateListenersLeaveTheStageUndrawn) {
  Runtime rt;
  Lifetime owner;
  bool working = false;
  rt.onUpdate([&](double, double) { return working; }, owner.watch());
  rt.advance(100);
  rt.takeActivity();
  rt.advance(100);
  EXPECT_FALSE(rt.takeActivity());
  working = true;
  rt.advance(20);
  EXPECT_TRUE(rt.takeActivity());
}

TEST(RuntimeFrames, ListenerAddedDuringAFrameStartsOnTheNext) {
  Runtime rt;
  Lifetime owner;
  int inner = 0;
  bool added = false;
  rt.onFrame(
      [&](double, double) {
        if (!added) {
          added = true;
          rt.onFrame([&](double, double) { ++inner; }, owner.watch());
        }
      },
      owner.watch());
  rt.advance(Runtime::kFrameMs);
  EXPECT_EQ(inner, 0);
  rt.advance(Runtime::kFrameMs);
  EXPECT_EQ(inner, 1);
}

TEST(RuntimeQueue, PostedWorkRunsInOrderBeforeLaterTimers) {
  Runtime rt;
  Lifetime owner;
  std::vector<std::string> log;
  rt.after(
      5, [&] { log.push_back("timer"); }, owner.watch());
  rt.post([&] { log.push_back("first"); });
  rt.post([&] { log.push_back("second"); });
  rt.advance(10);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "timer"}));
}

// What a window loop may sleep until: queued work at once, a running transition at the next
// frame, else the first live timer; with none of them only input wakes it.
TEST(RuntimeDeadline, IsTheNextWorkOfItsOwn) {
  Runtime rt;
  Lifetime owner;
  EXPECT_FALSE(rt.nextDeadline().has_value());
  rt.advance(100);
  {
    Lifetime gone;
    rt.after(
        50, [] {}, gone.watch());
  }
  EXPECT_FALSE(rt.nextDeadline().has_value());  // a timer whose owner went never runs
  rt.after(
      2500, [] {}, owner.watch());
  rt.after(
      900, [] {}, owner.watch());
  EXPECT_EQ(rt.nextDeadline(), 1000.0);
  Rect r(10, 10);
  Tween fade;
  fade.alpha = 0;
  fade.ms = 300;
  rt.to(r, std::move(fade));
  EXPECT_DOUBLE_EQ(*rt.nextDeadline(), 100 + Runtime::kFrameMs);
  rt.post([] {});
  EXPECT_EQ(rt.nextDeadline(), 100.0);
  rt.advance(1000);  // the post ran, the fade and the first timer are over
  EXPECT_EQ(rt.nextDeadline(), 2600.0);
  rt.advance(1500);
  EXPECT_FALSE(rt.nextDeadline().has_value());
}

// Work handed to the worker runs off the event thread, one job after another; what each gives
// back runs on the event thread in the same order. On a virtual clock it takes no time: the
// event that gave the work is followed at once by what came back, before any later event.
TEST(RuntimeWorker, OnAVirtualClockWorkIsBackBeforeTheNextEvent) {
  Runtime rt;
  const auto eventThread = std::this_thread::get_id();
  std::vector<std::string> log;
  std::vector<std::thread::id> workers;
  for (const char* name : {"a", "b"}) {
    rt.post([&, name] {
      log.push_back(std::string("event ") + name);
      rt.background([&log, &workers, name]() -> std::function<void()> {
        workers.push_back(std::this_thread::get_id());  // only this job touches it now
        return [&, name] { log.push_back(std::string("back ") + name); };
      });
    });
  }
  rt.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"event a", "back a", "event b", "back b"}));
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_NE(workers[0], eventThread);
  EXPECT_EQ(rt.backgroundJobs(), 0u);
  EXPECT_FALSE(rt.busy());
}

// On a real clock a step never waits; the worker wakes the loop when it has given work back.
TEST(RuntimeWorker, OnARealClockAStepNeverWaits) {
  Runtime rt;
  std::promise<void> wakeCalled;
  std::atomic<int> wakes = 0;
  rt.setClock(Clock::Real, [&] {
    if (wakes++ == 0) wakeCalled.set_value();
  });
  std::promise<void> release;
  auto released = release.get_future().share();
  bool back = false;
  rt.background([released]() -> std::function<void()> {
    released.wait();  // held until the event thread has stepped
    return nullptr;   // nothing to run back: counts as given back all the same
  });
  rt.background([&back]() -> std::function<void()> { return [&back] { back = true; }; });
  rt.pump();
  EXPECT_FALSE(back);
  EXPECT_EQ(rt.backgroundJobs(), 2u);
  EXPECT_TRUE(rt.busy());
  EXPECT_FALSE(rt.nextDeadline().has_value());  // nothing to do until the worker is done
  release.set_value();
  wakeCalled.get_future().wait();  // the first job is back; the second may still run
  while (rt.backgroundJobs() > 0) std::this_thread::yield();
  EXPECT_EQ(rt.nextDeadline(), rt.now());
  rt.pump();
  EXPECT_TRUE(back);
  EXPECT_EQ(wakes, 2);
}

// At the end of a run every job given is finished before the runtime goes; what they give back
// waits for the event thread.
TEST(RuntimeWorker, FinishingWaitsForEveryJobGiven) {
  Runtime rt;
  rt.setClock(Clock::Real);
  std::atomic<int> ran = 0;
  bool back = false;
  for (int i = 0; i < 3; ++i)
    rt.background([&ran]() -> std::function<void()> {
      ++ran;
      return nullptr;
    });
  rt.background([&back]() -> std::function<void()> { return [&back] { back = true; }; });
  rt.finishBackground();
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(rt.backgroundJobs(), 0u);
  EXPECT_FALSE(back);
  rt.pump();
  EXPECT_TRUE(back);
}

// A runtime that goes drops the jobs not begun, and what running ones give back never runs.
TEST(RuntimeWorker, JobsNotBegunAreDroppedWithTheRuntime) {
  bool ran = false, back = false;
  std::promise<void> started, release;
  auto released = release.get_future().share();
  std::thread releaser;
  {
    Runtime rt;
    rt.setClock(Clock::Real);
    rt.background([&started, released]() -> std::function<void()> {
      started.set_value();
      released.wait();
      return nullptr;
    });
    rt.background([&ran, &back]() -> std::function<void()> {
      ran = true;
      return [&back] { back = true; };
    });
    started.get_future().wait();
    // Let the running job end while the runtime is being destroyed.
    releaser = std::thread([&release] { release.set_value(); });
  }
  releaser.join();
  EXPECT_FALSE(back);
  (void)ran;  // the second job may or may not have begun before the runtime went
}

}  // namespace
}  // namespace pollora::engine
