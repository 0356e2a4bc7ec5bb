// The reference result service: serves the app's six endpoints from a folder of JSON files.
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "build_settings.h"
#include "tools/result_service/result_server.h"

namespace {
// The handler does nothing but set this flag, of the type the language lets a signal handler
// write; the wait loop in main reads it.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
  stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
  int port = pollora::settings::kServicePort;
  std::string data = pollora::settings::kResourceDir;
  std::string exportDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails this test and ends in the usage text.
    if ((a == "--port" || a == "--data" || a == "--export") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--data") {
        data = v;
        continue;
      }
      if (a == "--export") {
        exportDir = v;
        continue;
      }
      char* end = nullptr;
      const long p = std::strtol(v.c_str(), &end, 10);
      // Text left after the digits is refused, so "80a" fails, as does 70000. Port 0 passes: the
      // server then binds to any free port.
      if (*end != '\0' || p < 0 || p > 65535) {
        std::cerr << "result_service: bad port \"" << v << "\"\n";
        return 2;
      }
      port = static_cast<int>(p);
    } else {
      std::cerr << "usage: result_service [--port N] [--data DIR]\n"
                   "       result_service --export OUT [--data DIR]\n"
                   "  serves /drawvane/*.php from the JSON files of DIR on 127.0.0.1:N,\n"
                   "  or writes those answers as files under OUT (OUT/drawvane/*.php) and exits\n";
      // Exit code 2 means a bad command line; 1, further down, means the work itself failed.
      return a == "--help" ? 0 : 2;
    }
  }
  // Acted on only after all arguments are read, so --data may come after --export. A port given as
  // well has no effect.
  if (!exportDir.empty()) {
    const std::string error = pollora::tools::exportAnswers(data, exportDir);
    if (!error.empty()) {
      std::cerr << "result_service: " << error << "\n";
      return 1;
    }
    std::cout << "result_service: the six answers of " << data << " written under " << exportDir
              << std::endl;
    return 0;
  }
  // The stop signals are blocked before the server's threads start, which inherit the mask, so
  // only this thread takes them, and only inside sigsuspend: none can slip past the check.
  sigset_t stops, previous;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // previous keeps the mask from before the block; sigsuspend below puts it back for the length of
  // each wait. A stop signal that arrives during start-up stays pending until then.
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  pollora::tools::ResultServer server;
  if (!server.start(port, data)) {
    std::cerr << "result_service: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  // The address comes from the server because the port asked for may be 0. endl flushes, so a
  // program reading this through a pipe gets the line at once.
  std::cout << "result_service: listening on " << server.baseUrl() << " with data from " << data
            << std::endl;
  while (!stopRequested) sigsuspend(&previous);
  // Lets go of held requests and joins the listening thread before the process ends.
  server.stop();
  return 0;
}
