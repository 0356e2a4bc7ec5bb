#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "backends/headless/driver.h"

namespace backends::headless {

// Runs a script on the driver one command at a time, with a script's limits: a line of at most
// Driver::kMaxScriptLine bytes, read before any more of it is, and the first line that fails
// told as "script error: line N: ..." on `err`. A caller that must give the browser its turn
// between frames steps it; one that may wait in place runs it whole.
class ScriptRunner {
 public:
  enum class Status {
    Running,  // a command ran; the next one is to run
    Waiting,  // a `downloads` waits for the network: step again later
    Done,     // the script ended well
    Failed,   // a line failed, told on `err`
  };
  ScriptRunner(Driver& driver, std::istream& in, std::ostream& err);

  // Reads and runs the next line, or looks again at the `downloads` under way.
  Status step();
  // Steps to the end, the network given its time while a `downloads` waits: 0, or 1 when a
  // line failed.
  int run();
  bool waiting() const { return status_ == Status::Waiting; }

  // Runs after each command that went well (the page hands on the files it wrote).
  std::function<void(const Command&)> ran;

 private:
  Status fail(const std::string& why);

  Driver& driver_;
  std::istream& in_;
  std::ostream& err_;
  std::string line_;
  int number_ = 0;
  std::optional<Command> downloads_;  // the `downloads` under way
  Status status_ = Status::Running;
};

}  // namespace backends::headless
