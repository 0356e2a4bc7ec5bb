/*
 * Breaks text into lines, measures it and draws single lines in white with SDL_ttf, with an
 * optional fallback for characters the font files lack. Measuring goes through layout(), which
 * splits at newlines, wraps piece by piece at a fixed scale and caches short texts, while
 * renderLine() draws at the pixel size it is given. Both take faces from a small pool that
 * re-sizes, closes and reopens them, so a face pointer holds only until the next request. A change
 * of face or fallback drops the cached layouts and raises the generation.
 */
#include "backends/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string_view>

namespace backends::sdl {

namespace fs = std::filesystem;

namespace {

// measure() lays text out at this many pixels per point: fine enough that hinting barely
// shifts widths, and the same on every screen.
constexpr float kMeasureScale = 4;
// Positions of the faces inside the collection file, as TTF_OpenFontIndex takes them.
constexpr int kFaceSC = 2, kFaceTC = 3;
constexpr size_t kMaxLayouts = 4096;
// A text of any length costs bounded time and memory: only its first 16 KiB are laid out, a line
// is cut at 2048 points (several screens wide), and only short texts are kept in the cache, so
// it holds at most kMaxLayouts * kMaxCachedBytes of text.
constexpr size_t kMaxTextBytes = 16 * 1024;
constexpr size_t kMaxCachedBytes = 1024;
constexpr float kMaxLinePoints = 2048;

// The longest start of `s` of at most `n` bytes that ends between two UTF-8 sequences.
std::string_view utf8Prefix(std::string_view s, size_t n) {
  // A cut inside a sequence moves back to its lead byte: "ab中" is 5 bytes, and with n = 4 the end
  // steps from 4 to 2, which gives "ab". Three steps are enough for the longest sequence, and the
  // limit keeps a run of stray continuation bytes from eating the whole text.
  if (s.size() <= n) return s;
  size_t end = n;
  for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80;
       ++back)
    --end;
  return s.substr(0, end);
}

struct CodePoint {
  char32_t cp;
  size_t begin, end;  // bytes
};

// The byte ranges follow one another without gaps and cover the whole string, so callers can cut
// the text at any begin. An invalid lead byte, or a sequence that runs past the end, becomes a
// one-byte character with the byte's own value, so the loop moves on whatever the input.
std::vector<CodePoint> decode(const std::string& s) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    // Each continuation byte adds six bits: E4 B8 AD starts as 4, becomes 0x138 and then 0x4E2D.
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back({cp, i, i + n});
    i += n;
  }
  return out;
}

// Marks drawn onto the character before them, and the joiners of emoji sequences.
bool joinsPrevious(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing marks stay with the character before them, opening marks with the one after.
bool noBreakBefore(char32_t c) {
  static const std::u32string marks = U"、。，．：；！？）」』】〕〉》”’,.:;!?)]}・ー～";
  return marks.find(c) != std::u32string::npos;
}
bool noBreakAfter(char32_t c) {
  static const std::u32string marks = U"（「『【〔〈《“‘([{";
  return marks.find(c) != std::u32string::npos;
}
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Pieces of a paragraph between which a line may break; spaces stay at the end of their piece.
std::vector<std::string> breakPieces(const std::string& para) {
  // "ab cd中" gives "ab ", "cd" and "中". Joined again, the pieces are the paragraph unchanged; an
  // empty paragraph gives none.
  const auto cps = decode(para);
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 1; i < cps.size(); ++i) {
    const char32_t prev = cps[i - 1].cp, cur = cps[i].cp;
    bool may = false;
    if (isSpace(prev) && !isSpace(cur)) may = true;
    if ((isCjk(prev) || isCjk(cur)) && !isSpace(cur)) may = true;
    if (prev == '-' && !isSpace(cur)) may = true;
    // Tested last, so that punctuation overrules every reason to break found above.
    if (noBreakBefore(cur) || noBreakAfter(prev)) may = false;
    if (may) {
      out.push_back(para.substr(cps[start].begin, cps[i].begin - cps[start].begin));
      start = i;
    }
  }
  if (!cps.empty()) out.push_back(para.substr(cps[start].begin));
  return out;
}

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "\u3000") == 0) s.resize(s.size() - 3);
  return s;
}

// The line, or its longest start no wider than kMaxLinePoints.
template <class Width>
SdlFonts::Line cutToWidth(const std::string& line, const Width& width) {
  // A binary search over character boundaries, since each probe measures a whole prefix: a line of
  // 16384 characters needs about 14 probes rather than one for each character. It relies on a
  // longer prefix not being narrower.
  const float full = width(line);
  if (full <= kMaxLinePoints) return {line, full};
  const auto cps = decode(line);
  size_t lo = 0, hi = cps.size();  // cps[0..lo) fits, cps[0..hi) does not
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (width(line.substr(0, cps[mid].begin)) <= kMaxLinePoints)
      lo = mid;
    else
      hi = mid;
  }
  std::string cut = line.substr(0, lo < cps.size() ? cps[lo].begin : line.size());
  const float w = width(cut);
  return {std::move(cut), w};
}

}  // namespace

std::vector<TextRun> splitRuns(const std::string& line,
                               const std::function<bool(char32_t)>& provided) {
  // With only 中 lacking, "a中b" becomes [0,1) from the files, [1,4) from the fallback and [4,5)
  // from the files. A mark that opens the line has nothing to join and starts a run of its own.
  std::vector<TextRun> runs;
  bool afterJoiner = false;
  for (const CodePoint& cp : decode(line)) {
    const bool fallback = !provided(cp.cp);
    if (!runs.empty() && (afterJoiner || joinsPrevious(cp.cp) || runs.back().fallback == fallback))
      runs.back().end = cp.end;
    else
      runs.push_back({cp.begin, cp.end, fallback});
    // Remembered for the next character, which must stay in the same run or an emoji sequence
    // would be drawn as separate pictures.
    afterJoiner = cp.cp == 0x200D;
  }
  return runs;
}

FontFiles findFonts(const fs::path& resourceDir) {
  // The app's own copy first, then where the usual systems keep Noto Sans CJK.
  const fs::path dirs[] = {resourceDir / "fonts",
                           "/usr/share/fonts/opentype/noto",
                           "/usr/share/fonts/opentype/noto-cjk",
                           "/usr/share/fonts/noto-cjk",
                           "/usr/share/fonts/google-noto-cjk",
                           "/usr/local/share/fonts",
                           "/opt/homebrew/share/fonts",
                           "/Library/Fonts"};
  // With an error code, is_regular_file answers false for a directory it cannot look into, where
  // the other overload would throw.
  std::error_code ec;
  FontFiles f;
  // The weights are looked for separately and the first directory that has one wins, so the two
  // may come from different places.
  for (const fs::path& dir : dirs) {
    if (f.regular.empty() && fs::is_regular_file(dir / "NotoSansCJK-Regular.ttc", ec))
      f.regular = dir / "NotoSansCJK-Regular.ttc";
    if (f.bold.empty() && fs::is_regular_file(dir / "NotoSansCJK-Bold.ttc", ec))
      f.bold = dir / "NotoSansCJK-Bold.ttc";
  }
  // Without a bold file, bold text is drawn with the regular one; both paths stay empty when
  // neither was found.
  if (f.bold.empty()) f.bold = f.regular;
  return f;
}

int faceIndexFor(const std::string& lang) {
  return lang == "zh-Hant" ? kFaceTC : kFaceSC;
}

SdlFonts::SdlFonts(FontFiles files) : files_(std::move(files)) {
  ttfInit_ = TTF_Init() == 0;
  // Opening both weights here proves that the files work and leaves two faces in the pool for
  // later sizes.
  loaded_ = ttfInit_ && font(false, 16) && font(true, 16);
}

SdlFonts::~SdlFonts() {
  // Faces have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  closeAll();
  if (ttfInit_) TTF_Quit();
}

void SdlFonts::closeAll() {
  // An entry may hold null, left by an open that failed. The layouts go too, as their widths were
  // measured with these faces.
  for (auto& [key, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  fonts_.clear();
  layouts_.clear();
}

void SdlFonts::setFallback(FallbackFonts* fallback) {
  fallback_ = fallback;
  // Text already drawn or measured may hold characters that now come from another font, so outside
  // caches are told through the generation and the layouts here are dropped.
  ++generation_;
  layouts_.clear();
}

ChineseScript SdlFonts::script() const {
  return face_ == kFaceTC ? ChineseScript::Traditional : ChineseScript::Simplified;
}

std::vector<TextRun> SdlFonts::fallbackRuns(TTF_Font* f, const std::string& s) const {
  if (!fallback_ || !f) return {};
  auto runs = splitRuns(s, [f](char32_t c) { return TTF_GlyphIsProvided32(f, c) != 0; });
  // An empty answer tells callers to hand SDL_ttf the whole string in one call, the usual case;
  // runs are returned only when at least one needs the fallback.
  for (const TextRun& r : runs)
    if (r.fallback) return runs;
  return {};
}

void SdlFonts::setLanguage(const std::string& lang) {
  const int face = faceIndexFor(lang);
  // Languages that share a face keep the open faces and cached layouts.
  if (face == face_) return;
  face_ = face;
  ++generation_;
  closeAll();
}

// Tries an exact match, then a face to re-size, then opens the file. Null means that no face could
// be had.
TTF_Font* SdlFonts::font(bool bold, int pixelSize) const {
  if (!ttfInit_) return nullptr;
  pixelSize = std::max(1, pixelSize);
  const auto key = std::make_tuple(bold, face_, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUse = ++uses_;
    return it->second.font;
  }
  // No caller keeps a face across another call, so one can be given another size, which draws
  // exactly what a face opened at that size draws: a spare of the same weight first, else, with
  // every face taken, the oldest of that weight.
  auto reuse = fonts_.end();
  const bool full = fonts_.size() >= kMaxOpenFonts;
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    const auto& [itBold, itFace, itSize] = it->first;
    if (itBold != bold || itFace != face_ || !it->second.font) continue;
    const bool spare = itSize < 0;
    // A spare replaces a used face as the choice, never the reverse. A size below zero marks a
    // spare, so a size of zero or more means the current choice is a used one.
    if (spare && (reuse == fonts_.end() || std::get<2>(reuse->first) >= 0)) reuse = it;
    if (!spare && full &&
        (reuse == fonts_.end() ||
         (std::get<2>(reuse->first) >= 0 && it->second.lastUse < reuse->second.lastUse)))
      reuse = it;
  }
  if (reuse != fonts_.end() && TTF_SetFontSize(reuse->second.font, pixelSize) == 0) {
    TTF_Font* f = reuse->second.font;
    // The size is part of the key, so the face has to move to a new entry. The pointer is copied
    // first because erasing ends the iterator, and the number of entries stays the same.
    fonts_.erase(reuse);
    fonts_[key] = {f, ++uses_};
    return f;
  }
  // Reached with a full pool when no face of this weight could be re-sized. The least recently
  // used entry of either weight makes room, which keeps the pool within kMaxOpenFonts.
  if (full) {
    auto oldest = fonts_.begin();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  const fs::path& file = bold ? files_.bold : files_.regular;
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), pixelSize, face_);
  if (f) {
    ++opened_;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null as well, so later requests for this size do not go back to the
  // file.
  fonts_[key] = {f, ++uses_};
  return f;
}

bool SdlFonts::warmOne() const {
  if (!ttfInit_ || !loaded_ || fonts_.size() >= kMaxOpenFonts) return false;
  // Both weights in turn.
  const bool bold = spares_ % 2 == 1;
  const fs::path& file = bold ? files_.bold : files_.regular;
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), 16, face_);
  if (!f) return false;
  ++opened_;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  ++spares_;
  // The negated count gives each spare a key of its own that no real size can match: -1, then -2.
  // A last use of 0 makes spares the first to be closed when room is needed.
  fonts_[std::make_tuple(bold, face_, -spares_)] = {f, 0};
  return true;
}

std::string SdlFonts::familyName(bool bold) const {
  TTF_Font* f = font(bold, 16);
  const char* name = f ? TTF_FontFaceFamilyName(f) : nullptr;
  return name ? name : "";
}

// `f` must not be null, and pixelSize is the measuring size, already multiplied by kMeasureScale,
// so dividing by that scale gives points. Runs are summed in pixels first and divided once.
float SdlFonts::widthOf(TTF_Font* f, bool bold, int pixelSize, const std::string& s) const {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  const auto runs = fallbackRuns(f, s);
  if (runs.empty()) {
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) / kMeasureScale;
  }
  int total = 0;
  for (const TextRun& r : runs) {
    const std::string run = s.substr(r.begin, r.end - r.begin);
    if (r.fallback)
      total += fallback_->width(run, bold, pixelSize, script());
    else if (TTF_SizeUTF8(f, run.c_str(), &w, &h) == 0)
      total += w;
  }
  return static_cast<float>(total) / kMeasureScale;
}

SdlFonts::Layout SdlFonts::layout(const std::string& whole,
                                  const pollora::engine::TextStyle& style) const {
  // A size of 17 points is laid out at 68 pixels, and 17.1 points rounds to the same 68.
  const int px = static_cast<int>(std::lround(style.size * kMeasureScale));
  const bool cached = whole.size() <= kMaxCachedBytes;
  std::string key;
  if (cached) {
    // The text comes last, so a "|" inside it cannot be mistaken for a separator. The face is not
    // in the key, which is why changing it has to clear the cache.
    key = std::to_string(style.bold()) + "|" + std::to_string(px) + "|" +
          std::to_string(style.wrapWidth) + "|" + whole;
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  }
  const std::string text(utf8Prefix(whole, kMaxTextBytes));

  Layout out;
  // This face is kept for the whole layout, so nothing the width function calls may ask font() for
  // another, which could re-size or close it.
  TTF_Font* f = font(style.bold(), px);
  // Without a font, a rough guess keeps layouts sensible.
  auto width = [&](const std::string& s) {
    if (f) return widthOf(f, style.bold(), px, s);
    return static_cast<float>(decode(s).size()) * style.size * 0.6f;
  };
  out.lineHeight = f ? static_cast<float>(TTF_FontLineSkip(f)) / kMeasureScale : style.size * 1.45f;

  // A text with n newlines gives n + 1 lines, so even an empty text has one line and a full line's
  // height.
  size_t from = 0;
  while (true) {
    const size_t nl = text.find('\n', from);
    const std::string para = text.substr(from, nl == std::string::npos ? nl : nl - from);
    if (style.wrapWidth <= 0) {
      out.lines.push_back(cutToWidth(para, width));
    } else {
      std::string line;
      // Trailing spaces are dropped only when a line is finished. Until then they stay in `line`,
      // so that the next piece follows at the right distance.
      auto flush = [&] {
        std::string t = rtrim(line);
        out.lines.push_back({t, width(t)});
        line.clear();
      };
      // A piece wider than a line breaks between its characters.
      auto addByCharacter = [&](const std::string& piece) {
        for (const CodePoint& cp : decode(piece)) {
          const std::string ch = piece.substr(cp.begin, cp.end - cp.begin);
          // An empty line takes its first character however wide it is; otherwise a wrap width
          // narrower than one character would never be satisfied.
          if (!line.empty() && width(rtrim(line + ch)) > style.wrapWidth) flush();
          line += ch;
        }
      };
      for (const std::string& piece : breakPieces(para)) {
        if (!line.empty()) {
          // The trimmed text is what has to fit, so a space at the end of a piece cannot push its
          // word onto the next line.
          if (width(rtrim(line + piece)) <= style.wrapWidth) {
            line += piece;
            continue;
          }
          flush();
        }
        // `line` is empty here. A piece broken by character leaves its last part in it, and the
        // following pieces continue from there.
        if (width(rtrim(piece)) <= style.wrapWidth)
          line = piece;
        else
          addByCharacter(piece);
      }
      // Puts out what is left, and gives an empty paragraph its blank line.
      flush();
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }

  float w = 0;
  for (const Line& l : out.lines) w = std::max(w, l.width);
  out.size = {w, out.lineHeight * static_cast<float>(out.lines.size())};
  if (!cached) return out;
  // The whole cache is emptied when full, which bounds its memory without tracking the use of each
  // entry.
  if (layouts_.size() >= kMaxLayouts) layouts_.clear();
  layouts_.emplace(std::move(key), out);
  return out;
}

pollora::engine::Vec2 SdlFonts::measure(const std::string& text,
                                        const pollora::engine::TextStyle& style) const {
  return layout(text, style).size;
}

SDL_Surface* SdlFonts::renderLine(const std::string& line, bool bold, int pixelSize) const {
  if (line.empty()) return nullptr;
  TTF_Font* f = font(bold, pixelSize);
  if (!f) return nullptr;
  if (const auto runs = fallbackRuns(f, line); !runs.empty())
    return renderRuns(f, line, runs, bold, pixelSize);
  return TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
}

// Each run drawn by its own fonts, side by side on one baseline.
SDL_Surface* SdlFonts::renderRuns(TTF_Font* f, const std::string& line,
                                  const std::vector<TextRun>& runs, bool bold,
                                  int pixelSize) const {
  // The font file's height and ascent set the frame for all runs, so the fallback draws on the
  // same baseline.
  const int height = TTF_FontHeight(f), ascent = TTF_FontAscent(f);
  struct Part {
    SDL_Surface* surface;
    int advance;
  };
  std::vector<Part> parts;
  int width = 0;
  for (const TextRun& r : runs) {
    const std::string run = line.substr(r.begin, r.end - r.begin);
    Part p{nullptr, 0};
    if (r.fallback) {
      p.advance = std::max(0, fallback_->width(run, bold, pixelSize, script()));
      if (p.advance > 0)
        p.surface = fallback_->render(run, bold, pixelSize, script(), p.advance, height, ascent);
    } else {
      // The drawn width is taken as the advance so that the next run starts after the last pixel.
      // When drawing fails the measured width is used, which leaves a gap but keeps later runs in
      // place.
      p.surface = TTF_RenderUTF8_Blended(f, run.c_str(), SDL_Color{255, 255, 255, 255});
      int h = 0;
      if (p.surface)
        p.advance = p.surface->w;
      else
        TTF_SizeUTF8(f, run.c_str(), &p.advance, &h);
    }
    width += p.advance;
    parts.push_back(p);
  }
  // SDL clears a new surface to zero, so whatever no run covers stays transparent.
  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                : nullptr;
  int x = 0;
  // Runs even when `out` is null, because the parts still have to be freed.
  for (const Part& p : parts) {
    if (p.surface && out) {
      // Copies colour and alpha as they are. Blending onto the transparent surface would multiply
      // the white by its alpha and leave grey edges once the text is tinted.
      SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
      SDL_Rect at{x, 0, p.surface->w, p.surface->h};
      SDL_BlitSurface(p.surface, nullptr, out, &at);
    }
    if (p.surface) SDL_FreeSurface(p.surface);
    x += p.advance;
  }
  return out;
}

}  // namespace backends::sdl
