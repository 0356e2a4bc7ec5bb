#pragma once
// Which vector instructions the pixel loops use. The build targets baseline x86-64 (SSE2); a
// wider path is chosen when the processor running the program has it.

namespace backends::sdl {

enum class SimdLevel { Scalar, Sse2, Avx2 };

// The widest level this processor and build can run.
inline SimdLevel bestSimd() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const SimdLevel best = __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
  return best;
#elif defined(__SSE2__)
  return SimdLevel::Sse2;
#else
  return SimdLevel::Scalar;
#endif
}

// Whether `level` can run here: a test asks for each level it compares.
inline bool simdAvailable(SimdLevel level) {
  return static_cast<int>(level) <= static_cast<int>(bestSimd());
}

}  // namespace backends::sdl
