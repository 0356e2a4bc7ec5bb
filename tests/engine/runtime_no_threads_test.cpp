// The runtime as the browser build makes it, without threads: the worker is a queue that the
// event thread works through between steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pollora/engine/runtime.h"

namespace pollora::engine {
namespace {

std::function<std::function<void()>()> job(std::vector<std::string>& log, std::string name) {
  return [&log, name]() -> std::function<void()> {
    log.push_back("job " + name);
    return [&log, name] { log.push_back("back " + name); };
  };
}

// On a virtual clock work takes no time: what a job gives back runs before any later event.
TEST(RuntimeNoThreads, OnAVirtualClockWorkIsBackBeforeTheNextEvent) {
  Runtime rt;
  std::vector<std::string> log;
  for (const char* name : {"a", "b"}) {
    rt.post([&, name] {
      log.push_back(std::string("event ") + name);
      rt.background(job(log, name));
    });
  }
  rt.pump();
  EXPECT_EQ(log,
            (std::vector<std::string>{"event a", "job a", "back a", "event b", "job b", "back b"}));
  EXPECT_EQ(rt.backgroundJobs(), 0u);
  EXPECT_FALSE(rt.busy());
}

// On a real clock a frame runs one job, so a frame never waits for a long list of them; what a
// job gives back runs in that frame, and more pumps in the same frame run no more jobs.
TEST(RuntimeNoThreads, OnARealClockAFrameRunsOneJob) {
  Runtime rt;
  rt.setClock(Clock::Real);
  std::vector<std::string> log;
  const auto frame = [](int n) { return n * Runtime::kFrameMs + 1; };
  rt.advanceTo(frame(1), false);
  for (const char* name : {"a", "b", "c"}) rt.background(job(log, name));
  rt.background([&log]() -> std::function<void()> {
    log.push_back("job d");
    return nullptr;  // nothing to run back: given back all the same
  });
  EXPECT_EQ(rt.backgroundJobs(), 4u);
  EXPECT_EQ(rt.nextDeadline(), rt.now());
  rt.pump();
  rt.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"job a", "back a"}));
  rt.advanceTo(frame(2), false);
  rt.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"job a", "back a", "job b", "back b"}));
  EXPECT_TRUE(rt.busy());
  rt.advanceTo(frame(3), false);
  rt.advanceTo(frame(4), false);
  EXPECT_EQ(log, (std::vector<std::string>{"job a", "back a", "job b", "back b", "job c", "back c",
                                           "job d"}));
  EXPECT_EQ(rt.backgroundJobs(), 0u);
  EXPECT_FALSE(rt.busy());
  EXPECT_FALSE(rt.nextDeadline().has_value());
}

// At the end of a run every job given runs; what they give back waits for the next pump.
TEST(RuntimeNoThreads, FinishingRunsEveryJobAndKeepsWhatTheyGaveBack) {
  Runtime rt;
  rt.setClock(Clock::Real);
  std::vector<std::string> log;
  for (const char* name : {"a", "b"}) rt.background(job(log, name));
  rt.finishBackground();
  EXPECT_EQ(log, (std::vector<std::string>{"job a", "job b"}));
  EXPECT_EQ(rt.backgroundJobs(), 0u);
  EXPECT_TRUE(rt.busy());
  rt.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"job a", "job b", "back a", "back b"}));
}

}  // namespace
}  // namespace pollora::engine
