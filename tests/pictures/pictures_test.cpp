// Pictures that pin what users see: every tab and overlay of screens.script, on the shortest and
// the tallest phone and on the iPad, in the three languages, taken by the headless binary on the
// virtual clock with a fixed seed and compared with the pictures stored beside this file.
//
// The stored pictures are at about a pixel a point (the screenshot shrunk by a whole factor)
// and hold at most 256 colours, so they stay small; the comparison allows for what that costs.
// With POLLORA_UPDATE_PICTURES=1 in the environment (make screenshots-update) the pictures are
// stored anew instead of compared.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kStored = POLLORA_PICTURES_DIR;
const fs::path kScript = fs::path(POLLORA_PICTURES_DIR) / "screens.script";
const fs::path kWork = POLLORA_PICTURES_WORK;

// A pixel differs when one of its channels is further off than this; quantising to 256 colours
// leaves a handful of pixels of a picture further off, never more than two close together.
constexpr int kChannelTolerance = 48;
// A picture matches while at most this share of its pixels differ and no square of kBlock
// pixels holds more than kBlockLimit of them: quantising spreads its few misses thinly, while a
// moved line of text, or a single changed character, gathers many in one place.
constexpr double kDifferingShare = 0.001;
constexpr int kBlock = 16;
constexpr size_t kBlockLimit = 6;

struct Setting {
  const char* device;
  const char* locale;
  const char* lang;
};
// The shortest phone, the tallest and the iPad. The tall phone runs as on iOS: an Android tab
// press now and then shows a full-screen advert, which would take the script's next touch.
const Setting kSettings[] = {
    {"iphone-classic", "en-US", "en"},
    {"iphone-classic", "zh-Hant-TW", "zh-Hant"},
    {"iphone-classic", "zh-Hans-CN", "zh-Hans"},
    {"android-tall", "en-US", "en"},
    {"android-tall", "zh-Hant-TW", "zh-Hant"},
    {"android-tall", "zh-Hans-CN", "zh-Hans"},
    {"ipad", "en-US", "en"},
    {"ipad", "zh-Hant-TW", "zh-Hant"},
    {"ipad", "zh-Hans-CN", "zh-Hans"},
};

// Test names and failure messages show the setting, not its bytes.
void PrintTo(const Setting& s, std::ostream* os) {
  *os << s.device << " " << s.lang;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface loadArgb(const fs::path& file) {
  Surface raw(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!raw) return {nullptr, SDL_FreeSurface};
  return {SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface};
}

uint32_t& pixel(SDL_Surface& s, int x, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.pixels) + y * s.pitch)[x];
}

// The screenshot shrunk by a whole factor to about 320 pixels across: each pixel the mean of
// the block it stands for.
Surface shrunk(SDL_Surface& s) {
  const int f = std::max(1, s.w / 320);
  Surface out(SDL_CreateRGBSurfaceWithFormat(0, s.w / f, s.h / f, 32, SDL_PIXELFORMAT_ARGB8888),
              SDL_FreeSurface);
  if (!out) return out;
  for (int y = 0; y < out->h; ++y)
    for (int x = 0; x < out->w; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < f; ++dy)
        for (int dx = 0; dx < f; ++dx) {
          const uint32_t p = pixel(s, x * f + dx, y * f + dy);
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
        }
      const uint32_t n = static_cast<uint32_t>(f * f);
      pixel(*out, x, y) =
          0xFF000000u | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
    }
  return out;
}

int channelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

// The differing pixels in red over a faded copy of the stored picture.
Surface differenceImage(SDL_Surface& stored, SDL_Surface& now) {
  Surface out(SDL_CreateRGBSurfaceWithFormat(0, now.w, now.h, 32, SDL_PIXELFORMAT_ARGB8888),
              SDL_FreeSurface);
  for (int y = 0; y < now.h; ++y)
    for (int x = 0; x < now.w; ++x) {
      const uint32_t a = x < stored.w && y < stored.h ? pixel(stored, x, y) : 0xFF000000u;
      const uint32_t b = pixel(now, x, y);
      const int grey = (((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 3;
      const uint32_t faded = static_cast<uint32_t>(192 + grey / 4);
      pixel(*out, x, y) = channelDistance(a, b) > kChannelTolerance
                              ? 0xFFFF0000u
                              : 0xFF000000u | faded << 16 | faded << 8 | faded;
    }
  return out;
}

// The names the script takes its pictures under, in order.
std::vector<std::string> pictureNames() {
  std::ifstream in(kScript);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("screenshot ")) names.push_back(line.substr(11));
  return names;
}

class Pictures : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0);
    IMG_Init(IMG_INIT_PNG);
  }
  void TearDown() override {
    IMG_Quit();
    SDL_Quit();
  }
};

TEST_P(Pictures, EveryScreenLooksAsStored) {
  const Setting s = GetParam();
  const fs::path where = fs::path(s.device) / s.lang;
  const fs::path shots = kWork / "new" / where, failed = kWork / "failed" / where;
  fs::remove_all(shots);
  fs::remove_all(failed);
  fs::create_directories(shots);
  // A fresh documents folder seeded from the resources; downloads refused at once.
  std::ostringstream command;
  command << "cd '" << shots.string() << "' && '" << POLLORA_BINARY << "' --headless --device "
          << s.device << " --platform ios --locale " << s.locale
          << " --seed 1 --result-base http://127.0.0.1:1 --documents documents --script '"
          << kScript.string() << "' > run.log 2>&1";
  ASSERT_EQ(std::system(command.str().c_str()), 0) << "see " << (shots / "run.log").string();

  const bool update = std::getenv("POLLORA_UPDATE_PICTURES") != nullptr;
  const std::vector<std::string> names = pictureNames();
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Surface shot = loadArgb(shots / name);
    ASSERT_TRUE(shot) << (shots / name).string() << ": " << IMG_GetError();
    Surface now = shrunk(*shot);
    ASSERT_TRUE(now);
    const fs::path stored = kStored / where / name;
    if (update) {
      fs::create_directories(stored.parent_path());
      const fs::path full = shots / ("shrunk_" + name);
      ASSERT_EQ(IMG_SavePNG(now.get(), full.c_str()), 0) << IMG_GetError();
      const std::string quantise = std::string(POLLORA_PNGQUANT) +
                                   " 256 --speed 3 --nofs --strip --force --output '" +
                                   stored.string() + "' '" + full.string() + "'";
      ASSERT_EQ(std::system(quantise.c_str()), 0) << quantise;
      continue;
    }
    Surface before = loadArgb(stored);
    bool same = before && before->w == now->w && before->h == now->h;
    size_t differing = 0, mostInABlock = 0;
    if (same) {
      const int columns = (now->w + kBlock - 1) / kBlock;
      std::vector<size_t> blocks(static_cast<size_t>(columns * ((now->h + kBlock - 1) / kBlock)));
      for (int y = 0; y < now->h; ++y)
        for (int x = 0; x < now->w; ++x)
          if (channelDistance(pixel(*before, x, y), pixel(*now, x, y)) > kChannelTolerance) {
            ++differing;
            size_t& n = blocks[static_cast<size_t>((y / kBlock) * columns + x / kBlock)];
            mostInABlock = std::max(mostInABlock, ++n);
          }
      same = mostInABlock <= kBlockLimit &&
             static_cast<double>(differing) <=
                 kDifferingShare * static_cast<double>(now->w) * static_cast<double>(now->h);
    }
    if (same) continue;
    fs::create_directories(failed);
    const fs::path newFile = failed / name;
    const fs::path diffFile = failed / (fs::path(name).stem().string() + ".diff.png");
    IMG_SavePNG(now.get(), newFile.c_str());
    std::string why = "no stored picture";
    if (before) {
      IMG_SavePNG(differenceImage(*before, *now).get(), diffFile.c_str());
      why = before->w == now->w && before->h == now->h
                ? std::to_string(differing) + " of " + std::to_string(now->w * now->h) +
                      " pixels differ, " + std::to_string(mostInABlock) + " in one place"
                : "the size changed";
    }
    ADD_FAILURE() << why << ": stored " << stored.string() << ", now " << newFile.string()
                  << (before ? ", difference " + diffFile.string() : std::string())
                  << ". If the change is meant: make screenshots-update";
  }
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
  std::string n = std::string(info.param.device) + "_" + info.param.lang;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Devices, Pictures, ::testing::ValuesIn(kSettings), settingName);

}  // namespace
