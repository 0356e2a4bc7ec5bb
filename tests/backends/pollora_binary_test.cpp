// The built pollora binary, worked through its command line as a reviewer or a script works it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "sdl_test_support.h"
#include "tools/result_service/result_server.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

struct Outcome {
  // Stays -1 when the command could not be started or did not exit normally, so it never passes
  // for a real exit status.
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Keeps spaces and special characters from the shell. The text must hold no single quote itself,
// as that would end the quoting early.
std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// The command goes through a shell, so args may carry a redirection such as "< file", and env may
// be a whole "env -u NAME" prefix. Paths in args must already be quoted.
Outcome runPollora(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + quoted(POLLORA_BINARY) + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  // The output is read to its end first: closing the pipe earlier could cut off a program that is
  // still writing.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The size of a PNG and how many distinct colours it holds (up to a few).
struct Picture {
  int w = 0, h = 0;
  size_t colours = 0;
};

// Samples every seventh pixel of every seventh row and stops at 16 colours, which is enough to
// tell a drawn screen from a blank one. A file that cannot be loaded gives 0 x 0 and no colours,
// so the size checks fail.
Picture look(const fs::path& file) {
  Picture pic;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return pic;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  pic.w = argb->w;
  pic.h = argb->h;
  std::set<uint32_t> seen;
  for (int y = 0; y < argb->h && seen.size() < 16; y += 7) {
    // The pitch is in bytes and may exceed four times the width, so the row is found on a byte
    // pointer before it is read as 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        y * argb->pitch);
    for (int x = 0; x < argb->w && seen.size() < 16; x += 7) seen.insert(row[x]);
  }
  pic.colours = seen.size();
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return pic;
}

// Gives each test its own documents folder and a local result service, so that no run sees files
// left by another. The service must be started before common() asks for its base URL.
class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.start(0, POLLORA_RESOURCE_DIR));
    fs::create_directories(dir.path() / "documents");
  }
  std::string common() const {
    return "--documents " + quoted((dir.path() / "documents").string()) + " --result-base " +
           quoted(service.baseUrl()) + " --locale en-US --seed 7";
  }
  // Each call overwrites the same script. The stream is a temporary, closed at the end of its
  // statement, so the text is on file before the binary opens it.
  fs::path writeScript(const std::string& text) const {
    const fs::path p = dir.path() / "script.txt";
    std::ofstream(p) << text;
    return p;
  }
  TempFolder dir;
  pollora::tools::ResultServer service;
};

TEST_F(Binary, ListsDeviceProfilesOneALine) {
  const Outcome r = runPollora("--list-devices");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::regex line("([a-z0-9-]+)\t([^\t]+)\t([a-z]+)\t([0-9]+)x([0-9]+)");
  std::istringstream in(r.output);
  std::string l;
  bool ipad = false, large = false;
  int lines = 0;
  while (std::getline(in, l)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    ++lines;
    ipad |= m[2].str().starts_with("iPad");
    // Either side may reach 1024, so a profile counts as large whichever way round it is held.
    large |= std::stoi(m[4]) >= 1024 || std::stoi(m[5]) >= 1024;
  }
  EXPECT_GE(lines, 5);
  EXPECT_TRUE(ipad);
  EXPECT_TRUE(large);
}

TEST_F(Binary, RunsAScriptAndDumpsWhatItSees) {
  const fs::path dump = dir.path() / "dump.json", shot = dir.path() / "shot.png";
  const fs::path script = writeScript("# start-up and loading\nwait 2600\ndownloads\ndump " +
                                      dump.string() + "\nscreenshot " + shot.string() + "\n");
  const Outcome r = runPollora("--headless --device android-tall " + common() + " --script " +
                               quoted(script.string()));
  ASSERT_EQ(r.status, 0) << r.output;

  std::ifstream in(dump);
  const auto d = nlohmann::json::parse(in);
  // Exactly the scripted wait: the downloads command adds nothing to the program's clock.
  EXPECT_EQ(d["time_ms"], 2600);
  EXPECT_TRUE(d["scene"].is_string());
  EXPECT_TRUE(d["overlay"].is_null());
  EXPECT_EQ(d["lang"], "en");
  // Scaling 1080 x 2400 to a width of 320 would give a height of about 711, but the expected
  // height is 570, so the screen does not simply follow the device's proportions.
  EXPECT_EQ(d["screen"]["width"], 320);
  EXPECT_EQ(d["screen"]["height"], 570);
  EXPECT_EQ(d["screen"]["isTablet"], true);  // 2400 pixels high
  EXPECT_TRUE(d["console"].is_array());
  for (const char* key : {"alerts", "shares", "ads", "requests"})
    EXPECT_TRUE(d["platform"][key].is_array()) << key;
  EXPECT_TRUE(d["platform"]["vibrations"].is_number_integer());
  EXPECT_EQ(d["platform"]["exited"], false);
  // Every request went to the service given, and every one was answered before the dump.
  const auto& requests = d["platform"]["requests"];
  ASSERT_FALSE(requests.empty());
  for (const auto& url : requests)
    EXPECT_TRUE(url.get<std::string>().starts_with(service.baseUrl())) << url;
  // The service's own count must match the dump's, so a request that is missing from either side
  // shows up.
  EXPECT_EQ(service.requests().size(), requests.size());
  EXPECT_EQ(d["tree"]["type"], "group");
  EXPECT_TRUE(d["tree"]["children"].is_array());

  // The screenshot has the device's full pixels, not the 320 x 570 units of the dump.
  const Picture pic = look(shot);
  EXPECT_EQ(pic.w, 1080);
  EXPECT_EQ(pic.h, 2400);
  EXPECT_GT(pic.colours, 3u);
}

TEST_F(Binary, ReadsTheScriptFromStandardInputAndDumpsToStandardOutput) {
  const fs::path script = writeScript("wait 100\ndump -\n");
  const Outcome r =
      runPollora("--headless " + common() + " --script - < " + quoted(script.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  // The output holds both streams, so this parse also fails if the program prints anything besides
  // the dump.
  const auto d = nlohmann::json::parse(r.output);
  EXPECT_EQ(d["time_ms"], 100);
  EXPECT_EQ(d["screen"]["width"], 320);
  EXPECT_EQ(d["screen"]["height"], 480);  // the default phone
}

TEST_F(Binary, AFailingCommandIsAScriptError) {
  const fs::path script = writeScript("wait 10\ntap name:no_such_node\ndump -\n");
  const Outcome r = runPollora("--headless " + common() + " --script " + quoted(script.string()));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("script error: line 2"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("time_ms"), std::string::npos);  // nothing after the failing line
}

// A write that fails is said, not passed over: a full disk is a script error, for a picture and
// for a dump alike.
TEST_F(Binary, AFailedWriteIsAScriptError) {
  // /dev/full can be opened but refuses the data with "no space left", so the failure appears only
  // in writing, not in opening.
  for (const char* line : {"screenshot /dev/full", "dump /dev/full"}) {
    const fs::path script = writeScript(std::string("wait 10\n") + line + "\n");
    const Outcome r = runPollora("--headless " + common() + " --script " + quoted(script.string()));
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_NE(r.output.find(std::string("script error: line 2: ") + line + ": cannot write"),
              std::string::npos)
        << r.output;
  }
}

// Under a file size limit (`ulimit -f`) a write past it fails alone, as on a full disk: the app
// goes on, with what it could not store left unstored, and the small files still written.
TEST_F(Binary, AFileSizeLimitFailsTheWritesPastItAlone) {
  // The default disposition, whatever this process was given: the app must set its own.
  std::signal(SIGXFSZ, SIG_DFL);
  const fs::path documents = dir.path() / "documents";
  const fs::path script = writeScript("wait 2600\ndownloads\ntap name:tab_3\nwait 300\ndump -\n");
  // 512 bytes: the empty favourites seed fits, a 4D history does not.
  const Outcome r = runPollora("--headless " + common() + " --script " + quoted(script.string()),
                               "ulimit -f 1 &&");
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
  const auto d = nlohmann::json::parse(r.output);
  EXPECT_EQ(d["scene"], "scr_checking_draw");
  std::ifstream seed(fs::path(POLLORA_RESOURCE_DIR) / "user_fav.json");
  std::ifstream copy(documents / "user_fav.json");
  ASSERT_TRUE(copy.good());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}),
            std::string(std::istreambuf_iterator<char>(seed), {}));
  EXPECT_FALSE(fs::exists(documents / "draw_history_type1.json"));
  EXPECT_EQ(testsupport::namesStartingWith(documents, "."), std::vector<std::string>{});
}

// A script with no line ends is refused at its first mebibyte, not read into memory whole.
TEST_F(Binary, AnEndlessLineIsAScriptErrorAtOnce) {
  // /dev/zero gives zero bytes without end: a reader waiting for a line end or the end of the file
  // would never return.
  const Outcome r = runPollora("--headless " + common() + " --script /dev/zero");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("script error: line 1: longer than 1048576 bytes"), std::string::npos)
      << r.output;
}

TEST_F(Binary, SavesAScreenshotOfEveryTab) {
  const fs::path shots = dir.path() / "shots";
  const Outcome r = runPollora("--headless --device iphone-short " + common() + " --screenshots " +
                               quoted(shots.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  // The files are numbered from tab1.png to tab6.png, and each has the 640 x 960 pixels of the
  // chosen device.
  for (int k = 1; k <= 6; ++k) {
    const Picture pic = look(shots / ("tab" + std::to_string(k) + ".png"));
    EXPECT_EQ(pic.w, 640) << k;
    EXPECT_EQ(pic.h, 960) << k;
    EXPECT_GT(pic.colours, 3u) << k;
  }
}

// Bad options exit with 2, apart from the 1 of a failing script, so a caller can tell the two by
// status alone.
TEST_F(Binary, RefusesBadOptions) {
  EXPECT_EQ(runPollora("--device nowhere").status, 2);
  EXPECT_EQ(runPollora("--seed minus-one").status, 2);
  EXPECT_EQ(runPollora("--bogus").status, 2);
}

TEST_F(Binary, WithoutADisplayTheWindowPointsToHeadless) {
  // SDL_VIDEODRIVER is removed along with the display variables, since a driver named there could
  // open a window without any display.
  const Outcome r = runPollora(common(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("--headless --screenshots"), std::string::npos) << r.output;
  // One line end in all: the message is a single line, with no other output around it.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
