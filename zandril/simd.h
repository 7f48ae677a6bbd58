// The instruction sets the library's vector code may use, chosen once per process.
#pragma once

#include <cstdlib>
#include <cstring>

namespace zandril {

// Narrowest first.
enum class Simd { kNone, kSse2, kAvx2 };

// The widest set the processor has, or a narrower one named by ZANDRIL_SIMD ("sse2" or
// "none"), so that the narrower paths can be checked on any machine.
inline Simd DetectSimd() {
#if defined(__SSE2__)
  Simd level = Simd::kSse2;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) level = Simd::kAvx2;
#endif
#else
  Simd level = Simd::kNone;
#endif
  const char* asked = std::getenv("ZANDRIL_SIMD");
  if (asked && std::strcmp(asked, "none") == 0) level = Simd::kNone;
  if (asked && std::strcmp(asked, "sse2") == 0 && level > Simd::kSse2) level = Simd::kSse2;
  return level;
}

inline Simd SimdLevel() {
  static const Simd level = DetectSimd();
  return level;
}

}  // namespace zandril
