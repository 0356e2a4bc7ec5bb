/*
 * Scans an ARGB image once for the stretches worth drawing, then blends it, or a plain rectangle,
 * onto a surface. The AlphaRuns constructor lists the runs of each row; blendRuns clips them to
 * the visible area, turns them into spans and hands the whole batch to the blender that spansFor
 * picks. blendRect does the same with rows of one colour. The scalar, SSE2 and AVX2 paths compute
 * the same integer sums, so a change to a rounding step has to be made in all of them.
 */
#include "backends/sdl/alpha_runs.h"

#include <algorithm>
#include <cstring>

#include "backends/sdl/pixel_math.h"
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define POLLORA_AVX2_PATH 1
#endif

namespace backends::sdl {

namespace {

// Opaque stretches shorter than this are blended with their neighbours rather than copied, and
// clear gaps shorter than kGap are blended over, so that rows do not break into slivers.
constexpr int kMinCopy = 16;
constexpr int kGap = 16;

// The pitch counts bytes and may exceed four times the width, so the row offset is added before
// the cast to pixels.
const uint32_t* rowOf(const SDL_Surface& s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
}

}  // namespace

AlphaRuns::AlphaRuns(const SDL_Surface& s) {
  rowStart_.reserve(static_cast<size_t>(s.h) + 1);
  for (int y = 0; y < s.h; ++y) {
    const uint32_t* row = rowOf(s, y);
    int x = 0;
    while (x < s.w) {
      while (x < s.w && (row[x] >> 24) == 0) ++x;
      if (x >= s.w) break;
      // A stretch of pixels that are not clear, across clear gaps shorter than kGap.
      const int start = x;
      int end = x;
      while (x < s.w) {
        if ((row[x] >> 24) != 0) {
          end = ++x;
          continue;
        }
        int gap = x;
        while (gap < s.w && gap - x < kGap && (row[gap] >> 24) == 0) ++gap;
        // A gap of 16, or one that reaches the row's edge, closes the stretch. A gap of 15 is
        // crossed, and its clear pixels join a blended run, where they leave the target as it was.
        if (gap >= s.w || gap - x >= kGap) break;
        x = gap;
      }
      x = end;
      // Within it, the long opaque stretches are copied and the rest blended.
      int blendFrom = start;
      for (int i = start; i < end;) {
        if ((row[i] >> 24) != 255) {
          ++i;
          continue;
        }
        int j = i;
        while (j < end && (row[j] >> 24) == 255) ++j;
        // Only a long opaque stretch splits the run. With 5 translucent, 20 opaque and 3
        // translucent pixels from column 0, the runs are 0 to 5 blended, 5 to 25 copied and 25 to
        // 28 blended; with 10 opaque ones instead, a single blended run of 18 covers them all.
        if (j - i >= kMinCopy) {
          if (i > blendFrom) runs_.push_back({blendFrom, i - blendFrom, false});
          runs_.push_back({i, j - i, true});
          blendFrom = j;
        }
        i = j;
      }
      if (end > blendFrom) runs_.push_back({blendFrom, end - blendFrom, false});
    }
    // The count after this row is where the next one begins; a row with nothing to draw gets the
    // same begin and end.
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
  }
}

namespace {

using pixels::div255Lanes;

// One pixel of straight-alpha `p` over the opaque `q`.
inline uint32_t over(uint32_t p, uint32_t q, uint32_t alpha) {
  uint32_t a = p >> 24;
  if (alpha != 255) a = div255Lanes(a * alpha) & 0xFF;
  if (a == 0) return q;
  if (a == 255) return p | 0xFF000000u;
  // Red and blue share one word, 16 bits apart. The two weights add up to 255, so a channel sums
  // to at most 255 * 255 = 65025 and cannot carry into the other. For p = 200, q = 100 and a = 128
  // the sum is 38300, which rounds to 150.
  const uint32_t rb = div255Lanes((p & 0x00FF00FFu) * a + (q & 0x00FF00FFu) * (255 - a));
  const uint32_t g = div255Lanes(((p >> 8) & 0xFFu) * a + ((q >> 8) & 0xFFu) * (255 - a)) & 0xFFu;
  return 0xFF000000u | rb | (g << 8);
}

// A stretch of one row to draw: `n` pixels of the image at `s` onto the screen at `d`.
struct Span {
  const uint32_t* s;
  uint32_t* d;
  int n;
  bool copy;  // opaque and drawn at full alpha: the pixels replace what is beneath
};

__attribute__((always_inline)) inline void overScalar(const uint32_t* s, uint32_t* d, int n,
                                                      uint32_t alpha) {
  for (int i = 0; i < n; ++i) d[i] = over(s[i], d[i], alpha);
}

void spansScalar(const Span* spans, size_t count, uint32_t alpha) {
  for (const Span* sp = spans; sp != spans + count; ++sp) {
    if (sp->copy)
      std::memcpy(sp->d, sp->s, static_cast<size_t>(sp->n) * sizeof(uint32_t));
    else
      overScalar(sp->s, sp->d, sp->n, alpha);
  }
}

#if defined(__SSE2__)
using pixels::div255Epi16;

// Four pixels at once, by the same sums as over(): a clear pixel gives q back (q * 255 / 255)
// and an opaque one p.
inline __m128i over4(__m128i p, __m128i q, __m128i alpha) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = _mm_srli_epi32(p, 24);
  // Each alpha sits in the low half of its 32-bit lane with zero above it, so the 16-bit multiply
  // keeps the whole product, at most 65025.
  a = div255Epi16(_mm_mullo_epi16(a, alpha));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // the alpha in both halves of each pixel
  // Spreads each pixel's alpha over four 16-bit lanes, pixels 0 and 1 in aLo, 2 and 3 in aHi, to
  // line up with the channels that the byte unpacks below produce.
  const __m128i aLo = _mm_unpacklo_epi32(a, a), aHi = _mm_unpackhi_epi32(a, a);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i lo = div255Epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), aLo),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), _mm_sub_epi16(full, aLo))));
  const __m128i hi = div255Epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), aHi),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), _mm_sub_epi16(full, aHi))));
  // The alpha channel was blended like the colours and may have come out below 255, so it is
  // forced to opaque.
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Four at a time, the clear fours left as they are; the rest one by one.
__attribute__((always_inline)) inline void overSse2(const uint32_t* s, uint32_t* d, int n,
                                                    uint32_t alpha) {
  const __m128i a = _mm_set1_epi32(static_cast<int>(alpha));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128())) == 0xFFFF)
      continue;
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), over4(p, q, a));
  }
  overScalar(s + i, d + i, n - i, alpha);
}

void spansSse2(const Span* spans, size_t count, uint32_t alpha) {
  for (const Span* sp = spans; sp != spans + count; ++sp) {
    if (sp->copy)
      std::memcpy(sp->d, sp->s, static_cast<size_t>(sp->n) * sizeof(uint32_t));
    else
      overSse2(sp->s, sp->d, sp->n, alpha);
  }
}
#endif

#if defined(POLLORA_AVX2_PATH)
// Lets a single function use AVX2 in a file built for a lower baseline. Such a function may only
// be entered once simdAvailable has confirmed the processor has it, as spansFor and blendRect do.
#define POLLORA_AVX2 __attribute__((target("avx2")))

// Rounds x / 255 to the nearest whole number for x up to 65025: 38300 + 128 = 38428, adding 38428
// >> 8 = 150 makes 38578, and >> 8 gives 150. The largest intermediate is 65407, so no lane
// overflows.
POLLORA_AVX2 inline __m256i div255Epi16x16(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Eight pixels at once, over4's sums in each half.
POLLORA_AVX2 inline __m256i over8(__m256i p, __m256i q, __m256i alpha) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i a = _mm256_srli_epi32(p, 24);
  a = div255Epi16x16(_mm256_mullo_epi16(a, alpha));
  a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  // The unpacks here and the pack below all work within 128-bit halves, so the pixels come back in
  // order without a permute.
  const __m256i aLo = _mm256_unpacklo_epi32(a, a), aHi = _mm256_unpackhi_epi32(a, a);
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i lo = div255Epi16x16(_mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), aLo),
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), _mm256_sub_epi16(full, aLo))));
  const __m256i hi = div255Epi16x16(_mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), aHi),
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), _mm256_sub_epi16(full, aHi))));
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi),
                         _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Every span in this one function, so that no 256-bit state is left for code built for the
// baseline (the SSE2 tails are inlined here in the wider encoding).
POLLORA_AVX2 void spansAvx2(const Span* spans, size_t count, uint32_t alpha) {
  const __m256i a = _mm256_set1_epi32(static_cast<int>(alpha));
  for (const Span* sp = spans; sp != spans + count; ++sp) {
    const uint32_t* s = sp->s;
    uint32_t* d = sp->d;
    const int n = sp->n;
    int i = 0;
    if (sp->copy) {
      for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
      for (; i < n; ++i) d[i] = s[i];
      continue;
    }
    for (; i + 8 <= n; i += 8) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      // True when no bit of the eight alphas is set, so clear pixels cost neither a read nor a
      // write of the target.
      if (_mm256_testz_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) continue;
      const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), over8(p, q, a));
    }
    overSse2(s + i, d + i, n - i, alpha);
  }
  _mm256_zeroupper();
}
#endif

using SpanBlend = void (*)(const Span*, size_t, uint32_t);

SpanBlend spansFor([[maybe_unused]] SimdLevel simd) {
#if defined(POLLORA_AVX2_PATH)
  // A request for AVX2 on a processor without it falls through to SSE2 where that is built, else
  // to the scalar path.
  if (simd == SimdLevel::Avx2 && simdAvailable(SimdLevel::Avx2)) return spansAvx2;
#endif
#if defined(__SSE2__)
  if (simd != SimdLevel::Scalar) return spansSse2;
#endif
  return spansScalar;
}

// A row of a translucent fill: `add` is the colour already times a / 255 in each channel.
struct FillRow {
  uint32_t* d;
  int n;
};

// A channel of `add` is at most a, and the scaled q at most inva = 255 - a, so their sum stays
// within 255 and does not spill into the next channel. With q = 200, a colour of 100 and a = 128,
// 25400 / 255 = 99 plus 12800 / 255 = 50 gives 149.
inline uint32_t fillPixel(uint32_t q, uint32_t inva, uint32_t add) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((q >> shift) & 0xFFu) * inva / 255 + ((add >> shift) & 0xFFu)) << shift;
  return out;
}

void fillScalar(const FillRow* rows, size_t count, uint32_t inva, uint32_t add) {
  for (const FillRow* r = rows; r != rows + count; ++r)
    for (int i = 0; i < r->n; ++i) r->d[i] = fillPixel(r->d[i], inva, add);
}

#if defined(__SSE2__)
// x / 255 rounded down in each 16-bit lane, for x up to 255 * 255.
inline __m128i floor255Epi16(__m128i x) {
  // For x = 25400 this is (25400 + 1 + 99) >> 8 = 99. The blending sums add 128 to round to
  // nearest; adding 1 rounds down, to match fillPixel's division.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                        8);
}

inline __m128i fill4(__m128i q, __m128i inva, __m128i add) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = floor255Epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), inva));
  const __m128i hi = floor255Epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), inva));
  // A plain byte add cannot wrap here, by the same bound as in fillPixel.
  return _mm_add_epi8(_mm_packus_epi16(lo, hi), add);
}

__attribute__((always_inline)) inline void fillRowSse2(uint32_t* d, int n, uint32_t inva,
                                                       uint32_t add) {
  const __m128i vi = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i va = _mm_set1_epi32(static_cast<int>(add));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    auto* p = reinterpret_cast<__m128i*>(d + i);
    _mm_storeu_si128(p, fill4(_mm_loadu_si128(p), vi, va));
  }
  for (; i < n; ++i) d[i] = fillPixel(d[i], inva, add);
}

void fillSse2(const FillRow* rows, size_t count, uint32_t inva, uint32_t add) {
  for (const FillRow* r = rows; r != rows + count; ++r) fillRowSse2(r->d, r->n, inva, add);
}
#endif

#if defined(POLLORA_AVX2_PATH)
POLLORA_AVX2 inline __m256i floor255Epi16x16(__m256i x) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

POLLORA_AVX2 void fillAvx2(const FillRow* rows, size_t count, uint32_t inva, uint32_t add) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i vi = _mm256_set1_epi16(static_cast<short>(inva));
  const __m256i va = _mm256_set1_epi32(static_cast<int>(add));
  for (const FillRow* r = rows; r != rows + count; ++r) {
    uint32_t* d = r->d;
    int i = 0;
    for (; i + 8 <= r->n; i += 8) {
      auto* p = reinterpret_cast<__m256i*>(d + i);
      const __m256i q = _mm256_loadu_si256(p);
      const __m256i lo = floor255Epi16x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), vi));
      const __m256i hi = floor255Epi16x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), vi));
      _mm256_storeu_si256(p, _mm256_add_epi8(_mm256_packus_epi16(lo, hi), va));
    }
    fillRowSse2(d + i, r->n - i, inva, add);
  }
  _mm256_zeroupper();
}
#endif

}  // namespace

void blendRect(SDL_Surface& target, SDL_Rect r, SDL_Color colour, SimdLevel simd) {
  const SDL_Rect screen{0, 0, target.w, target.h};
  SDL_Rect in;
  // Past this point every row and column of `in` lies inside the surface, which the raw pointers
  // below rely on.
  if (colour.a == 0 || !SDL_IntersectRect(&r, &screen, &in)) return;
  const uint32_t a = colour.a;
  const uint32_t add =
      (a << 24) | ((colour.r * a / 255) << 16) | ((colour.g * a / 255) << 8) | (colour.b * a / 255);
  thread_local std::vector<FillRow> rows;
  rows.clear();
  for (int y = in.y; y < in.y + in.h; ++y)
    rows.push_back(
        {reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + y * target.pitch) +
             in.x,
         in.w});
  auto* fill = fillScalar;
  (void)simd;  // a build without SIMD has one way to fill
#if defined(__SSE2__)
  if (simd != SimdLevel::Scalar) fill = fillSse2;
#endif
#if defined(POLLORA_AVX2_PATH)
  if (simd == SimdLevel::Avx2 && simdAvailable(SimdLevel::Avx2)) fill = fillAvx2;
#endif
  fill(rows.data(), rows.size(), 255 - a, add);
}

void blendRuns(const SDL_Surface& src, const AlphaRuns& runs, int x, int y, SDL_Rect bounds,
               SDL_Surface& target, uint8_t alpha, SimdLevel simd) {
  const SDL_Rect area{x, y, src.w, src.h};
  const SDL_Rect screen{0, 0, target.w, target.h};
  SDL_Rect within, r;
  if (!SDL_IntersectRect(&bounds, &screen, &within) || !SDL_IntersectRect(&area, &within, &r))
    return;
  // rowBegin and rowEnd do not check their row, so runs made for an image of another height, or a
  // default-made AlphaRuns with height 0, are turned away here.
  if (runs.height() != src.h) return;
  // The stretches first, then one call draws them all.
  thread_local std::vector<Span> spans;
  spans.clear();
  // An image placed at x = -5 and visible from screen column 0 has x0 = 5: its first five columns
  // are skipped.
  const int x0 = r.x - x, x1 = r.x + r.w - x;  // the columns of `src` inside
  for (int row = r.y; row < r.y + r.h; ++row) {
    const uint32_t* s = rowOf(src, row - y);
    auto* d =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + row * target.pitch);
    for (const AlphaRuns::Run* run = runs.rowBegin(row - y); run != runs.rowEnd(row - y); ++run) {
      const int from = std::max(run->x, x0), to = std::min(run->x + run->n, x1);
      if (from < to)
        spans.push_back({s + from, d + x + from, to - from, run->opaque && alpha == 255});
    }
  }
  spansFor(simd)(spans.data(), spans.size(), alpha);
}

}  // namespace backends::sdl
