#include "backends/sdl/turned_copy.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "backends/sdl/pixel_math.h"
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define POLLORA_AVX2_PATH 1
#endif

namespace backends::sdl {

using pixels::div255;
using pixels::div255Lanes;
using pixels::kLanes;
using pixels::lerpLanes;
using pollora::engine::Affine;
using pollora::engine::Vec2;

TexelLevel::TexelLevel(int w, int h)
    : w_(w), h_(h), px_(static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2)) {}

TexelLevel TexelLevel::premultiplied(const SDL_Surface& s) {
  TexelLevel l(s.w, s.h);
  for (int y = 0; y < l.h_; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
    for (int x = 0; x < l.w_; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      l.texel(x, y) =
          (a << 24) | div255Lanes((p & kLanes) * a) | (div255Lanes(((p >> 8) & 0xFFu) * a) << 8);
    }
  }
  l.finish();
  return l;
}

TexelLevel TexelLevel::halved() const {
  TexelLevel l(std::max(1, w_ / 2), std::max(1, h_ / 2));
  for (int y = 0; y < l.h_; ++y)
    for (int x = 0; x < l.w_; ++x) {
      // A box filter over the four texels beneath; a side of one texel repeats it.
      const int x0 = std::min(2 * x, w_ - 1), x1 = std::min(2 * x + 1, w_ - 1);
      const int y0 = std::min(2 * y, h_ - 1), y1 = std::min(2 * y + 1, h_ - 1);
      const uint32_t four[4] = {*at(x0, y0), *at(x1, y0), *at(x0, y1), *at(x1, y1)};
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (const uint32_t t : four) sum += (t >> shift) & 0xFF;
        out |= ((sum + 2) / 4) << shift;
      }
      l.texel(x, y) = out;
    }
  l.finish();
  return l;
}

void SampledRows::reset(int rowTop, int rows) {
  top = rowTop;
  first.assign(static_cast<size_t>(rows), INT_MAX);
  last.assign(static_cast<size_t>(rows), INT_MIN);
  lowest = INT_MAX, highest = INT_MIN;
}

void SampledRows::mark(int row, int from, int to) {
  const int r = row - top;
  if (r < 0 || r >= static_cast<int>(first.size())) return;
  first[static_cast<size_t>(r)] = std::min(first[static_cast<size_t>(r)], from);
  last[static_cast<size_t>(r)] = std::max(last[static_cast<size_t>(r)], to);
  lowest = std::min(lowest, row), highest = std::max(highest, row);
}

// Slack, in texels, for the rounding of a sample's place in fixed point along a row.
constexpr float kSlack = 0.25f;

void TexelLevel::finish() {
  if (w_ <= 0 || h_ <= 0) return;
  for (int x = 0; x < w_; ++x) texel(x, -1) = *at(x, 0), texel(x, h_) = *at(x, h_ - 1);
  for (int y = -1; y <= h_; ++y) texel(-1, y) = *at(0, y), texel(w_, y) = *at(w_ - 1, y);

  // A sample at u reaches texels floor(u - 0.5) and the next: texel x from u in [x - 0.5, x + 1.5).
  // The corners of that reach about the first and last texel of each row that holds something.
  std::vector<Vec2> corners;
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y) {
    const uint32_t* row = at(0, y);
    int first = 0, last = w_ - 1;
    while (first < w_ && row[first] == 0) ++first;
    if (first == w_) continue;
    while (row[last] == 0) --last;
    x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
    const float top = static_cast<float>(y) - 0.5f - kSlack;
    const float bottom = static_cast<float>(y) + 1.5f + kSlack;
    const float left = static_cast<float>(first) - 0.5f - kSlack;
    const float right = static_cast<float>(last) + 1.5f + kSlack;
    corners.insert(corners.end(), {{left, top}, {right, top}, {left, bottom}, {right, bottom}});
  }
  if (x1 < 0) return;
  lit_ = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  // Their convex hull (Andrew's monotone chain).
  std::sort(corners.begin(), corners.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto turn = [](Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vec2> hull(2 * corners.size());
  size_t n = 0;
  for (const Vec2 p : corners) {
    while (n >= 2 && turn(hull[n - 2], hull[n - 1], p) <= 0) --n;
    hull[n++] = p;
  }
  for (size_t i = corners.size() - 1, lower = n + 1; i-- > 0;) {
    while (n >= lower && turn(hull[n - 2], hull[n - 1], corners[i]) <= 0) --n;
    hull[n++] = corners[i];
  }
  hull.resize(n - 1);
  outline_ = std::move(hull);
}

namespace {

// The alpha and colour mods as multipliers of premultiplied channels, and the blend.
struct Mods {
  bool plain, additive;
  uint32_t a, r, g, b;
};

// Bilinear between four premultiplied texels (top left, top right, bottom left, bottom right),
// tinted, onto the opaque pixel `d`.
__attribute__((always_inline)) inline void blendSample(uint32_t& d, uint32_t p00, uint32_t p10,
                                                       uint32_t p01, uint32_t p11, uint32_t wx,
                                                       uint32_t wy, const Mods& k) {
  if ((p00 | p10 | p01 | p11) == 0) return;
  const uint32_t rb = lerpLanes(lerpLanes(p00 & kLanes, p10 & kLanes, wx),
                                lerpLanes(p01 & kLanes, p11 & kLanes, wx), wy);
  const uint32_t ag = lerpLanes(lerpLanes((p00 >> 8) & kLanes, (p10 >> 8) & kLanes, wx),
                                lerpLanes((p01 >> 8) & kLanes, (p11 >> 8) & kLanes, wx), wy);
  uint32_t sa = ag >> 16, sr = rb >> 16, sg = ag & 0xFF, sb = rb & 0xFF;
  if (!k.plain)
    sa = div255(sa * k.a), sr = div255(sr * k.r), sg = div255(sg * k.g), sb = div255(sb * k.b);
  if ((sa | sr | sg | sb) == 0) return;
  const uint32_t q = d;
  uint32_t qr = (q >> 16) & 0xFF, qg = (q >> 8) & 0xFF, qb = q & 0xFF, out = 0xFF000000u;
  if (!k.additive) {
    qr = div255(qr * (255 - sa)), qg = div255(qg * (255 - sa)), qb = div255(qb * (255 - sa));
    // Over a layer that is not opaque its alpha gathers too; over the screen it stays 255.
    out = std::min(255u, sa + div255((q >> 24) * (255 - sa))) << 24;
  }
  d = out | (std::min(255u, sr + qr) << 16) | (std::min(255u, sg + qg) << 8) |
      std::min(255u, sb + qb);
}

// Where the pixel at 16.16 texel coordinates (u16, v16) samples: the top left of its 2 x 2 and
// the weights of the right column and the bottom row.
struct Sample {
  int x, y;
  uint32_t wx, wy;
};
__attribute__((always_inline)) inline Sample sampleAt(int64_t u16, int64_t v16) {
  // Texel centres lie half a texel in.
  const int64_t us = u16 - 32768, vs = v16 - 32768;
  return {static_cast<int>(us >> 16), static_cast<int>(vs >> 16),
          static_cast<uint32_t>(us >> 8) & 0xFF, static_cast<uint32_t>(vs >> 8) & 0xFF};
}

// The plain path: `n` pixels from (u16, v16), stepped by (du16, dv16); pixels whose centres fall
// outside the level are left, texels beyond its edge repeat it.
void runPlain(const TexelLevel& l, uint32_t* d, int n, int64_t u16, int64_t v16, int64_t du16,
              int64_t dv16, const Mods& k) {
  const int w = l.width(), h = l.height();
  const int64_t lw16 = int64_t{w} << 16, lh16 = int64_t{h} << 16;
  auto texel = [&](int x, int y) {
    return *l.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
  };
  for (int i = 0; i < n; ++i, u16 += du16, v16 += dv16) {
    if (u16 < 0 || v16 < 0 || u16 >= lw16 || v16 >= lh16) continue;
    const Sample s = sampleAt(u16, v16);
    blendSample(d[i], texel(s.x, s.y), texel(s.x + 1, s.y), texel(s.x, s.y + 1),
                texel(s.x + 1, s.y + 1), s.wx, s.wy, k);
  }
}

#if defined(__SSE2__)
// Eight 16-bit lanes of w, for each weight w from 0 to 256.
struct alignas(16) Lanes {
  uint16_t v[8];
};
constexpr auto kWeights = [] {
  std::array<Lanes, 257> t{};
  for (uint16_t w = 0; w <= 256; ++w)
    for (uint16_t& lane : t[w].v) lane = w;
  return t;
}();

__attribute__((always_inline)) inline __m128i weight(uint32_t w) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights[w].v));
}

// The 2 x 2 texels from `p` (rows `stride` apart): top left, bottom left, top right, bottom right.
__attribute__((always_inline)) inline __m128i quadAt(const uint32_t* p, int stride) {
  return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
}

__attribute__((always_inline)) inline bool clearQuad(__m128i quad) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(quad, _mm_setzero_si128())) == 0xFFFF;
}

// A quad mixed across by wx, as lerpLanes does: the top row's four channels in the low half, the
// bottom row's in the high half.
__attribute__((always_inline)) inline __m128i across(__m128i quad, uint32_t wx) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(quad, zero), weight(256 - wx)),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(quad, zero), weight(wx))),
      8);
}

// Two samples (their top rows in `top`, bottom rows in `bottom`, a pixel a half) mixed down by
// their weights, tinted and blended onto the two opaque pixels in the low half of `q`, by the
// sums of blendSample.
__attribute__((always_inline)) inline __m128i blendTwo(__m128i top, __m128i bottom, __m128i wy,
                                                       __m128i wyTop, __m128i q, __m128i mods,
                                                       const Mods& k) {
  const __m128i zero = _mm_setzero_si128();
  __m128i s =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wyTop), _mm_mullo_epi16(bottom, wy)), 8);
  if (!k.plain) s = pixels::div255Epi16(_mm_mullo_epi16(s, mods));
  q = _mm_unpacklo_epi8(q, zero);
  if (!k.additive) {
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                           _MM_SHUFFLE(3, 3, 3, 3));
    q = pixels::div255Epi16(_mm_mullo_epi16(q, _mm_sub_epi16(_mm_set1_epi16(255), sa)));
  }
  // A clear sample leaves its pixel as it was: div255(q * 255) == q. Laid over, the alpha lane
  // takes blendSample's sum (255 over the screen).
  const __m128i packed = _mm_packus_epi16(_mm_add_epi16(q, s), zero);
  return k.additive ? _mm_or_si128(packed, _mm_set1_epi32(static_cast<int>(0xFF000000u))) : packed;
}

__attribute__((always_inline)) inline __m128i modsOf(const Mods& k) {
  const auto b = static_cast<int16_t>(k.b), g = static_cast<int16_t>(k.g),
             r = static_cast<int16_t>(k.r), a = static_cast<int16_t>(k.a);
  return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}
#endif

// One pixel sampled at `s`, its 2 x 2 within the level's border.
__attribute__((always_inline)) inline void blendOne(const TexelLevel& l, uint32_t& d, Sample s,
                                                    const Mods& k) {
  const uint32_t* p = l.at(s.x, s.y);
  const int stride = l.stride();
#if defined(__SSE2__)
  const __m128i quad = quadAt(p, stride);
  if (clearQuad(quad)) return;
  const __m128i h = across(quad, s.wx);
  d = static_cast<uint32_t>(
      _mm_cvtsi128_si32(blendTwo(h, _mm_srli_si128(h, 8), weight(s.wy), weight(256 - s.wy),
                                 _mm_cvtsi32_si128(static_cast<int>(d)), modsOf(k), k)));
#else
  blendSample(d, p[0], p[1], p[stride], p[stride + 1], s.wx, s.wy, k);
#endif
}

// As runPlain, for a run whose every pixel centre lies within the level.
void runInside(const TexelLevel& l, uint32_t* d, int n, int64_t u16, int64_t v16, int64_t du16,
               int64_t dv16, const Mods& k) {
  int i = 0;
#if defined(__SSE2__)
  // Two pixels at once, each one's channels side by side.
  const int stride = l.stride();
  const __m128i mods = modsOf(k);
  const __m128i white = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 2 <= n; i += 2, u16 += 2 * du16, v16 += 2 * dv16) {
    const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    // Light added to white leaves it white.
    if (k.additive &&
        (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(under, white), white)) & 0xFF) == 0xFF)
      continue;
    const Sample s0 = sampleAt(u16, v16), s1 = sampleAt(u16 + du16, v16 + dv16);
    const __m128i q0 = quadAt(l.at(s0.x, s0.y), stride), q1 = quadAt(l.at(s1.x, s1.y), stride);
    if (clearQuad(_mm_or_si128(q0, q1))) continue;
    const __m128i h0 = across(q0, s0.wx), h1 = across(q1, s1.wx);
    const __m128i out =
        blendTwo(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1),
                 _mm_unpacklo_epi64(weight(s0.wy), weight(s1.wy)),
                 _mm_unpacklo_epi64(weight(256 - s0.wy), weight(256 - s1.wy)), under, mods, k);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i, u16 += du16, v16 += dv16) blendOne(l, d[i], sampleAt(u16, v16), k);
}

// One row's stretch of pixels whose centres all lie within the level: `n` pixels from `d`, the
// first sampled at (u16, v16).
struct RowRun {
  uint32_t* d;
  int n;
  int64_t u16, v16;
};

void runRows(const TexelLevel& l, const RowRun* rows, size_t count, int64_t du16, int64_t dv16,
             const Mods& k) {
  for (size_t r = 0; r < count; ++r)
    runInside(l, rows[r].d, rows[r].n, rows[r].u16, rows[r].v16, du16, dv16, k);
}

#if defined(POLLORA_AVX2_PATH)
#define POLLORA_AVX2 __attribute__((target("avx2")))

POLLORA_AVX2 inline __m256i pair(__m128i lo, __m128i hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

POLLORA_AVX2 inline __m256i div255Epi16x16(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Two quads (one a half) mixed across by their own weights (`left`, `right`: each half one
// pixel's weight in all eight lanes), as across() mixes one.
POLLORA_AVX2 inline __m256i acrossTwo(__m256i quads, __m256i left, __m256i right) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(quads, zero), left),
                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(quads, zero), right)),
      8);
}

// The byte pairs of 16-bit lanes, for _mm256_shuffle_epi8 to spread one lane over a half.
constexpr char lane16(int i, int byte) {
  return static_cast<char>(2 * i + byte);
}
#define POLLORA_SPREAD8(i)                                                                \
  lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1),     \
      lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1), \
      lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1)
#define POLLORA_SPREAD4(i, j)                                                             \
  lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1), lane16(i, 0), lane16(i, 1),     \
      lane16(i, 0), lane16(i, 1), lane16(j, 0), lane16(j, 1), lane16(j, 0), lane16(j, 1), \
      lane16(j, 0), lane16(j, 1), lane16(j, 0), lane16(j, 1)

// Four pixels at 16.16 texel coordinates (u, v) less half a texel, a lane each, blended onto
// `under` by blendTwo's sums into `out`; false when all four samples are clear. The sums are laid
// out as pixels 0 and 2 in the low half, 1 and 3 in the high half.
template <bool kAdditive, bool kPlain>
POLLORA_AVX2 __attribute__((always_inline)) inline bool blendFour(const uint32_t* origin,
                                                                  int stride, __m128i u, __m128i v,
                                                                  __m128i under, __m256i mods,
                                                                  __m128i& out) {
  const __m256i zero = _mm256_setzero_si256();
  // Where each 2 x 2 starts, from texel (0, 0).
  alignas(16) int at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at),
                  _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), _mm_set1_epi32(stride)),
                                _mm_srai_epi32(u, 16)));
  const __m256i a = pair(quadAt(origin + at[0], stride), quadAt(origin + at[1], stride));
  const __m256i b = pair(quadAt(origin + at[2], stride), quadAt(origin + at[3], stride));
  const __m256i both = _mm256_or_si256(a, b);
  if (_mm256_testz_si256(both, both)) return false;
  // The weights: wx of the four pixels, then wy, in 16-bit lanes, spread over the lanes that take
  // them.
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m256i w = _mm256_broadcastsi128_si256(_mm_packs_epi32(
      _mm_and_si128(_mm_srli_epi32(u, 8), byte), _mm_and_si128(_mm_srli_epi32(v, 8), byte)));
  const __m256i all = _mm256_set1_epi16(256);
  const __m256i right01 =
      _mm256_shuffle_epi8(w, _mm256_setr_epi8(POLLORA_SPREAD8(0), POLLORA_SPREAD8(1)));
  const __m256i right23 =
      _mm256_shuffle_epi8(w, _mm256_setr_epi8(POLLORA_SPREAD8(2), POLLORA_SPREAD8(3)));
  const __m256i wy =
      _mm256_shuffle_epi8(w, _mm256_setr_epi8(POLLORA_SPREAD4(4, 6), POLLORA_SPREAD4(5, 7)));
  const __m256i ha = acrossTwo(a, _mm256_sub_epi16(all, right01), right01);
  const __m256i hb = acrossTwo(b, _mm256_sub_epi16(all, right23), right23);
  const __m256i top = _mm256_unpacklo_epi64(ha, hb), bottom = _mm256_unpackhi_epi64(ha, hb);
  __m256i sum =
      _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_sub_epi16(all, wy)),
                                         _mm256_mullo_epi16(bottom, wy)),
                        8);
  if (!kPlain) sum = div255Epi16x16(_mm256_mullo_epi16(sum, mods));
  // The four pixels beneath as 0, 2 | 1, 3.
  __m256i q = _mm256_cvtepu8_epi16(_mm_shuffle_epi32(under, _MM_SHUFFLE(3, 1, 2, 0)));
  if (!kAdditive) {
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sum, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    q = div255Epi16x16(_mm256_mullo_epi16(q, _mm256_sub_epi16(_mm256_set1_epi16(255), sa)));
  }
  const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(q, sum), zero);
  out = _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
  if (kAdditive) out = _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  return true;
}
#undef POLLORA_SPREAD8
#undef POLLORA_SPREAD4

// As runRows, four pixels at once, their places in 32-bit lanes (levels narrower than 32768
// texels); a row's last one to three pixels are a group of their own, its missing pixels sampled
// where the last one is and neither read nor written.
template <bool kAdditive, bool kPlain>
POLLORA_AVX2 void runRowsAvx2(const TexelLevel& l, const RowRun* rows, size_t count, int64_t du16,
                              int64_t dv16, const Mods& k) {
  const __m128i mods128 = modsOf(k);
  const __m256i mods = pair(mods128, mods128);
  const __m128i white = _mm_set1_epi32(0x00FFFFFF);
  const int stride = l.stride();
  const uint32_t* origin = l.at(0, 0);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i du = _mm_set1_epi32(static_cast<int>(du16));
  const __m128i dv = _mm_set1_epi32(static_cast<int>(dv16));
  const __m128i du4 = _mm_slli_epi32(du, 2), dv4 = _mm_slli_epi32(dv, 2);
  for (size_t r = 0; r < count; ++r) {
    uint32_t* d = rows[r].d;
    const int n = rows[r].n;
    // Texel centres lie half a texel in.
    const int u0 = static_cast<int>(rows[r].u16 - 32768),
              v0 = static_cast<int>(rows[r].v16 - 32768);
    __m128i u = _mm_add_epi32(_mm_set1_epi32(u0), _mm_mullo_epi32(lanes, du));
    __m128i v = _mm_add_epi32(_mm_set1_epi32(v0), _mm_mullo_epi32(lanes, dv));
    int i = 0;
    for (; i + 4 <= n; i += 4, u = _mm_add_epi32(u, du4), v = _mm_add_epi32(v, dv4)) {
      const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      // Light added to white leaves it white.
      if (kAdditive &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(under, white), white)) == 0xFFFF)
        continue;
      __m128i out;
      if (blendFour<kAdditive, kPlain>(origin, stride, u, v, under, mods, out))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    if (const int left = n - i; left > 0) {
      const __m128i mask = _mm_cmplt_epi32(lanes, _mm_set1_epi32(left));
      const __m128i steps = _mm_min_epi32(lanes, _mm_set1_epi32(left - 1));
      u = _mm_add_epi32(_mm_set1_epi32(u0 + i * static_cast<int>(du16)),
                        _mm_mullo_epi32(steps, du));
      v = _mm_add_epi32(_mm_set1_epi32(v0 + i * static_cast<int>(dv16)),
                        _mm_mullo_epi32(steps, dv));
      auto* at = reinterpret_cast<int*>(d + i);
      const __m128i under = _mm_maskload_epi32(at, mask);
      __m128i out;
      if (blendFour<kAdditive, kPlain>(origin, stride, u, v, under, mods, out))
        _mm_maskstore_epi32(at, mask, out);
    }
  }
  _mm256_zeroupper();
}
#endif

using RunRows = void (*)(const TexelLevel&, const RowRun*, size_t, int64_t, int64_t, const Mods&);

RunRows runRowsFor(SimdLevel simd, const TexelLevel& l, const Mods& k) {
#if defined(POLLORA_AVX2_PATH)
  // Places in 16.16 fixed point fit 32-bit lanes below 32768 texels.
  if (simd == SimdLevel::Avx2 && simdAvailable(SimdLevel::Avx2) && l.width() < 32768 &&
      l.height() < 32768) {
    if (k.additive) return k.plain ? runRowsAvx2<true, true> : runRowsAvx2<true, false>;
    return k.plain ? runRowsAvx2<false, true> : runRowsAvx2<false, false>;
  }
#endif
  (void)k;
  (void)l;
  (void)simd;
  return runRows;
}

// llround(v * 65536), without the call.
inline int64_t toFixed(float v) {
  const double d = static_cast<double>(v) * 65536.0;
  return static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
}

// Whole numbers below and above v, for v far within int's range; std::floor is a call where the
// baseline has no rounding instruction.
inline int floorInt(float v) {
  const int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v);
}
inline int ceilInt(float v) {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v);
}

// Narrows [from, to) to the pixels x from `left` whose coordinate start + (x - left) * step may lie
// in [lo, hi); `perStep` is 1 / step.
inline void narrow(float start, float step, float perStep, float lo, float hi, int left, int& from,
                   int& to) {
  if (step == 0) {
    if (start < lo || start >= hi) to = from;
    return;
  }
  // Far beyond the row is as good as just beyond it.
  const float a = std::clamp((lo - start) * perStep, -1e8f, 1e8f);
  const float b = std::clamp((hi - start) * perStep, -1e8f, 1e8f);
  from = std::max(from, left + floorInt(std::min(a, b)));
  to = std::min(to, left + ceilInt(std::max(a, b)) + 1);
}

}  // namespace

TurnedReach blendTurned(const TexelLevel& l, const Affine& m, Vec2 size, SDL_Rect clip,
                        SDL_Surface& target, SDL_Color tint, pollora::engine::BlendMode blend,
                        TurnedPass pass, SimdLevel simd, SampledRows* sampled) {
  TurnedReach reach;
  if (l.width() <= 0 || l.height() <= 0 || size.x <= 0 || size.y <= 0) return reach;
  // The copy's box on screen, within the clip.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{size.x, 0}, Vec2{0, size.y}, size}) {
    const Vec2 p = m.apply(corner);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const SDL_Rect screen{0, 0, target.w, target.h};
  SDL_Rect bounds;
  if (!SDL_IntersectRect(&clip, &screen, &bounds)) return reach;
  // Far beyond the screen is as good as just beyond it.
  auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  const int left = std::max(bounds.x, whole(std::floor(x0)));
  const int top = std::max(bounds.y, whole(std::floor(y0)));
  const int right = std::min(bounds.x + bounds.w, whole(std::ceil(x1)));
  const int bottom = std::min(bounds.y + bounds.h, whole(std::ceil(y1)));
  if (left >= right || top >= bottom) return reach;
  reach.box = static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top);
  if (pass == TurnedPass::SkipClear && l.outline().empty()) return reach;
  // Screen pixel centre to level texel coordinates, the level spanning (0, 0)-(w, h).
  const int lw = l.width(), lh = l.height();
  const Affine inv =
      Affine::scale(static_cast<float>(lw) / size.x, static_cast<float>(lh) / size.y) * m.inverse();
  const float du = inv.a, dv = inv.b;
  const float perDu = du == 0 ? 0 : 1 / du, perDv = dv == 0 ? 0 : 1 / dv;
  const int64_t lw16 = int64_t{lw} << 16, lh16 = int64_t{lh} << 16;
  // 16.16 fixed point along a row.
  const int64_t du16 = std::llround(du * 65536.0f), dv16 = std::llround(dv * 65536.0f);
  const Mods k{tint.a == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255,
               blend == pollora::engine::BlendMode::Additive,
               tint.a,
               div255(uint32_t{tint.a} * tint.r),
               div255(uint32_t{tint.a} * tint.g),
               div255(uint32_t{tint.a} * tint.b)};
  const RunRows sampleRows = runRowsFor(simd, l, k);
  thread_local std::vector<RowRun> runs;
  runs.clear();
  // The outline on screen, as the span of each row whose pixel centres it holds.
  thread_local std::vector<float> rowFrom, rowTo;
  if (pass == TurnedPass::SkipClear) {
    const size_t rows = static_cast<size_t>(bottom - top);
    rowFrom.assign(rows, INFINITY);
    rowTo.assign(rows, -INFINITY);
    const Affine toScreen =
        m * Affine::scale(size.x / static_cast<float>(lw), size.y / static_cast<float>(lh));
    const std::vector<Vec2>& outline = l.outline();
    Vec2 p = toScreen.apply(outline.back());
    for (const Vec2 corner : outline) {
      const Vec2 q = toScreen.apply(corner);
      // The rows whose centres lie between the edge's ends.
      const int r0 = std::max(top, ceilInt(std::clamp(std::min(p.y, q.y), -1e8f, 1e8f) - 0.5f));
      const int r1 =
          std::min(bottom - 1, floorInt(std::clamp(std::max(p.y, q.y), -1e8f, 1e8f) - 0.5f));
      const float slope = q.y != p.y ? (q.x - p.x) / (q.y - p.y) : 0;
      for (int r = r0; r <= r1; ++r) {
        const float x = q.y != p.y ? p.x + (static_cast<float>(r) + 0.5f - p.y) * slope : p.x;
        float& a = rowFrom[static_cast<size_t>(r - top)];
        float& b = rowTo[static_cast<size_t>(r - top)];
        a = std::min(a, std::min(x, q.y != p.y ? x : q.x));
        b = std::max(b, std::max(x, q.y != p.y ? x : q.x));
      }
      p = q;
    }
  }
  for (int row = top; row < bottom; ++row) {
    int from = left, to = right;
    if (pass == TurnedPass::SkipClear) {
      // Only the pixels the outline holds, and one beside them either way. The outline reaches
      // at most a little beyond the level, so the ends are found pixel by pixel below.
      const float a = rowFrom[static_cast<size_t>(row - top)];
      const float b = rowTo[static_cast<size_t>(row - top)];
      if (a > b) continue;
      from = std::max(from, ceilInt(std::clamp(a, -1e8f, 1e8f) - 0.5f) - 1);
      to = std::min(to, floorInt(std::clamp(b, -1e8f, 1e8f) - 0.5f) + 2);
    }
    const float cy = static_cast<float>(row) + 0.5f;
    // Where along the row the centre maps inside the image: u and v are linear in x.
    const float u0 = inv.a * (static_cast<float>(left) + 0.5f) + inv.c * cy + inv.tx;
    const float v0 = inv.b * (static_cast<float>(left) + 0.5f) + inv.d * cy + inv.ty;
    auto* d =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + row * target.pitch);
    if (pass == TurnedPass::WholeBox) {
      narrow(u0, du, perDu, 0, static_cast<float>(lw), left, from, to);
      narrow(v0, dv, perDv, 0, static_cast<float>(lh), left, from, to);
      if (from >= to) continue;
      reach.visited += static_cast<uint64_t>(to - from);
      runPlain(l, d + from, to - from, toFixed(u0) + du16 * (from - left),
               toFixed(v0) + dv16 * (from - left), du16, dv16, k);
      continue;
    }
    if (from >= to) continue;
    const int64_t u16 = toFixed(u0) + du16 * (from - left);
    const int64_t v16 = toFixed(v0) + dv16 * (from - left);
    // Of that the pixels whose centres lie within the level as they are sampled, in fixed point:
    // one stretch (the level is a box and u, v are linear along the row), a few pixels in from
    // the ends at most.
    const auto inside = [&](int x) {
      const int64_t u = u16 + du16 * (x - from), v = v16 + dv16 * (x - from);
      return u >= 0 && v >= 0 && u < lw16 && v < lh16;
    };
    int first = from, last = to;
    while (first < last && !inside(first)) ++first;
    while (last > first && !inside(last - 1)) --last;
    if (first >= last) continue;
    reach.visited += static_cast<uint64_t>(last - first);
    if (sampled) sampled->mark(row, first, last);
    runs.push_back(
        {d + first, last - first, u16 + du16 * (first - from), v16 + dv16 * (first - from)});
  }
  if (!runs.empty()) sampleRows(l, runs.data(), runs.size(), du16, dv16, k);
  return reach;
}

}  // namespace backends::sdl
