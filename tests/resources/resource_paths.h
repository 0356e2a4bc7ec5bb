/*
 * Turns resource names into paths under folders fixed at build time, and reads files with an empty
 * optional as the sign of failure, so that tests can assert on it. For images the helpers chain: a
 * name and a scale give a path, and the file's header gives the pixel size without decoding the
 * picture.
 */
#pragma once
// Helpers shared by the resource tests: where things are, and reading files and PNG sizes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace pollora::test {

inline const std::filesystem::path kResourceDir = POLLORA_RESOURCE_DIR;
inline const std::filesystem::path kSourceDir = POLLORA_SOURCE_DIR;
inline const std::filesystem::path kSampleData = POLLORA_SAMPLE_DATA;

inline const std::array<const char*, 3> kLanguages = {"en", "zh-Hant", "zh-Hans"};

struct PngSize {
  std::uint32_t width;
  std::uint32_t height;
  bool operator==(const PngSize&) const = default;
};

// Width and height from the IHDR chunk, which a valid PNG carries first (bytes 16 to 23).
inline std::optional<PngSize> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> b{};
  // A file shorter than 24 bytes fails here, so the checks below never look at bytes that were not
  // read.
  if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return std::nullopt;
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1A, '\n'};
  for (std::size_t i = 0; i < kSignature.size(); ++i) {
    if (b[i] != kSignature[i]) return std::nullopt;
  }
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  // PNG stores numbers with the highest byte first: 00 00 01 40 is 320. Widening before the shift
  // keeps a high first byte out of a signed int's sign bit.
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
  };
  return PngSize{be32(16), be32(20)};
}

inline std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty string, not nullopt.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "images/red_circle" at scale 2 -> <resources>/images/red_circle@2x.png
inline std::filesystem::path scaledImage(const std::string& name, int scale) {
  return kResourceDir / (name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png");
}

}  // namespace pollora::test
