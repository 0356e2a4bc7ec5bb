#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace backends::sdl {

// The file name of an image's variant: "images/ball.png" with "@2x" is "images/ball@2x.png".
std::string variantName(std::string_view path, std::string_view suffix);

// The names to try for an image drawn at `scale` pixels per point, best first: "@4x" from 3,
// "@2x" from 1.5, then the plain name.
std::vector<std::string> variantCandidates(std::string_view path, float scale);

// The first candidate that exists under `resourceDir`; empty when there is none.
std::filesystem::path resolveImage(const std::filesystem::path& resourceDir, std::string_view path,
                                   float scale);

}  // namespace backends::sdl
