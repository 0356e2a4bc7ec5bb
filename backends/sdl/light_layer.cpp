#include "backends/sdl/light_layer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "backends/sdl/pixel_math.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backends::sdl {

LightLayer::~LightLayer() {
  if (layer_) SDL_FreeSurface(layer_);
}

SDL_Surface* LightLayer::surfaceFor(int screenWidth, int screenHeight, int factor,
                                    LayerBlend blend) {
  if (empty()) blend_ = blend;
  factor = factor >= 3 ? 3 : 2;
  const int w = (screenWidth + factor - 1) / factor, h = (screenHeight + factor - 1) / factor;
  if (layer_ && layer_->w == w && layer_->h == h && factor_ == factor) return layer_;
  factor_ = factor;
  if (layer_) SDL_FreeSurface(layer_);
  layer_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!layer_) return nullptr;
  SDL_FillRect(layer_, nullptr, 0);
  drawn_.reset(0, h);
  return layer_;
}

namespace {

const uint32_t* layerRow(const SDL_Surface& s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
}

// out[i] = wa * a[i] + wb * b[i] in 16-bit channels (blue, green, red; the fourth, alpha, only
// when `withAlpha`, else 0).
void mixRows(const uint32_t* a, const uint32_t* b, uint16_t wa, uint16_t wb, int n, uint16_t* out,
             bool withAlpha) {
  int i = 0;
  const uint32_t mask = withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), rgb = _mm_set1_epi32(static_cast<int>(mask));
  const __m128i ka = _mm_set1_epi16(static_cast<int16_t>(wa));
  const __m128i kb = _mm_set1_epi16(static_cast<int16_t>(wb));
  for (; i + 4 <= n; i += 4) {
    const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), rgb);
    const __m128i q = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), rgb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), ka),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), kb)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8),
                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), ka),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), kb)));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t p = a[i] & mask, q = b[i] & mask;
    for (int c = 0; c < 4; ++c)
      out[4 * i + c] =
          static_cast<uint16_t>(wa * ((p >> (8 * c)) & 0xFF) + wb * ((q >> (8 * c)) & 0xFF));
  }
}

// The layer's pixel `l` (its four channels) onto the opaque `q`: added, or premultiplied over.
template <bool kOver>
inline uint32_t combineOne(const uint32_t (&l)[4], uint32_t q) {
  uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    uint32_t under = (q >> (8 * c)) & 0xFF;
    if (kOver) under = pixels::div255(under * (255 - std::min(255u, l[3])));
    out |= std::min(255u, under + l[c]) << (8 * c);
  }
  return out;
}

#if defined(__SSE2__)
// Four layer pixels `light` onto the opaque `q`, by combineOne's sums.
template <bool kOver>
inline __m128i combineFour(__m128i q, __m128i light) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  if (!kOver) return _mm_or_si128(_mm_adds_epu8(q, light), opaque);
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  auto half = [&](__m128i q16, __m128i l16) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(l16, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(l16, pixels::div255Epi16(_mm_mullo_epi16(q16, _mm_sub_epi16(full, a))));
  };
  const __m128i lo = half(_mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi8(light, zero));
  const __m128i hi = half(_mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi8(light, zero));
  return _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
}
#endif

// One screen pixel of the mixed row `m` (layer columns from m0): three quarters of the nearer
// column and a quarter of the farther, onto `q`.
template <bool kOver>
inline uint32_t addOne(const uint16_t* m, int m0, int x, uint32_t q) {
  const int nearCol = x / 2, farCol = x % 2 ? nearCol + 1 : nearCol - 1;
  const uint16_t* n = m + static_cast<size_t>(nearCol - m0) * 4;
  const uint16_t* f = m + static_cast<size_t>(farCol - m0) * 4;
  uint32_t l[4];
  for (int c = 0; c < 4; ++c) l[c] = (3u * n[c] + f[c] + 8) >> 4;
  return combineOne<kOver>(l, q);
}

// Screen columns x0 .. x1 of one row of `d`: the mixed row put onto them.
template <bool kOver>
void addMixed(const uint16_t* m, int m0, uint32_t* d, int x0, int x1) {
  int x = x0;
  if (x < x1 && x % 2) d[x] = addOne<kOver>(m, m0, x, d[x]), ++x;
#if defined(__SSE2__)
  // Four screen pixels from two layer columns k and k + 1, by addOne's sums.
  const __m128i round = _mm_set1_epi16(8);
  for (; x + 4 <= x1; x += 4) {
    const uint16_t* at = m + static_cast<size_t>(x / 2 - m0) * 4;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4));
    const __m128i three = _mm_add_epi16(_mm_slli_epi16(here, 1), here);
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, before), round), 4);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, after), round), 4);
    const __m128i light =
        _mm_packus_epi16(_mm_unpacklo_epi64(even, odd), _mm_unpackhi_epi64(even, odd));
    auto* p = reinterpret_cast<__m128i*>(d + x);
    _mm_storeu_si128(p, combineFour<kOver>(_mm_loadu_si128(p), light));
  }
#endif
  for (; x < x1; ++x) d[x] = addOne<kOver>(m, m0, x, d[x]);
}

// As addOne on a layer of a third of the screen's resolution, whose rows were mixed in thirds:
// screen column 3k + 1 lies on layer column k, 3k and 3k + 2 a third of the way to its neighbours.
template <bool kOver>
inline uint32_t addOneThirds(const uint16_t* m, int m0, int x, uint32_t q) {
  const int col = x / 3, phase = x % 3;
  const uint16_t* n = m + static_cast<size_t>(col - m0) * 4;
  const uint16_t* f = phase == 0 ? n - 4 : n + 4;
  uint32_t l[4];
  for (int c = 0; c < 4; ++c) l[c] = ((phase == 1 ? 3u * n[c] : 2u * n[c] + f[c]) + 4) / 9;
  return combineOne<kOver>(l, q);
}

template <bool kOver>
void addMixedThirds(const uint16_t* m, int m0, uint32_t* d, int x0, int x1) {
  int x = x0;
  for (; x < x1 && x % 3; ++x) d[x] = addOneThirds<kOver>(m, m0, x, d[x]);
#if defined(__SSE2__)
  // Six screen pixels from two layer columns k and k + 1, by addOneThirds' sums; (s + 4) / 9 as
  // (s + 4) * 7282 >> 16, the same for every sum up to 9 * 255.
  const __m128i four = _mm_set1_epi16(4), ninth = _mm_set1_epi16(7282);
  const __m128i zero = _mm_setzero_si128();
  auto ninths = [&](__m128i v) { return _mm_mulhi_epu16(_mm_add_epi16(v, four), ninth); };
  for (; x + 6 <= x1; x += 6) {
    const uint16_t* at = m + static_cast<size_t>(x / 3 - m0) * 4;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4));
    const __m128i two = _mm_add_epi16(here, here);
    // Pixels as (phase, column): A = (0, k) (0, k + 1) (1, k) (1, k + 1), B = (2, k) (2, k + 1).
    const __m128i a =
        _mm_packus_epi16(ninths(_mm_add_epi16(two, before)), ninths(_mm_add_epi16(two, here)));
    const __m128i b = _mm_packus_epi16(ninths(_mm_add_epi16(two, after)), zero);
    const __m128i c = _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0));  // (0,k) (1,k) (0,k+1) (1,k+1)
    const __m128i e = _mm_unpacklo_epi32(b, _mm_srli_si128(c, 8));  // (2,k) (0,k+1) (2,k+1) (1,k+1)
    const __m128i first = _mm_unpacklo_epi64(c, e);                 // (0,k) (1,k) (2,k) (0,k+1)
    const __m128i rest = _mm_shuffle_epi32(e, _MM_SHUFFLE(1, 0, 2, 3));  // (1,k+1) (2,k+1)
    auto* p = reinterpret_cast<__m128i*>(d + x);
    _mm_storeu_si128(p, combineFour<kOver>(_mm_loadu_si128(p), first));
    auto* r = reinterpret_cast<__m128i*>(d + x + 4);
    _mm_storel_epi64(r, combineFour<kOver>(_mm_loadl_epi64(r), rest));
  }
#endif
  for (; x < x1; ++x) d[x] = addOneThirds<kOver>(m, m0, x, d[x]);
}

}  // namespace

void LightLayer::addTo(SDL_Surface& target, SDL_Rect clip) {
  if (!layer_ || empty()) return;
  const int lw = layer_->w, lh = layer_->h;
  const SDL_Rect screen{0, 0, target.w, target.h};
  SDL_Rect bounds;
  if (SDL_IntersectRect(&clip, &screen, &bounds)) {
    // Halves: screen pixel x's centre lies at layer x / 2 - 0.25, between layer pixels (x - 1) / 2
    // and (x + 1) / 2, three quarters from the nearer. Thirds: at (x - 1) / 3, on layer pixel
    // x / 3 or a third of the way to a neighbour. Rows alike; beyond the layer is dark.
    const int f = factor_;
    const int y0 = std::max(bounds.y, f * drawn_.lowest - 1);
    const int y1 = std::min(bounds.y + bounds.h, f * drawn_.highest + f + 1);
    mixed_.resize(static_cast<size_t>(lw + 2) * 4);
    for (int y = y0; y < y1; ++y) {
      const int nearRow = y / f, phase = y % f;
      int farRow = nearRow;  // thirds, phase 1: the near row alone
      uint16_t wNear = 3, wFar = 0;
      if (f == 2) farRow = phase ? nearRow + 1 : nearRow - 1, wFar = 1;
      if (f == 3 && phase != 1) farRow = phase ? nearRow + 1 : nearRow - 1, wNear = 2, wFar = 1;
      const bool farIn = farRow != nearRow && farRow >= 0 && farRow < lh;
      if (!farIn) wFar = 0;  // beyond the layer, or the near row alone: no light
      int from = drawn_.first[static_cast<size_t>(nearRow)];
      int to = drawn_.last[static_cast<size_t>(nearRow)];
      if (farIn) {
        from = std::min(from, drawn_.first[static_cast<size_t>(farRow)]);
        to = std::max(to, drawn_.last[static_cast<size_t>(farRow)]);
      }
      if (from >= to) continue;
      const uint32_t* a = layerRow(*layer_, nearRow);
      const uint32_t* b = farIn ? layerRow(*layer_, farRow) : a;
      // The rows mixed for layer columns from - 1 .. to (dark beyond the layer).
      uint16_t* m = mixed_.data();
      const int m0 = from - 1;
      const int in0 = std::max(m0, 0), in1 = std::min(to + 1, lw);
      auto dark = [&](int x) { std::fill_n(m + static_cast<size_t>(x - m0) * 4, 4, uint16_t{0}); };
      for (int x = m0; x < in0; ++x) dark(x);
      for (int x = in1; x <= to; ++x) dark(x);
      const bool over = blend_ == LayerBlend::Over;
      mixRows(a + in0, b + in0, wNear, wFar, in1 - in0, m + static_cast<size_t>(in0 - m0) * 4,
              over);
      auto* d =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + y * target.pitch);
      // The screen columns these layer columns reach, within the clip.
      const int x0 = std::max(bounds.x, f * from - 1);
      const int x1 = std::min(bounds.x + bounds.w, f * to + 1);
      if (f == 2)
        over ? addMixed<true>(m, m0, d, x0, x1) : addMixed<false>(m, m0, d, x0, x1);
      else
        over ? addMixedThirds<true>(m, m0, d, x0, x1) : addMixedThirds<false>(m, m0, d, x0, x1);
    }
  }
  for (int y = drawn_.lowest; y <= drawn_.highest; ++y) {
    int& f = drawn_.first[static_cast<size_t>(y)];
    int& l = drawn_.last[static_cast<size_t>(y)];
    if (f < l) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(layer_->pixels) + y * layer_->pitch);
      std::memset(row + f, 0, static_cast<size_t>(l - f) * sizeof(uint32_t));
    }
    f = INT_MAX, l = INT_MIN;
  }
  drawn_.lowest = INT_MAX, drawn_.highest = INT_MIN;
}

}  // namespace backends::sdl
