/*
 * Runs the result server on loopback over a temporary folder and checks what an HTTP client
 * receives. The fixture writes one small JSON file for each route and then starts the server, so a
 * test begins with every route answerable. The first tests ask over HTTP, changing the folder or
 * the server's state between requests. The later ones call exportAnswers on the same folder and
 * compare the files it writes, plain and gzipped, with the bodies the running server sends.
 */
#include "tools/result_service/result_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <fstream>
#include <future>
#include <iterator>
#include <sstream>

#include "temp_folder.h"

namespace {

using pollora::tools::ResultServer;

class ResultService : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file's text holds its own name, so a body shows which file it came from and a route
    // tied to the wrong file fails.
    for (const auto& [path, file] : ResultServer::routes())
      std::ofstream(data.path() / file) << "[{\"file\":\"" << file << "\"}]";
    // Port 0 lets the system choose a free port, so runs side by side do not collide; port() then
    // has to report the chosen one.
    ASSERT_TRUE(server.start(0, data.path()));
    ASSERT_GT(server.port(), 0);
  }
  httplib::Client client() const { return httplib::Client("127.0.0.1", server.port()); }

  // Declared before the server, so it is destroyed after it: the folder outlasts the server that
  // reads from it.
  testsupport::TempFolder data;
  ResultServer server;
};

TEST_F(ResultService, ServesEachEndpointFromItsFile) {
  // Spelled out here instead of read from routes(), so a change to that table makes this test
  // fail.
  const std::map<std::string, std::string> expected = {
      {"/drawvane/4d_draw_list.php", "draw_history_type1.json"},
      {"/drawvane/toto_draw_list.php", "draw_history_type2.json"},
      {"/drawvane/sweep_draw_list.php", "draw_history_type3.json"},
      {"/drawvane/toto_statics.php", "hitnumbers.json"},
      {"/drawvane/hotnumber.php", "hotnumber1.json"},
      {"/drawvane/coldnumber.php", "coldnumber1.json"},
  };
  auto c = client();
  for (const auto& [path, file] : expected) {
    // The app asks with a trailing "?" and nothing after it.
    const auto res = c.Get((path + "?").c_str());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << path;
    EXPECT_EQ(res->body, "[{\"file\":\"" + file + "\"}]") << path;
  }
  // Sent as it is to a client that takes compressed answers, as the app's does.
  const auto plain = c.Get("/drawvane/4d_draw_list.php?", {{"Accept-Encoding", "br, gzip"}});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, "[{\"file\":\"draw_history_type1.json\"}]");
  // Six requests from the loop and the one for compressed answers: 7 in all.
  EXPECT_EQ(server.requests().size(), expected.size() + 1);
  EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(ResultService, AnswersUnknownPathsAndMissingFilesWith404) {
  auto c = client();
  const auto unknown = c.Get("/drawvane/other.php?");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // The file was there when the server started, so the 404 shows that the server looks for it at
  // the time of the request.
  std::filesystem::remove(data.path() / "hitnumbers.json");
  const auto missing = c.Get("/drawvane/toto_statics.php?");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(ResultService, AnOverrideAnswersUntilCleared) {
  // The file behind this route stays in place, which is why clearing the override brings back a
  // 200.
  server.setOverride("/drawvane/hotnumber.php", 500, "not json");
  auto c = client();
  auto res = c.Get("/drawvane/hotnumber.php?");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_EQ(res->body, "not json");
  server.clearOverride("/drawvane/hotnumber.php");
  res = c.Get("/drawvane/hotnumber.php?");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(ResultService, AHeldAnswerWaitsForItsRelease) {
  server.hold("/drawvane/coldnumber.php");
  // The request blocks until the release, so it needs a thread of its own. A deferred task would
  // not start before get(), and no request would ever be seen waiting.
  auto answer = std::async(std::launch::async, [this] {
    auto c = client();
    const auto res = c.Get("/drawvane/coldnumber.php?");
    return res ? res->body : std::string("no answer");
  });
  // The request arrives and waits; the answer stays out until the release.
  ASSERT_TRUE(server.awaitWaiting(1, std::chrono::seconds(10)));
  // A wait of zero seconds only looks: timeout means that the client still has no answer.
  EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  server.release("/drawvane/coldnumber.php");
  EXPECT_EQ(answer.get(), "[{\"file\":\"coldnumber1.json\"}]");
}

TEST_F(ResultService, StartsAgainAfterStopping) {
  server.stop();
  EXPECT_FALSE(server.running());
  // The new port may differ from the old one. client() reads it when called, so the client has to
  // be made after this start.
  ASSERT_TRUE(server.start(0, data.path()));
  auto res = client().Get("/drawvane/4d_draw_list.php?");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

}  // namespace

namespace {

// Read as binary so that line ends stay as stored. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text a gzip stream holds; "not gzip" when it is none.
std::string gunzip(const std::string& packed) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib accept a gzip wrapper only, so a bare zlib
  // stream is refused.
  inflateInit2(&z, 15 + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[4096];
  int rc = Z_OK;
  // Each turn unpacks at most 4096 bytes. A whole stream ends with Z_STREAM_END; one that is cut
  // short, damaged or empty ends with an error code instead, so a missing .gz file comes out as
  // "not gzip".
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "not gzip";
}

// The static copy answers exactly as the service does, whatever the files hold: text that is not
// ASCII, no final newline, a body that is not even JSON.
TEST_F(ResultService, ExportWritesTheBytesTheServiceSendsAtTheRoutesPaths) {
  std::ofstream(data.path() / "draw_history_type3.json", std::ios::binary)
      << "[{\"draw_date\": \"星期三, 2 Dec 2026\"}]\r\n";
  // An empty file is still an answer, and its packed form must be a real gzip stream that holds
  // nothing.
  std::ofstream(data.path() / "hitnumbers.json", std::ios::binary) << "";
  std::ofstream(data.path() / "hotnumber1.json", std::ios::binary) << "not json";
  testsupport::TempFolder out;
  // An earlier export is replaced.
  std::filesystem::create_directories(out.path() / "drawvane");
  std::ofstream(out.path() / "drawvane/coldnumber.php") << "[\"old\"]";
  ASSERT_EQ(pollora::tools::exportAnswers(data.path(), out.path()), "");

  auto c = client();
  for (const auto& [route, file] : ResultServer::routes()) {
    const auto res = c.Get((route + "?").c_str());
    ASSERT_TRUE(res) << route;
    // The leading slash has to go: joined to a folder, an absolute path would replace it.
    EXPECT_EQ(slurp(out.path() / route.substr(1)), res->body) << route;
    EXPECT_EQ(gunzip(slurp(out.path() / (route.substr(1) + ".gz"))), res->body) << route;
  }
  EXPECT_EQ(slurp(out.path() / "drawvane/coldnumber.php"), "[{\"file\":\"coldnumber1.json\"}]");
  // Only the six answers and their packed forms, no scratch files left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path() / "drawvane"), {}), 12);
}

TEST_F(ResultService, ExportWithADataFileMissingLeavesTheOldExportAsItWas) {
  testsupport::TempFolder out;
  ASSERT_EQ(pollora::tools::exportAnswers(data.path(), out.path()), "");
  const std::string before = slurp(out.path() / "drawvane/4d_draw_list.php");
  // Changed so that a half-done export would show: had this list been written before the missing
  // file was noticed, the new text would be in the old export.
  std::ofstream(data.path() / "draw_history_type1.json") << "[\"new\"]";
  std::filesystem::remove(data.path() / "coldnumber1.json");

  const std::string error = pollora::tools::exportAnswers(data.path(), out.path());
  EXPECT_NE(error.find("coldnumber1.json"), std::string::npos) << error;
  EXPECT_EQ(slurp(out.path() / "drawvane/4d_draw_list.php"), before);
  EXPECT_EQ(gunzip(slurp(out.path() / "drawvane/4d_draw_list.php.gz")), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path() / "drawvane"), {}), 12);
}

TEST_F(ResultService, ExportIntoAFolderThatCannotBeMadeSaysWhy) {
  testsupport::TempFolder out;
  // A plain file under the folder's name keeps the folder from being created.
  std::ofstream(out.path() / "drawvane") << "a file where the folder goes";
  const std::string error = pollora::tools::exportAnswers(data.path(), out.path());
  EXPECT_NE(error.find("drawvane"), std::string::npos) << error;
  EXPECT_EQ(slurp(out.path() / "drawvane"), "a file where the folder goes");
}

}  // namespace
