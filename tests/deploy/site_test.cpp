// The browser site as deploy/nginx.conf serves it: a build made into a site by the site script,
// the lists exported by the result service, nginx on loopback, and what a browser or a CDN is
// told about each file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "nginx_server.h"
#include "tools/result_service/result_server.h"

namespace pollora::testing {
namespace {

namespace fs = std::filesystem;
using tools::ResultServer;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The SHA-256 of a file in hex, as coreutils gives it.
std::string sha256Of(const fs::path& p) {
  FILE* out = popen(("sha256sum '" + p.string() + "'").c_str(), "r");
  if (!out) return "";
  char hex[65] = {};
  const size_t n = fread(hex, 1, 64, out);
  pclose(out);
  return std::string(hex, n);
}

// Width and height of a PNG, from its header.
std::pair<int, int> pngSize(const fs::path& p) {
  const std::string b = slurp(p);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&b](size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) |
           (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

class Site : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build as the web build leaves it: the page, its code and data, and the build system's
    // own files beside them.
    spit(build.path() / "index.html",
         "<!doctype html><html><head><meta charset=\"utf-8\"><title>Pollora</title></head>"
         "<body><canvas id=\"canvas\"></canvas><script async src=\"pollora.js\"></script>"
         "</body></html>");
    std::string code;
    for (int i = 0; i < 2000; ++i) code += "function f" + std::to_string(i) + "() { return 1; }\n";
    spit(build.path() / "pollora.js", code);
    spit(build.path() / "pollora.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(50000, '\0'));
    std::string noise;
    for (unsigned x = 1; noise.size() < 20000; x = x * 1103515245u + 12345u)
      noise += static_cast<char>(x >> 24);
    spit(build.path() / "pollora.data", noise);
    // Data packages with their loaders: one of one scale and language, one language's fonts and
    // the one every page takes.
    for (const char* package : {"res-4x-en", "res-fonts-en", "res-base"}) {
      spit(build.path() / (std::string(package) + ".data"), noise);
      spit(build.path() / (std::string(package) + ".js"), code);
    }
    spit(build.path() / "CMakeCache.txt", "not part of the app");

    for (const auto& [route, file] : ResultServer::routes())
      spit(data.path() / file, "[{\"file\":\"" + file + "\",\"draw_date\":\"星期三\"}]");
    ASSERT_EQ(tools::exportAnswers(data.path(), site.path()), "");
    build1 = makeSite();
    ASSERT_FALSE(build1.empty());

    server.fill("@SITE@", site.path().string());
    server.fill("@WORKERS@", "1");
    ASSERT_TRUE(server.start("nginx.conf", data.path())) << server.file("error.log");
  }

  // Runs the site script on the build; the build's name it printed, empty when it failed.
  std::string makeSite(const std::string& marker = "") {
    const fs::path out = build.path() / "site-script.out";
    const std::string command = std::string(POLLORA_PYTHON) + " " + POLLORA_WEB_SITE_SCRIPT + " '" +
                                build.path().string() + "' '" + site.path().string() +
                                "' --marker '" + marker + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) return "";
    std::string name = slurp(out);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
    httplib::Client c("127.0.0.1", port());
    c.set_decompress(true);
    if (!headers.count("Accept-Encoding")) headers.emplace("Accept-Encoding", "identity");
    return c.Get(path.c_str(), headers);
  }
  int port() const { return std::stoi(server.baseUrl().substr(server.baseUrl().rfind(':') + 1)); }

  testsupport::TempFolder build, site, data;
  std::string build1;
  NginxServer server;
};

// What every answer says the page may do, errors included.
void expectPolicy(const httplib::Response& res) {
  const std::string csp = res.get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << csp;
  EXPECT_NE(csp.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos) << csp;
  EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << csp;
  for (const char* never :
       {"unsafe-inline", "'unsafe-eval'", "*", "http:", "https:", "data:", "blob:"})
    EXPECT_EQ(csp.find(never), std::string::npos) << never;
  EXPECT_EQ(res.get_header_value("X-Frame-Options"), "DENY");
  EXPECT_EQ(res.get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(res.get_header_value("X-Content-Type-Options"), "nosniff");
  const std::string features = res.get_header_value("Permissions-Policy");
  EXPECT_NE(features.find("accelerometer=(self), gyroscope=(self)"), std::string::npos);
  for (const char* denied : {"magnetometer=()", "camera=()", "microphone=()", "geolocation=()"})
    EXPECT_NE(features.find(denied), std::string::npos) << denied;
}

TEST_F(Site, EachKindOfFileHasItsTypeCacheRuleAndCompression) {
  const std::string v = "/v/" + build1 + "/";
  struct Row {
    std::string path, type, cache;
    bool compressed;  // when the client takes gzip
  };
  const Row rows[] = {
      {"/", "text/html; charset=utf-8", "no-cache", true},
      {"/index.html", "text/html; charset=utf-8", "no-cache", true},
      {"/sw.js", "text/javascript; charset=utf-8", "no-cache", true},
      {"/manifest.webmanifest", "application/manifest+json; charset=utf-8", "no-cache", true},
      {v + "pollora.js", "text/javascript; charset=utf-8", "public, max-age=31536000, immutable",
       true},
      {v + "pollora.wasm", "application/wasm", "public, max-age=31536000, immutable", true},
      // Noise does not shrink: sent as it is.
      {v + "pollora.data", "application/octet-stream", "public, max-age=31536000, immutable",
       false},
      {v + "icons/icon-192.png", "image/png", "public, max-age=31536000, immutable", false},
      {"/drawvane/4d_draw_list.php?", "application/json; charset=utf-8",
       "public, max-age=0, s-maxage=60", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    const auto plain = get(r.path);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->get_header_value("Content-Type"), r.type);
    EXPECT_EQ(plain->get_header_value("Cache-Control"), r.cache);
    expectPolicy(*plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    EXPECT_TRUE(plain->has_header("ETag"));
    EXPECT_TRUE(plain->has_header("Last-Modified"));

    const auto packed = get(r.path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), r.compressed ? "gzip" : "");
    EXPECT_EQ(packed->body, plain->body) << "unpacked, the same bytes";
    if (r.compressed) {
      EXPECT_EQ(packed->get_header_value("Vary"), "Accept-Encoding");
    }
  }
  EXPECT_EQ(get(v + "pollora.wasm")->body, slurp(build.path() / "pollora.wasm"));
  EXPECT_EQ(get(v + "pollora.data")->body, slurp(build.path() / "pollora.data"));
}

// A browser that takes brotli gets the build's files packed by it, as stored beside them; one
// that does not still gets gzip; what does not shrink comes as it is.
TEST_F(Site, TheBuildsFilesComeInBrotliWhereTheBrowserTakesIt) {
  const std::string v = "/v/" + build1 + "/";
  const fs::path dir = site.path() / "v" / build1;
  httplib::Client c("127.0.0.1", port());
  c.set_decompress(false);
  struct Row {
    std::string name, encoding;
  };
  const Row rows[] = {{"pollora.wasm", "br"}, {"pollora.js", "br"}, {"pollora.data", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto res = c.Get((v + r.name).c_str(), {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Encoding"), r.encoding);
    EXPECT_EQ(res->body, slurp(dir / (r.encoding.empty() ? r.name : r.name + ".br")));
    if (!r.encoding.empty()) {
      EXPECT_LT(fs::file_size(dir / (r.name + ".br")), fs::file_size(dir / (r.name + ".gz")));
    }
  }
  EXPECT_FALSE(fs::exists(dir / "pollora.data.br")) << "noise packs to no less";
  const auto gz = c.Get((v + "pollora.wasm").c_str(), {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(gz);
  EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
}

TEST_F(Site, TheListsAreTheServicesBytesWithValidators) {
  ResultServer service;
  ASSERT_TRUE(service.start(0, data.path()));
  httplib::Client direct("127.0.0.1", service.port());
  for (const auto& [route, file] : ResultServer::routes()) {
    SCOPED_TRACE(route);
    const auto res = get(route + "?");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, direct.Get((route + "?").c_str())->body);
    const std::string etag = res->get_header_value("ETag");
    const std::string modified = res->get_header_value("Last-Modified");
    ASSERT_NE(etag, "");
    ASSERT_NE(modified, "");
    // A client or CDN that holds the list asks again and gets "not modified", with no body.
    for (const httplib::Headers& ask : {httplib::Headers{{"If-None-Match", etag}},
                                        httplib::Headers{{"If-Modified-Since", modified}}}) {
      const auto again = get(route + "?", ask);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->status, 304);
      EXPECT_EQ(again->body, "");
      EXPECT_EQ(again->get_header_value("Cache-Control"), "public, max-age=0, s-maxage=60");
    }
  }

  // A long list goes compressed as the export packed it (a length, not chunks compressed on the
  // way); a new export is a new answer with a new validator.
  std::string longList = "[";
  for (int i = 0; i < 500; ++i) longList += R"({"draw_no":")" + std::to_string(5000 - i) + R"("},)";
  longList.back() = ']';
  const auto before = get("/drawvane/toto_draw_list.php?");
  spit(data.path() / "draw_history_type2.json", longList);
  ASSERT_EQ(tools::exportAnswers(data.path(), site.path()), "");
  const auto after =
      get("/drawvane/toto_draw_list.php?",
          {{"Accept-Encoding", "gzip"}, {"If-None-Match", before->get_header_value("ETag")}});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
  EXPECT_EQ(after->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(after->get_header_value("Content-Length"),
            std::to_string(fs::file_size(site.path() / "drawvane/toto_draw_list.php.gz")));
  EXPECT_EQ(after->body, longList);
  EXPECT_NE(after->get_header_value("ETag"), before->get_header_value("ETag"));
}

TEST_F(Site, WritesAreRefusedAndErrorsAreNotKept) {
  httplib::Client c("127.0.0.1", port());
  for (const char* path : {"/drawvane/hotnumber.php", "/", "/sw.js"}) {
    const auto res = c.Post(path, "[]", "application/json");
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 403) << path;
    expectPolicy(*res);
  }
  for (const std::string& path :
       std::vector<std::string>{"/v/" + build1 + "/missing.js", "/v/0000000000000000/pollora.js",
                                "/drawvane/other.php?"}) {
    const auto res = get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_FALSE(res->has_header("Cache-Control")) << path;
    expectPolicy(*res);
  }
}

// What the page, the manifest and the worker say about the build, and what a new build changes.
TEST_F(Site, ThePageManifestAndWorkerNameTheBuildAndItsFiles) {
  const fs::path dir = site.path() / "v" / build1;
  ASSERT_TRUE(std::regex_match(build1, std::regex("[0-9a-f]{16}"))) << build1;
  const std::string page = slurp(site.path() / "index.html");
  EXPECT_NE(page.find("src=\"v/" + build1 + "/pollora.js\""), std::string::npos) << page;
  EXPECT_NE(page.find("<meta name=\"pollora-build\" content=\"" + build1 + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("<link rel=\"manifest\" href=\"manifest.webmanifest\">"), std::string::npos);
  EXPECT_LT(page.find("<meta charset"), page.find("<script")) << "the charset comes first";
  EXPECT_FALSE(fs::exists(dir / "CMakeCache.txt"));

  const auto manifest = nlohmann::json::parse(slurp(site.path() / "manifest.webmanifest"));
  EXPECT_EQ(manifest["name"], "Pollora");
  EXPECT_EQ(manifest["display"], "standalone");
  EXPECT_EQ(manifest["orientation"], "portrait");
  EXPECT_EQ(manifest["theme_color"], "#FFF8DC");
  EXPECT_EQ(manifest["start_url"], "./");
  std::set<std::string> purposes;
  for (const auto& icon : manifest["icons"]) {
    const std::string src = icon["src"];
    const auto [w, h] = pngSize(site.path() / src);
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), icon["sizes"]) << src;
    purposes.insert(std::string(icon["purpose"]) + " " + std::string(icon["sizes"]));
  }
  EXPECT_EQ(purposes, (std::set<std::string>{"any 192x192", "any 512x512", "maskable 192x192",
                                             "maskable 512x512"}));
  EXPECT_EQ(pngSize(dir / "icons/apple-touch-icon.png"), std::make_pair(180, 180));

  // The worker caches the page, the manifest and every file of the build, and no list; the
  // packages of one scale or language only once a page fetched them.
  auto listOf = [](const std::string& worker, const std::string& name) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(worker, m, std::regex("const " + name + R"( = (\[[^\]]*\]);)")));
    return nlohmann::json::parse(m[1].str()).get<std::set<std::string>>();
  };
  const std::string worker = slurp(site.path() / "sw.js");
  EXPECT_NE(worker.find("const BUILD = '" + build1 + "';"), std::string::npos);
  std::set<std::string> optional;
  for (const char* package : {"res-4x-en.", "res-fonts-en."})
    for (const char* suffix : {"data", "js"})
      optional.insert("v/" + build1 + "/" + package + suffix);
  std::set<std::string> expected = {"./", "manifest.webmanifest"};
  for (const auto& f : fs::recursive_directory_iterator(dir))
    if (f.is_regular_file() && f.path().extension() != ".gz" && f.path().extension() != ".br")
      expected.insert(fs::relative(f.path(), site.path()).string());
  const std::set<std::string> all = expected;
  for (const std::string& path : optional) EXPECT_EQ(expected.erase(path), 1u) << path;
  EXPECT_TRUE(expected.contains("v/" + build1 + "/res-base.data"));
  EXPECT_EQ(listOf(worker, "SHELL"), expected);
  EXPECT_EQ(listOf(worker, "OPTIONAL"), optional);
  // ... each with the hash of the bytes the site holds, which the worker checks them against.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(worker, m, std::regex(R"(const HASHES = (\{[^}]*\});)")));
  const auto hashes = nlohmann::json::parse(m[1].str());
  EXPECT_EQ(hashes.size(), all.size());
  for (const std::string& path : all) {
    EXPECT_EQ(hashes.value(path, ""), sha256Of(site.path() / (path == "./" ? "index.html" : path)))
        << path;
  }
  // The page runs no inline code and carries no inline style: the content policy allows none.
  EXPECT_EQ(std::regex_search(page, std::regex(R"(<script(?![^>]*\bsrc=)[^>]*>)")), false) << page;
  EXPECT_EQ(page.find("<style"), std::string::npos);
  EXPECT_EQ(page.find("data:"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "pollora.wasm.gz"));
  EXPECT_FALSE(fs::exists(dir / "pollora.data.gz")) << "noise packs to no less";

  // The same build again is the same build; a changed one is a new folder and a new worker,
  // the one before it stays for pages that are loading it, the one before that goes.
  EXPECT_EQ(makeSite(), build1);
  const std::string build2 = makeSite("second");
  ASSERT_NE(build2, "");
  EXPECT_NE(build2, build1);
  EXPECT_NE(slurp(site.path() / "sw.js").find("const BUILD = '" + build2 + "';"),
            std::string::npos);
  EXPECT_NE(slurp(site.path() / "index.html").find("v/" + build2 + "/pollora.js"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir));
  const std::string build3 = makeSite("third");
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(fs::exists(site.path() / "v" / build2));
  EXPECT_TRUE(fs::exists(site.path() / "v" / build3 / "pollora.js"));
  EXPECT_EQ(get("/v/" + build3 + "/pollora.js")->status, 200);
  // The lists were left alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(site.path() / "drawvane"), {}), 12);
}

}  // namespace
}  // namespace pollora::testing
