#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pollora/engine/events.h"
#include "pollora/engine/lifetime.h"

namespace pollora::engine {

class DisplayObject;

// A linear change of some of an object's properties over a time.
struct Tween {
  std::optional<float> alpha, x, y, xScale, yScale, rotation;
  double ms = 0;
  // Repeating: each iteration goes to the target and, when `yoyo`, back again; 0 = forever.
  int iterations = 1;
  bool yoyo = false;
  std::function<void()> onComplete;
};

using TaskId = uint64_t;

// How the runtime's clock moves. Virtual (tests, headless runs): only when the caller advances
// it, and work handed to the worker takes no time on it, so each step waits for that work and
// runs what it gives back at once. Real (a window): a step never waits for the worker.
enum class Clock { Virtual, Real };

// One clock, timers, transitions, frame listeners and an event queue. Time moves only through
// advanceTo(); with a virtual clock the caller advances it, in a window the main loop does.
// Everything scheduled belongs to an owner and is dropped when the owner goes.
class Runtime {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // `wake` (Real clock) is called on the worker's thread each time it has given work back, so
  // that a loop asleep until its next event takes it.
  void setClock(Clock clock, std::function<void()> wake = {});
  Clock clock() const { return clock_; }

  // Runs `work` on the runtime's worker thread, one job after another in the order given; the
  // function that a job returns then runs on the event thread as a queued event, in the same
  // order. A job must touch nothing that the event thread uses. Jobs not begun when the runtime
  // goes are dropped.
  void background(std::function<std::function<void()>()> work);
  // Jobs given and not yet given back.
  size_t backgroundJobs() const;
  // Waits until every job given so far has run; what they give back stays queued. For the end
  // of a run: a job that writes a file is then not dropped with the runtime.
  void finishBackground();

  double now() const { return now_; }

  TaskId after(double ms, std::function<void()> fn, Watch owner);
  void cancel(TaskId id);

  // Starts a transition of `obj`, replacing any transition of it still running. The transition
  // belongs to the object.
  void to(DisplayObject& obj, Tween tween);
  void cancelTransition(const DisplayObject& obj);
  bool hasTransition(const DisplayObject& obj) const;

  // Called every frame with the frame's time and the time since the previous frame.
  TaskId onFrame(std::function<void(double nowMs, double dtMs)> fn, Watch owner);
  // Like onFrame, for widgets that are mostly idle: the listener returns whether it changed
  // anything, so a frame where none did leaves the stage undrawn.
  TaskId onUpdate(std::function<bool(double nowMs, double dtMs)> fn, Watch owner);
  TaskId onKey(std::function<void(const KeyEvent&)> fn, Watch owner);
  TaskId onAccelerometer(std::function<void(const AccelerometerEvent&)> fn, Watch owner);
  void removeListener(TaskId id);

  // Queues work (e.g. a download completion) to run at the next step, in order.
  void post(std::function<void()> fn);
  void dispatchKey(const KeyEvent& e);
  void dispatchAccelerometer(const AccelerometerEvent& e);

  // Runs everything due up to `t` in time order: queued events, timers at their exact times,
  // transitions, and frames at 60 a second. With `everyFrame` false (a real clock that fell
  // behind) only one frame runs, at `t`.
  void advanceTo(double t, bool everyFrame = true);
  void advance(double ms) { advanceTo(now_ + ms); }
  // Runs queued events now.
  void pump();

  // True when something ran or changed since the last call: the stage needs drawing.
  bool takeActivity();
  void markActivity() { activity_ = true; }
  bool busy() const;  // timers, transitions or queued events pending
  // When the runtime next has work of its own, on its clock: now for queued events, the next
  // frame while a transition runs, else the first timer's time; nothing when only input (or a
  // post) can give it work.
  std::optional<double> nextDeadline() const;

 private:
  struct Timer {
    double due;
    uint64_t seq;
    std::function<void()> fn;
    Watch owner;
  };
  struct Transition {
    DisplayObject* obj;
    Watch owner;
    Tween tween;
    double start;
    float from[6];
    bool has[6];
    float target[6];
    uint64_t seq;
  };
  template <class Fn>
  struct Listener {
    TaskId id;
    Fn fn;
    Watch owner;
  };

  void runTimersDue(double t);
  void runFrame(double t);
  void stepTransitions(double t);
  std::optional<double> nextTimerDue() const;
  std::optional<double> nextTransitionEnd() const;
  double transitionEnd(const Transition& tr) const;
  void prune();

  double now_ = 0;
  double lastFrame_ = 0;
  uint64_t frameIndex_ = 0;
  uint64_t nextId_ = 1;
  std::multimap<std::pair<double, uint64_t>, TaskId> timerOrder_;
  std::map<TaskId, Timer> timers_;
  std::map<const DisplayObject*, Transition> transitions_;
  std::vector<Listener<std::function<bool(double, double)>>> frameListeners_;
  std::vector<Listener<std::function<void(const KeyEvent&)>>> keyListeners_;
  std::vector<Listener<std::function<void(const AccelerometerEvent&)>>> accelListeners_;
  std::deque<std::function<void()>> queue_;
  bool activity_ = true;
  Clock clock_ = Clock::Virtual;
  struct Worker;
  std::unique_ptr<Worker> worker_;
  // What the worker gave back, in order; with `wait`, once it has given back all it was given.
  std::deque<std::function<void()>> takeFromWorker(bool wait);
  // Whether the worker has something to give back at the next step.
  bool workerHasResults() const;
};

}  // namespace pollora::engine
