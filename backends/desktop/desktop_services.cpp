/*
 * Each line ends with std::endl, so the text is flushed at once.
 */
#include "backends/desktop/desktop_services.h"

#include <ostream>

namespace backends::desktop {

void StreamConsole::print(const std::string& line) {
  out_ << line << std::endl;
}

void LoggedHaptics::vibrate() {
  out_ << "(vibrate)" << std::endl;
}

}  // namespace backends::desktop
