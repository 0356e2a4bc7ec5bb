/*
 * Maps a plain image name to the best file on disk for a screen scale: resolveImage tries the
 * names from variantCandidates in order, and variantName builds the suffixed ones.
 */
#include "backends/sdl/image_variants.h"

#include "pollora/engine/letterbox.h"

namespace backends::sdl {

std::string variantName(std::string_view path, std::string_view suffix) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  std::string out(path);
  // Without an extension the suffix goes at the end. A dot in a folder name ("a.b/ball") or one
  // that starts the file name (".png") does not count as an extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
      dot == (slash == std::string_view::npos ? 0 : slash + 1))
    return out.append(suffix);
  return out.insert(dot, suffix);
}

std::vector<std::string> variantCandidates(std::string_view path, float scale) {
  pollora::engine::Letterbox box;
  box.scale = scale;
  const std::string_view best = box.imageSuffix();
  std::vector<std::string> out;
  // A missing @4x falls back to @2x before the plain image, which is the closer size.
  if (best == "@4x") out.push_back(variantName(path, "@4x"));
  if (!best.empty()) out.push_back(variantName(path, "@2x"));
  out.emplace_back(path);
  return out;
}

std::filesystem::path resolveImage(const std::filesystem::path& resourceDir, std::string_view path,
                                   float scale) {
  std::error_code ec;
  for (const std::string& name : variantCandidates(path, scale)) {
    const std::filesystem::path p = resourceDir / name;
    // With the error code a failed lookup does not throw but moves on to the next name.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

}  // namespace backends::sdl
