/*
 * Feeds a script to the driver as a small state machine. Each step() either reads, parses and runs
 * one line or looks again at a `downloads` begun earlier, and run() repeats it, giving the network
 * time between looks. Done and Failed are final: further steps return them without reading more.
 */
#include "backends/headless/script_runner.h"

#include <istream>
#include <ostream>

namespace backends::headless {

namespace {
// Reads one line of at most kMaxScriptLine bytes; End at the end of the input. A longer line
// (a file with no line ends, such as a device) stops at once instead of growing without limit.
enum class LineRead { Line, End, TooLong };
LineRead readLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  if (!buf) return LineRead::End;
  while (true) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
    if (c == '\n') return LineRead::Line;
    // Tested before the byte is added, so a line of exactly 1048576 bytes passes when a line end
    // or the end of input follows, and one byte more fails.
    if (line.size() == Driver::kMaxScriptLine) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
}
}  // namespace

ScriptRunner::ScriptRunner(Driver& driver, std::istream& in, std::ostream& err)
    : driver_(driver), in_(in), err_(err) {}

ScriptRunner::Status ScriptRunner::fail(const std::string& why) {
  err_ << "script error: line " << number_ << ": " << why << "\n";
  return status_ = Status::Failed;
}

ScriptRunner::Status ScriptRunner::step() {
  if (status_ == Status::Waiting) {
    if (!driver_.downloadsOver()) return status_;
    status_ = Status::Running;
    const Command done = std::move(*downloads_);
    // State is settled before `ran` is called, so a callback that asks waiting() gets false.
    downloads_.reset();
    if (ran) ran(done);
    return status_;
  }
  if (status_ != Status::Running) return status_;
  const LineRead read = readLine(in_, line_);
  if (read == LineRead::End) return status_ = Status::Done;
  ++number_;
  if (read == LineRead::TooLong)
    return fail("longer than " + std::to_string(Driver::kMaxScriptLine) + " bytes");
  std::string error;
  const auto command = parseCommand(line_, error);
  // Begun here and not through driver_.run(), so that step() returns while the network is busy.
  if (command && command->kind == Command::Kind::Downloads) {
    driver_.beginDownloads();
    if (!driver_.downloadsOver()) {
      downloads_ = *command;
      return status_ = Status::Waiting;
    }
  } else if (command) {
    error = driver_.run(*command);
  }
  if (!error.empty()) return fail(std::string(trim(line_)) + ": " + error);
  // The dereference relies on parseCommand() setting `error` whenever it returns nothing; that
  // case has left through fail() above.
  if (ran) ran(*command);
  return status_;
}

int ScriptRunner::run() {
  while (true) {
    switch (step()) {
      case Status::Running:
        break;
      case Status::Waiting:
        driver_.waitForNetwork();
        break;
      case Status::Done:
        return 0;
      case Status::Failed:
        return 1;
    }
  }
}

}  // namespace backends::headless
