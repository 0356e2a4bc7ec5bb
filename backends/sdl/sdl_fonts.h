#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "pollora/engine/renderer.h"

struct _TTF_Font;
struct SDL_Surface;

namespace backends::sdl {

struct FontFiles {
  std::filesystem::path regular, bold;
};

// The Noto Sans CJK collections: from the build's resource folder, else from the system's fonts.
FontFiles findFonts(const std::filesystem::path& resourceDir);

// The face of the collection for a language: TC for traditional Chinese, SC for everything else
// (Latin letters are alike in every face).
int faceIndexFor(const std::string& lang);

// The script a Chinese text is written in, which picks the shapes of its characters.
enum class ChineseScript { Simplified, Traditional };

// Fonts of the platform's own, for the characters the font files lack (the browser's, where the
// files are cut down to the app's own texts). Sizes are in pixels.
class FallbackFonts {
 public:
  virtual ~FallbackFonts() = default;
  // The advance of `run` in whole pixels.
  virtual int width(const std::string& run, bool bold, int pixelSize, ChineseScript script) = 0;
  // `run` in white on transparent, `width` x `height` pixels with its baseline `ascent` pixels
  // from the top, as an ARGB8888 surface the caller frees; null when it cannot be drawn.
  virtual SDL_Surface* render(const std::string& run, bool bold, int pixelSize,
                              ChineseScript script, int width, int height, int ascent) = 0;
};

// A stretch of a line [begin, end) in bytes, drawn by the font files or by the fallback fonts.
struct TextRun {
  size_t begin = 0, end = 0;
  bool fallback = false;
};
// The line cut into runs of characters the font files provide and runs of those they lack.
// Marks that join the character before them (combining marks, variation selectors, joiners,
// skin tones) and the character after a joiner stay in that character's run.
std::vector<TextRun> splitRuns(const std::string& line,
                               const std::function<bool(char32_t)>& provided);

// Text measurement and rendering with SDL_ttf. Sizes are in points; measure() works at a fixed
// high resolution, so a text measures the same on every screen.
class SdlFonts : public pollora::engine::FontService {
 public:
  explicit SdlFonts(FontFiles files);
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // False when a font file could not be opened: texts are then measured roughly and not drawn.
  bool loaded() const { return loaded_; }
  // Faces open now, at most kMaxOpenFonts.
  size_t openFonts() const { return fonts_.size(); }
  static constexpr size_t kMaxOpenFonts = 16;
  // How many times a face was opened from its file (a millisecond or two each, a large CJK
  // collection parsed anew) since the fonts were made.
  uint64_t facesOpened() const { return opened_; }
  // Opens one more face ahead of need, while fewer than kMaxOpenFonts are open: a text of a
  // size not seen before then re-sizes a face (microseconds) instead of opening one. For idle
  // moments, one a frame; false once there is nothing left to open.
  bool warmOne() const;
  pollora::engine::Vec2 measure(const std::string& text,
                                const pollora::engine::TextStyle& style) const override;
  void setLanguage(const std::string& lang) override;
  int faceIndex() const { return face_; }
  // Changes whenever the face changes, so that caches of rendered text can tell.
  int generation() const { return generation_; }
  std::string familyName(bool bold) const;

  struct Line {
    std::string text;
    float width = 0;  // points
  };
  struct Layout {
    std::vector<Line> lines;
    float lineHeight = 0;  // points
    pollora::engine::Vec2 size;
  };
  // The text broken into lines as measure() breaks it: at newlines and, with a wrap width, after
  // spaces and between Chinese characters.
  Layout layout(const std::string& text, const pollora::engine::TextStyle& style) const;

  // One line in white at `pixelSize`, for tinting; null when nothing can be drawn. The caller
  // frees the surface.
  SDL_Surface* renderLine(const std::string& line, bool bold, int pixelSize) const;

  // Characters the font files lack are measured and drawn by `fallback` (null: drawn as the
  // files' missing-glyph box). It must outlive these fonts.
  void setFallback(FallbackFonts* fallback);

 private:
  _TTF_Font* font(bool bold, int pixelSize) const;
  float widthOf(_TTF_Font* f, bool bold, int pixelSize, const std::string& s) const;
  // The runs of `s`, or none when the font files provide all of it or there is no fallback.
  std::vector<TextRun> fallbackRuns(_TTF_Font* f, const std::string& s) const;
  SDL_Surface* renderRuns(_TTF_Font* f, const std::string& line, const std::vector<TextRun>& runs,
                          bool bold, int pixelSize) const;
  ChineseScript script() const;
  void closeAll();

  FontFiles files_;
  FallbackFonts* fallback_ = nullptr;
  bool loaded_ = false;
  bool ttfInit_ = false;
  int face_ = 2;
  int generation_ = 0;
  struct OpenFont {
    _TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  // Faces open at the sizes asked for lately: every size a text is scaled to is a face of its
  // own with its glyph cache, so the least recently used are closed beyond a few.
  // Keyed by weight, face index and pixel size; a face opened ahead and not yet used has a size
  // below zero.
  mutable std::map<std::tuple<bool, int, int>, OpenFont> fonts_;
  mutable uint64_t uses_ = 0;
  mutable uint64_t opened_ = 0;
  mutable int spares_ = 0;
  mutable std::map<std::string, Layout> layouts_;
};

}  // namespace backends::sdl
