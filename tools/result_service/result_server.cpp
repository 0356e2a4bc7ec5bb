#include "tools/result_service/result_server.h"

#include <httplib.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "app/logic/data_files.h"

namespace pollora::tools {

namespace {
// Answers go out as they are. httplib compresses a plain "application/json" for any client that
// accepts it, with brotli at its highest quality: seconds for a long history. With the charset
// named, it leaves the body alone.
constexpr const char* kJson = "application/json; charset=utf-8";

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream body;
  body << in.rdbuf();
  if (in.bad()) return false;
  out = body.str();
  return true;
}

// The gzip form of `text` at the highest level, with no name or time in its header, so the
// same answer always packs to the same bytes.
bool gzipped(const std::string& text, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  out.resize(deflateBound(&z, text.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(z.total_out);
  deflateEnd(&z);
  return done;
}

// Writes `body` over `target` by a rename, so a reader sees the whole old or the whole new file.
std::string replaceFile(const std::filesystem::path& target, const std::string& body) {
  std::error_code ec;
  std::filesystem::path temporary = target;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << body;
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return "cannot write " + temporary.string();
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return "cannot replace " + target.string() + ": " + ec.message();
  }
  return {};
}
}  // namespace

std::string exportAnswers(const std::filesystem::path& dataDir,
                          const std::filesystem::path& outDir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::path, std::string>> answers;
  for (const auto& [route, file] : ResultServer::routes()) {
    std::string body;
    if (!readFile(dataDir / file, body)) return "cannot read " + (dataDir / file).string();
    answers.emplace_back(outDir / route.substr(1), std::move(body));
  }
  for (const auto& [target, body] : answers) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot create " + target.parent_path().string() + ": " + ec.message();
    // The compressed form first: a web server sends NAME.gz to a client that takes gzip
    // instead of compressing NAME again at every request.
    fs::path packedTarget = target;
    packedTarget += ".gz";
    std::string packed;
    if (!gzipped(body, packed)) return "cannot compress " + target.string();
    if (std::string error = replaceFile(packedTarget, packed); !error.empty()) return error;
    if (std::string error = replaceFile(target, body); !error.empty()) {
      // No compressed form that disagrees with the answer beside it.
      fs::remove(packedTarget, ec);
      return error;
    }
  }
  return {};
}

const std::vector<std::pair<std::string, std::string>>& ResultServer::routes() {
  static const std::vector<std::pair<std::string, std::string>> r = [] {
    std::vector<std::pair<std::string, std::string>> routes;
    for (const DataFile& f : dataFiles())
      if (!f.path.empty()) routes.emplace_back(routeOf(f), std::string(f.file));
    return routes;
  }();
  return r;
}

ResultServer::ResultServer() = default;

ResultServer::~ResultServer() {
  stop();
}

bool ResultServer::start(int port, std::filesystem::path dataDir, const std::string& host) {
  if (running()) return false;
  server_ = std::make_unique<httplib::Server>();
  // One request a connection: a client that keeps its connection open cannot hold up stop().
  server_->set_keep_alive_max_count(1);
  dataDir_ = std::move(dataDir);
  host_ = host;
  stopping_ = false;
  for (const auto& [path, file] : routes()) {
    server_->Get(path,
                 [this, path = path, file = file](const httplib::Request&, httplib::Response& res) {
                   std::unique_lock lock(mutex_);
                   requests_.push_back(path);
                   if (held_.count(path)) {
                     ++waiting_;
                     arrived_.notify_all();
                     released_.wait(lock, [&] { return stopping_ || !held_.count(path); });
                     --waiting_;
                   }
                   if (auto it = overrides_.find(path); it != overrides_.end()) {
                     res.status = it->second.status;
                     res.set_content(it->second.body, kJson);
                     return;
                   }
                   lock.unlock();
                   std::string body;
                   if (!readFile(dataDir_ / file, body)) {
                     res.status = 404;
                     res.set_content("{\"error\":\"no data file " + file + "\"}", kJson);
                     return;
                   }
                   res.status = 200;
                   res.set_content(body, kJson);
                 });
  }
  port_ =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    server_.reset();
    port_ = 0;
    return false;
  }
  listenEnded_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // httplib ignores a stop() that comes before its accept loop runs, so start() returns only
  // once the loop is under way.
  while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
  return true;
}

void ResultServer::stop() {
  if (!server_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    held_.clear();
  }
  released_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string ResultServer::baseUrl() const {
  return "http://" + host_ + ":" + std::to_string(port_);
}

void ResultServer::setOverride(const std::string& path, int status, std::string body) {
  std::lock_guard lock(mutex_);
  overrides_[path] = {status, std::move(body)};
}

void ResultServer::clearOverride(const std::string& path) {
  std::lock_guard lock(mutex_);
  overrides_.erase(path);
}

void ResultServer::hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  held_.insert(path);
}

void ResultServer::release(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    held_.erase(path);
  }
  released_.notify_all();
}

int ResultServer::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

bool ResultServer::awaitWaiting(int n, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return waiting_ >= n; });
}

std::vector<std::string> ResultServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace pollora::tools
