#pragma once
// nginx on a free loopback port, run by a test from a config kept with the tests.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "loopback_port.h"
#include "temp_folder.h"

extern char** environ;

namespace pollora::testing {

class NginxServer {
 public:
  ~NginxServer() { stop(); }

  // A further placeholder of the configs and its value (@PORT@, @LISTEN@, @PREFIX@ and @DATA@
  // are filled in anyway).
  void fill(const std::string& placeholder, const std::string& value) {
    values_[placeholder] = value;
  }

  // Renders every config of POLLORA_NGINX_CONF_DIR into a folder of its own with the port and
  // `data` filled in, and starts nginx on `config`. False when it did not come up.
  bool start(const std::string& config, const std::filesystem::path& data) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = freeLoopbackPort();
      render(data);
      const std::string conf = (prefix_.path() / config).string();
      const std::string prefixArg = prefix_.path().string() + "/";
      const std::string errorLog = (prefix_.path() / "error.log").string();
      const char* argv[] = {POLLORA_NGINX, "-p", prefixArg.c_str(), "-c",
                            conf.c_str(),  "-e", errorLog.c_str(),  nullptr};
      if (posix_spawn(&pid_, POLLORA_NGINX, nullptr, nullptr, const_cast<char**>(argv), environ) !=
          0) {
        pid_ = -1;
        return false;
      }
      if (awaitListening()) return true;
      stop();
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // nginx ends at once on SIGTERM; a hung one is killed after 5 s.
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string file(const std::string& name) const {
    std::ifstream in(prefix_.path() / name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  void render(const std::filesystem::path& data) {
    for (const auto& entry : std::filesystem::directory_iterator(POLLORA_NGINX_CONF_DIR)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      std::string s = text.str();
      replaceAll(s, "@PREFIX@", prefix_.path().string());
      replaceAll(s, "@PORT@", std::to_string(port_));
      replaceAll(s, "@LISTEN@", "127.0.0.1:" + std::to_string(port_));
      replaceAll(s, "@DATA@", data.string());
      for (const auto& [placeholder, value] : values_) replaceAll(s, placeholder, value);
      std::ofstream(prefix_.path() / entry.path().filename()) << s;
    }
  }

  static void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  }

  // Up to 10 s for nginx to take connections; false at once if it has ended.
  bool awaitListening() {
    for (int i = 0; i < 1000; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(port_));
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  testsupport::TempFolder prefix_;
  std::map<std::string, std::string> values_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace pollora::testing
