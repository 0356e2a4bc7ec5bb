/*
 * Runs the program's time: timers, tweens, frame and input listeners, posted tasks and background
 * work. Apart from background jobs, all callbacks run on the thread that drives the runtime.
 * advanceTo() moves the clock from one due event to the next, and pump() empties the task queue
 * after timers, transition ends and frames. Callbacks are tied to a Watch, and once it has expired
 * they are skipped and later pruned. With threads a worker runs the jobs; without them they run in
 * slices inside pump().
 */
#include "pollora/engine/runtime.h"

#include <algorithm>
#include <cmath>
#ifndef POLLORA_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "pollora/engine/display.h"

namespace pollora::engine {

namespace {
// The order must match the targets array in Runtime::to(), which is indexed by these values.
enum Prop { kAlpha, kX, kY, kXScale, kYScale, kRotation, kPropCount };

float* propertyOf(DisplayObject& o, int p) {
  switch (p) {
    case kAlpha:
      return &o.alpha;
    case kX:
      return &o.x;
    case kY:
      return &o.y;
    case kXScale:
      return &o.xScale;
    case kYScale:
      return &o.yScale;
    default:
      return &o.rotation;
  }
}

template <class L>
void removeFrom(std::vector<L>& v, TaskId id) {
  // Only drops the owner, which makes the entry count as expired. Erasing here would shift the
  // list under a notify() or runFrame() loop that is calling the listener right now.
  for (auto& l : v)
    if (l.id == id) l.owner.reset();
}

template <class L>
void pruneDead(std::vector<L>& v) {
  std::erase_if(v, [](const L& l) { return l.owner.expired(); });
}

// Calls the listeners there were when the event came; one may add or remove listeners.
template <class L, class Event>
void notify(std::vector<L>& listeners, const Event& e) {
  // The fixed n leaves out listeners added by a callback. The size is checked as well, because a
  // nested notify() may prune the list and make it shorter.
  const size_t n = listeners.size();
  for (size_t i = 0; i < n && i < listeners.size(); ++i) {
    if (listeners[i].owner.expired()) continue;
    // Called through a copy: a callback that adds a listener can make the vector reallocate and
    // move the original.
    auto fn = listeners[i].fn;
    fn(e);
  }
  pruneDead(listeners);
}
}  // namespace

#ifndef POLLORA_NO_THREADS
// One thread that runs jobs in order and hands back what they return.
struct Runtime::Worker {
  // Guards the queues, outstanding, stop and wake, which both threads use.
  std::mutex m;
  std::condition_variable jobAdded, gaveBack;
  std::deque<std::function<std::function<void()>()>> jobs;
  std::deque<std::function<void()>> results;
  size_t outstanding = 0;  // given and not yet given back
  bool stop = false;
  std::function<void()> wake;
  std::thread thread;

  void run() {
    while (true) {
      std::function<std::function<void()>()> job;
      {
        std::unique_lock lock(m);
        jobAdded.wait(lock, [this] { return stop || !jobs.empty(); });
        // Jobs still queued at this point are dropped unrun.
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs without the lock, so new jobs can be added and results collected during a long job.
      std::function<void()> result = job();
      std::function<void()> w;
      {
        std::lock_guard lock(m);
        // A job that returns nothing still hands back an empty task. It goes in under the same
        // lock as the count, so whoever sees outstanding at 0 also finds all results.
        results.push_back(result ? std::move(result) : [] {});
        --outstanding;
        w = wake;
      }
      gaveBack.notify_all();
      // Called on the worker thread and outside the lock, so wake may call back into the runtime's
      // locked queries without a deadlock.
      if (w) w();
    }
  }
};

Runtime::Runtime() = default;

// Lets a running job finish, then joins; a long job therefore delays destruction.
Runtime::~Runtime() {
  if (!worker_ || !worker_->thread.joinable()) return;
  {
    std::lock_guard lock(worker_->m);
    worker_->stop = true;
  }
  worker_->jobAdded.notify_all();
  worker_->thread.join();
}

void Runtime::setClock(Clock clock, std::function<void()> wake) {
  clock_ = clock;
  if (!worker_) worker_ = std::make_unique<Worker>();
  std::lock_guard lock(worker_->m);
  worker_->wake = std::move(wake);
}

// work runs on the worker and must not touch the display tree. The function it returns runs later
// from pump(), where it may.
void Runtime::background(std::function<std::function<void()>()> work) {
  if (!worker_) worker_ = std::make_unique<Worker>();
  // The thread starts with the first job, so a runtime without background work has none.
  if (!worker_->thread.joinable()) worker_->thread = std::thread([w = worker_.get()] { w->run(); });
  {
    std::lock_guard lock(worker_->m);
    worker_->jobs.push_back(std::move(work));
    ++worker_->outstanding;
  }
  worker_->jobAdded.notify_one();
}

size_t Runtime::backgroundJobs() const {
  if (!worker_) return 0;
  std::lock_guard lock(worker_->m);
  return worker_->outstanding;
}

// Blocks until every job has run. The results stay in the worker until the next pump() collects
// them.
void Runtime::finishBackground() {
  if (!worker_) return;
  std::unique_lock lock(worker_->m);
  worker_->gaveBack.wait(lock, [this] { return worker_->outstanding == 0; });
}

// With wait, blocks until no job is outstanding; without it, takes only what is finished. The
// results come in the order the jobs were given.
std::deque<std::function<void()>> Runtime::takeFromWorker(bool wait) {
  std::deque<std::function<void()>> out;
  if (!worker_) return out;
  std::unique_lock lock(worker_->m);
  if (wait) worker_->gaveBack.wait(lock, [this] { return worker_->outstanding == 0; });
  out.swap(worker_->results);
  return out;
}

bool Runtime::workerHasResults() const {
  if (!worker_) return false;
  std::lock_guard lock(worker_->m);
  return !worker_->results.empty();
}
#else
// Without threads the worker is a queue that the event thread works through: one job a frame on
// a real clock, so a long job list is spread over frames and no frame waits for all of it.
struct Runtime::Worker {
  std::deque<std::function<std::function<void()>()>> jobs;
  std::optional<uint64_t> lastSlice;  // the frame in which a job last ran without waiting
};

Runtime::Runtime() = default;
Runtime::~Runtime() = default;

void Runtime::setClock(Clock clock, std::function<void()>) {
  clock_ = clock;
}

void Runtime::background(std::function<std::function<void()>()> work) {
  if (!worker_) worker_ = std::make_unique<Worker>();
  worker_->jobs.push_back(std::move(work));
}

size_t Runtime::backgroundJobs() const {
  return worker_ ? worker_->jobs.size() : 0;
}

// Runs all the queued jobs here and now, and puts their results ahead of the tasks already
// waiting.
void Runtime::finishBackground() {
  auto results = takeFromWorker(true);
  queue_.insert(queue_.begin(), std::make_move_iterator(results.begin()),
                std::make_move_iterator(results.end()));
}

std::deque<std::function<void()>> Runtime::takeFromWorker(bool wait) {
  std::deque<std::function<void()>> out;
  if (!worker_) return out;
  // A job has already run in this frame, so the rest wait for a later one. Callers that pass wait
  // skip this limit.
  if (!wait && worker_->lastSlice == frameIndex_) return out;
  while (!worker_->jobs.empty()) {
    auto job = std::move(worker_->jobs.front());
    worker_->jobs.pop_front();
    std::function<void()> result = job();
    out.push_back(result ? std::move(result) : [] {});
    if (!wait) {
      worker_->lastSlice = frameIndex_;
      break;
    }
  }
  return out;
}

// A queued job counts as a result, because taking it is what runs it.
bool Runtime::workerHasResults() const {
  return backgroundJobs() > 0;
}
#endif

TaskId Runtime::after(double ms, std::function<void()> fn, Watch owner) {
  const TaskId id = nextId_++;
  // A negative delay counts as zero. Keying the order by due time and id makes timers due at the
  // same moment run in the order they were set.
  const double due = now_ + std::max(0.0, ms);
  timers_[id] = Timer{due, id, std::move(fn), std::move(owner)};
  timerOrder_.emplace(std::make_pair(due, id), id);
  return id;
}

void Runtime::cancel(TaskId id) {
  // The entry in timerOrder_ stays behind; nextTimerDue() and runTimersDue() skip ids that are no
  // longer in timers_.
  timers_.erase(id);
}

// An object has one transition at a time. A new one replaces the old, whose onComplete then does
// not run, and properties the new tween leaves out stay where the old one had brought them.
void Runtime::to(DisplayObject& obj, Tween tween) {
  Transition tr{};
  tr.obj = &obj;
  tr.owner = obj.watch();
  tr.start = now_;
  // Tells this transition from a later one on the same object, which stepTransitions() needs while
  // callbacks replace entries.
  tr.seq = nextId_++;
  const std::optional<float>* targets[kPropCount] = {&tween.alpha,  &tween.x,      &tween.y,
                                                     &tween.xScale, &tween.yScale, &tween.rotation};
  for (int p = 0; p < kPropCount; ++p) {
    tr.has[p] = targets[p]->has_value();
    tr.from[p] = *propertyOf(obj, p);
    tr.target[p] = tr.has[p] ? **targets[p] : tr.from[p];
  }
  tr.tween = std::move(tween);
  transitions_[&obj] = std::move(tr);
  activity_ = true;
  // A tween without duration takes effect before to() returns, including its onComplete when it
  // has a finite number of iterations.
  if (transitions_[&obj].tween.ms <= 0) stepTransitions(now_);
}

void Runtime::cancelTransition(const DisplayObject& obj) {
  transitions_.erase(&obj);
}

bool Runtime::hasTransition(const DisplayObject& obj) const {
  auto it = transitions_.find(&obj);
  return it != transitions_.end() && !it->second.owner.expired();
}

// Reports activity on every frame. Use onUpdate() for a listener that can tell by its return value
// whether it changed something.
TaskId Runtime::onFrame(std::function<void(double, double)> fn, Watch owner) {
  return onUpdate(
      [fn = std::move(fn)](double t, double dt) {
        fn(t, dt);
        return true;
      },
      std::move(owner));
}

TaskId Runtime::onUpdate(std::function<bool(double, double)> fn, Watch owner) {
  const TaskId id = nextId_++;
  frameListeners_.push_back({id, std::move(fn), std::move(owner)});
  return id;
}

TaskId Runtime::onKey(std::function<void(const KeyEvent&)> fn, Watch owner) {
  const TaskId id = nextId_++;
  keyListeners_.push_back({id, std::move(fn), std::move(owner)});
  return id;
}

TaskId Runtime::onAccelerometer(std::function<void(const AccelerometerEvent&)> fn, Watch owner) {
  const TaskId id = nextId_++;
  accelListeners_.push_back({id, std::move(fn), std::move(owner)});
  return id;
}

// Ids come from one counter shared by all lists, so at most one list holds this id and trying all
// three is harmless.
void Runtime::removeListener(TaskId id) {
  removeFrom(frameListeners_, id);
  removeFrom(keyListeners_, id);
  removeFrom(accelListeners_, id);
}

void Runtime::post(std::function<void()> fn) {
  queue_.push_back(std::move(fn));
}

void Runtime::dispatchKey(const KeyEvent& e) {
  activity_ = true;
  notify(keyListeners_, e);
}

void Runtime::dispatchAccelerometer(const AccelerometerEvent& e) {
  activity_ = true;
  notify(accelListeners_, e);
}

// Runs until the queue is empty, including tasks posted by the tasks it runs, so a task that keeps
// posting itself would not let it return.
void Runtime::pump() {
  const bool virtualClock = clock_ == Clock::Virtual;
  while (true) {
    // What the worker gave back runs before later events: on a virtual clock as if its work had
    // been done in the event that gave it.
    auto results = takeFromWorker(virtualClock);
    queue_.insert(queue_.begin(), std::make_move_iterator(results.begin()),
                  std::make_move_iterator(results.end()));
    if (queue_.empty()) return;
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    activity_ = true;
    fn();
  }
}

// Passes over cancelled and ownerless timers, so the clock does not stop for them.
std::optional<double> Runtime::nextTimerDue() const {
  for (const auto& [key, id] : timerOrder_) {
    auto it = timers_.find(id);
    if (it != timers_.end() && !it->second.owner.expired()) return key.first;
  }
  return std::nullopt;
}

// A yoyo iteration goes there and back and so lasts twice ms. Start 100, ms 200, yoyo and 3
// iterations end at 100 + 400 * 3 = 1300. Zero or fewer iterations mean endless.
double Runtime::transitionEnd(const Transition& tr) const {
  if (tr.tween.iterations <= 0) return INFINITY;
  const double cycle = tr.tween.ms * (tr.tween.yoyo ? 2 : 1);
  return tr.start + cycle * tr.tween.iterations;
}

std::optional<double> Runtime::nextTransitionEnd() const {
  std::optional<double> best;
  for (const auto& [obj, tr] : transitions_) {
    if (tr.owner.expired()) continue;
    const double end = transitionEnd(tr);
    if (std::isfinite(end) && (!best || end < *best)) best = end;
  }
  return best;
}

void Runtime::runTimersDue(double t) {
  while (!timerOrder_.empty()) {
    auto first = timerOrder_.begin();
    if (first->first.first > t) break;
    const TaskId id = first->second;
    timerOrder_.erase(first);
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    Timer timer = std::move(it->second);
    // Taken out of both containers before the call, so the callback may set or cancel timers
    // freely. One it sets with no delay is due at once and runs in this same loop.
    timers_.erase(it);
    if (timer.owner.expired()) continue;
    activity_ = true;
    timer.fn();
    pump();
  }
}

void Runtime::stepTransitions(double t) {
  // onComplete may start or cancel transitions, which would upset iteration over the map itself.
  // The loop therefore walks a copy of the keys and checks each one again.
  std::vector<std::pair<const DisplayObject*, uint64_t>> keys;
  keys.reserve(transitions_.size());
  for (const auto& [obj, tr] : transitions_) keys.emplace_back(obj, tr.seq);
  for (const auto& [key, seq] : keys) {
    auto it = transitions_.find(key);
    if (it == transitions_.end() || it->second.seq != seq) continue;  // replaced meanwhile
    Transition& tr = it->second;
    if (tr.owner.expired()) {
      transitions_.erase(it);
      continue;
    }
    activity_ = true;
    const double end = transitionEnd(tr);
    const bool done = t >= end;
    double p;
    if (done) {
      // A finished yoyo tween rests at its start values, any other at its targets. Setting p
      // exactly avoids stopping short through rounding.
      p = tr.tween.yoyo ? 0.0 : 1.0;
    } else if (tr.tween.ms <= 0) {
      p = 1.0;
    } else {
      const double cycle = tr.tween.ms * (tr.tween.yoyo ? 2 : 1);
      // Phase runs from 0 to 1 on the way out and from 1 to 2 on the way back. With ms 200 and
      // yoyo, 300 ms after the start gives 300 / 200 = 1.5, so p = 0.5.
      const double phase = std::fmod(t - tr.start, cycle) / tr.tween.ms;
      p = phase <= 1 ? phase : 2 - phase;
    }
    for (int i = 0; i < kPropCount; ++i)
      if (tr.has[i])
        *propertyOf(*tr.obj, i) = tr.from[i] + static_cast<float>((tr.target[i] - tr.from[i]) * p);
    if (done) {
      auto onComplete = std::move(tr.tween.onComplete);
      // Erased before onComplete runs, so the handler can start a new tween on the same object
      // without it being removed here. tr is invalid from this line on.
      transitions_.erase(it);
      if (onComplete) onComplete();
    }
  }
}

void Runtime::runFrame(double t) {
  // Measured from the last frame that ran, so after a jump dt covers the whole gap.
  const double dt = t - lastFrame_;
  lastFrame_ = t;
  stepTransitions(t);
  const size_t n = frameListeners_.size();
  for (size_t i = 0; i < n && i < frameListeners_.size(); ++i) {
    if (frameListeners_[i].owner.expired()) continue;
    auto fn = frameListeners_[i].fn;
    // Unlike in notify(), the listener's return value decides whether the frame counts as
    // activity.
    if (fn(t, dt)) activity_ = true;
  }
  pump();
  prune();
}

void Runtime::prune() {
  pruneDead(frameListeners_);
  pruneDead(keyListeners_);
  pruneDead(accelListeners_);
  std::erase_if(transitions_, [](const auto& kv) { return kv.second.owner.expired(); });
}

// Moves the clock to t, stopping at each timer and transition end on the way. With everyFrame it
// also runs each 60 Hz frame, so going from 0 to 100 ms runs six; without it a single frame runs
// at the end.
void Runtime::advanceTo(double t, bool everyFrame) {
  pump();
  while (true) {
    const auto timer = nextTimerDue();
    const auto trEnd = nextTransitionEnd();
    // n * 1000 / 60 rather than n * kFrameMs: whole seconds then fall exactly on a frame. A frame
    // a rounding error past `t` runs at `t`, so that steps of kFrameMs run one frame each.
    const double frameAt = static_cast<double>(frameIndex_ + 1) * 1000.0 / 60.0;
    const double frame = frameAt <= t + 1e-6 ? std::min(frameAt, t) : INFINITY;
    double next = INFINITY;
    int what = -1;  // 0 timer, 1 transition end, 2 frame; at equal times in this order
    auto consider = [&](std::optional<double> when, int kind) {
      if (when && *when <= t && *when < next) {
        next = *when;
        what = kind;
      }
    };
    consider(timer, 0);
    consider(trEnd, 1);
    if (everyFrame && std::isfinite(frame)) consider(frame, 2);
    if (what == -1) break;
    // A timer can be overdue, for example after a jump; the clock then stays put rather than going
    // back.
    now_ = std::max(now_, next);
    if (what == 0) {
      runTimersDue(now_);
    } else if (what == 1) {
      stepTransitions(now_);
      pump();
    } else {
      ++frameIndex_;
      runFrame(now_);
    }
  }
  now_ = std::max(now_, t);
  if (!everyFrame) {
    // Sets the frame count from the time, as if no frame had been left out: 250 ms gives frame 15.
    frameIndex_ = static_cast<uint64_t>(now_ * 60.0 / 1000.0);
    runFrame(now_);
  }
}

// Reading clears the flag, so it covers the time since the previous call and suits a single
// reader.
bool Runtime::takeActivity() {
  const bool a = activity_;
  activity_ = false;
  return a;
}

bool Runtime::busy() const {
  return !queue_.empty() || nextTimerDue().has_value() || !transitions_.empty() ||
         backgroundJobs() > 0;
}

// Tells the host how long it may sleep: not at all with tasks or results waiting, one frame while
// a transition is live, otherwise until the next timer. Empty means nothing is scheduled; frame
// listeners alone do not set a deadline.
std::optional<double> Runtime::nextDeadline() const {
  if (!queue_.empty()) return now_;
  if (workerHasResults()) return now_;
  for (const auto& [obj, tr] : transitions_)
    if (!tr.owner.expired()) return now_ + kFrameMs;
  return nextTimerDue();
}

}  // namespace pollora::engine
