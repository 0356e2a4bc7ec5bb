#pragma once
// Channel arithmetic of the software screen's pixels, shared by its blending loops.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backends::sdl::pixels {

// x / 255 rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

constexpr uint32_t kLanes = 0x00FF00FFu;

// p + (q - p) * w / 256 in each 16-bit lane of two 8-bit values.
inline uint32_t lerpLanes(uint32_t p, uint32_t q, uint32_t w) {
  return ((p * (256 - w) + q * w) >> 8) & kLanes;
}

// div255 in each 16-bit lane.
inline uint32_t div255Lanes(uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

#if defined(__SSE2__)
// div255 in each of eight 16-bit lanes.
inline __m128i div255Epi16(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

}  // namespace backends::sdl::pixels
