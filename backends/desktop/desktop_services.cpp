/*
 * Runs document writes as background jobs and puts console lines and vibrations on a stream. A
 * write job calls the writer with the document's path, then returns a closure that reports the
 * outcome to the caller.
 */
#include "backends/desktop/desktop_services.h"

#include <ostream>

namespace backends::desktop {

using pollora::engine::platform::DocumentWrite;
using pollora::engine::platform::WriteOutcome;

void FolderStorage::write(std::string name, pollora::engine::platform::DocumentWriter writer,
                          std::function<void(WriteOutcome)> done) {
  runtime_.background(
      [writer = std::move(writer), file = documents / name, done = std::move(done)]() mutable {
        // An empty writer counts as a failure; below, any result other than Failed is reported as
        // Stored.
        const DocumentWrite did = writer ? writer(file) : DocumentWrite::Failed;
        // What the writer holds (the bytes) goes here, off the event thread.
        writer = nullptr;
        return std::function<void()>([did, done = std::move(done)] {
          if (done)
            done(did == DocumentWrite::Failed ? WriteOutcome::Failed : WriteOutcome::Stored);
        });
      });
}

void StreamConsole::print(const std::string& line) {
  out_ << line << std::endl;
}

void LoggedHaptics::vibrate() {
  out_ << "(vibrate)" << std::endl;
}

}  // namespace backends::desktop
