// The SSE2 form of the byte-wise tests, and AVX2's thirty-two-byte check of
// UTF-8, for x86.
// Included by input/simd.h alone.
#ifndef TEKU_INPUT_SIMD_SSE2_H_
#define TEKU_INPUT_SIMD_SSE2_H_

#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

// A function that may use AVX2 instructions; call it only where HasAvx2().
#define TEKU_AVX2_FUNCTION [[gnu::target("avx2")]]

namespace teku::simd {

namespace sse2 {

[[gnu::always_inline]] inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
[[gnu::always_inline]] inline uint32_t Mask(__m128i v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }

[[gnu::always_inline]] inline uint32_t HighBytes(const char* p) { return Mask(Load(p)); }

[[gnu::always_inline]] inline uint32_t BytesEqual(const char* p, char c) {
  return Mask(_mm_cmpeq_epi8(Load(p), _mm_set1_epi8(c)));
}

[[gnu::always_inline]] inline uint32_t BytesEqualEither(const char* p, char a, char b) {
  __m128i w = Load(p);
  return Mask(_mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8(a)), _mm_cmpeq_epi8(w, _mm_set1_epi8(b))));
}

// b <= limit exactly where min(b, limit) == b.
[[gnu::always_inline]] inline uint32_t BytesAtMost(const char* p, unsigned char limit) {
  __m128i w = Load(p);
  return Mask(_mm_cmpeq_epi8(_mm_min_epu8(w, _mm_set1_epi8(static_cast<char>(limit))), w));
}

[[gnu::always_inline]] inline uint32_t CopyAndHighBytes(char* to, const char* from) {
  __m128i w = Load(from);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), w);
  return Mask(w);
}

// Signed compares: continuation bytes 0x80 ... 0xBF are -128 ... -65, the
// leads 0xE1 ... 0xEF are -31 ... -17.
[[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  __m128i v = Load(p);
  __m128i e1_ef = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                   _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-32)),
                                                 _mm_cmplt_epi8(v, _mm_set1_epi8(-16))));
  return {Mask(v), Mask(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))), Mask(e1_ef)};
}

}  // namespace sse2

namespace avx2 {

// ClassifyUtf8 for thirty-two bytes at p.
TEKU_AVX2_FUNCTION [[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i e1_ef = _mm256_andnot_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xED))),
                                      _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-32)),
                                                       _mm256_cmpgt_epi8(_mm256_set1_epi8(-16), v)));
  return {static_cast<uint32_t>(_mm256_movemask_epi8(v)),
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v))),
          static_cast<uint32_t>(_mm256_movemask_epi8(e1_ef))};
}

}  // namespace avx2

using namespace sse2;

}  // namespace teku::simd

#endif  // TEKU_INPUT_SIMD_SSE2_H_
