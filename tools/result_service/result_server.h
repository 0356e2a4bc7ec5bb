#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace pollora::tools {

// Writes every endpoint's answer as a file at `outDir` + its route (outDir/drawvane/hotnumber.php
// ...): the bytes the service sends, for a static web server or a CDN to serve, each with its
// gzip form beside it (hotnumber.php.gz) for the server to send as it is. Every data file
// is read before any is written, so a missing one leaves the folder as it was, and each answer
// replaces its old copy by a rename: a server reading the folder meanwhile sends a whole old
// answer or a whole new one. Empty when all were written, otherwise what went wrong.
std::string exportAnswers(const std::filesystem::path& dataDir,
                          const std::filesystem::path& outDir);

// The reference result service: the six endpoints of the app, each answering with a JSON file
// of a data folder, read afresh at every request.
class ResultServer {
 public:
  // Endpoint path and the data file that answers it.
  static const std::vector<std::pair<std::string, std::string>>& routes();

  ResultServer();
  ~ResultServer();
  ResultServer(const ResultServer&) = delete;
  ResultServer& operator=(const ResultServer&) = delete;

  // Listens on host:port (port 0: any free port) and serves from `dataDir` on a thread of its
  // own. False when the port cannot be bound.
  bool start(int port, std::filesystem::path dataDir, const std::string& host = "127.0.0.1");
  // Stops listening; answers held by hold() are let go first.
  void stop();
  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT": what the app takes as its result base.
  std::string baseUrl() const;

  // Answers `path` with this status and body instead of its file, until cleared.
  void setOverride(const std::string& path, int status, std::string body);
  void clearOverride(const std::string& path);
  // Requests for `path` wait, unanswered, until release(path): an answer that comes late.
  void hold(const std::string& path);
  void release(const std::string& path);
  // Requests that are waiting in hold() right now.
  int waiting() const;
  // Waits until at least `n` requests wait in hold(), at most `limit`; false if they did not.
  bool awaitWaiting(int n, std::chrono::milliseconds limit);
  // Paths asked for so far, in order.
  std::vector<std::string> requests() const;

 private:
  struct Override {
    int status;
    std::string body;
  };
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::filesystem::path dataDir_;
  std::string host_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable arrived_;
  std::map<std::string, Override> overrides_;
  std::set<std::string> held_;
  std::vector<std::string> requests_;
  int waiting_ = 0;
  bool stopping_ = false;
  std::atomic<bool> listenEnded_ = false;
};

}  // namespace pollora::tools
