// Byte-wise tests sixteen bytes at a time, the one place where teku spells
// processor instructions. Reading lines, the UTF-8 checks and the quick
// conversion ask a few questions of each byte of a block (is it 0x80 or
// above, is it an LF, could it end a line, what part of a UTF-8 character
// can it be) and get one bit per byte back: bit k for the byte at p + k.
//
// Three forms give the same answers: SSE2 instructions where the compiler
// targets them (x86), WebAssembly's 128-bit SIMD where the compiler targets
// it (-msimd128, the browser build), and the same tests on two 64-bit
// integers (SWAR) everywhere else, for instance aarch64. Configuring with
// -DTEKU_SIMD=OFF (TEKU_SIMD_SCALAR) builds the integer form there too, and
// the tests compare each vector form with it directly. Where the processor has
// AVX2 (asked at run time, HasAvx2), the buffer check of UTF-8 text takes
// thirty-two bytes at a time (avx2::ClassifyUtf8).
//
// Every function reads sixteen bytes (thirty-two for avx2) from p; the
// caller makes them readable (the padding after a line, kLinePadding).
#ifndef TEKU_INPUT_SIMD_H_
#define TEKU_INPUT_SIMD_H_

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(TEKU_SIMD_SCALAR)
#define TEKU_SIMD_SSE2 1
#define TEKU_SIMD_AVX2 1
#include <emmintrin.h>
#include <immintrin.h>
// A function that may use AVX2 instructions; call it only where HasAvx2().
#define TEKU_AVX2_FUNCTION [[gnu::target("avx2")]]
#else
#define TEKU_SIMD_SSE2 0
#define TEKU_SIMD_AVX2 0
#endif

#if defined(__wasm_simd128__) && !defined(TEKU_SIMD_SCALAR)
#define TEKU_SIMD_WASM 1
#include <wasm_simd128.h>
#else
#define TEKU_SIMD_WASM 0
#endif

namespace teku::simd {

// The bit masks of one block of UTF-8 text: bytes of 0x80 and above;
// continuation bytes (0x80 ... 0xBF); leads of the three-byte characters
// that limit neither their second byte nor their length (0xE1 ... 0xEF but
// 0xED).
struct Utf8Classes {
  uint32_t high;
  uint32_t cont;
  uint32_t three;
};

// The position of the lowest set bit of a mask that is not zero.
[[gnu::always_inline]] inline unsigned LowestBit(uint32_t m) { return static_cast<unsigned>(__builtin_ctz(m)); }

// The integer form. Each test leaves the top bit of each byte of a word set
// where the byte passes, and nothing else; Gather packs those bits.
namespace scalar {

inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kTops = 0x8080808080808080;
inline constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

// Eight bytes, the byte at p the lowest of the word whatever the byte order.
[[gnu::always_inline]] inline uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The top bits of the eight bytes (and no other bit set) as eight bits. The
// top bit of byte k, moved to bit 8k, is multiplied onto bit 56 + k alone:
// the products land on distinct bits, so no carry joins them.
[[gnu::always_inline]] inline uint32_t Gather(uint64_t tops) {
  return static_cast<uint32_t>(((tops >> 7) * 0x0102040810204080) >> 56);
}

// The top bit of each byte that is zero. Adding 0x7F to the low seven bits
// sets the top bit exactly where they are not all zero, and carries no
// further.
[[gnu::always_inline]] inline uint64_t ZeroBytes(uint64_t w) { return ~(((w & kLows) + kLows) | w) & kTops; }

[[gnu::always_inline]] inline uint64_t EqualBytes(uint64_t w, unsigned char c) { return ZeroBytes(w ^ (kOnes * c)); }

// A block as two words, tested alike.
template <typename Test>
[[gnu::always_inline]] inline uint32_t Block(const char* p, Test test) {
  return Gather(test(Load8(p))) | Gather(test(Load8(p + 8))) << 8;
}

[[gnu::always_inline]] inline uint32_t HighBytes(const char* p) {
  return Block(p, [](uint64_t w) { return w & kTops; });
}

[[gnu::always_inline]] inline uint32_t BytesEqual(const char* p, char c) {
  return Block(p, [c](uint64_t w) { return EqualBytes(w, static_cast<unsigned char>(c)); });
}

[[gnu::always_inline]] inline uint32_t BytesEqualEither(const char* p, char a, char b) {
  return Block(p, [a, b](uint64_t w) {
    return EqualBytes(w, static_cast<unsigned char>(a)) | EqualBytes(w, static_cast<unsigned char>(b));
  });
}

// Bytes up to `limit`, which is below 0x80: the low seven bits plus
// 0x7F - limit stay below 0x80 exactly where they are at most limit, and the
// byte's own top bit must be clear.
[[gnu::always_inline]] inline uint32_t BytesAtMost(const char* p, unsigned char limit) {
  const uint64_t add = kOnes * (0x7Fu - limit);
  return Block(p, [add](uint64_t w) { return ~(((w & kLows) + add) | w) & kTops; });
}

[[gnu::always_inline]] inline uint32_t CopyAndHighBytes(char* to, const char* from) {
  char b[16];
  std::memcpy(b, from, 16);
  std::memcpy(to, b, 16);
  return HighBytes(b);
}

[[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  // A continuation byte has its top bit set and the next one clear (w << 1
  // moves each byte's bit 6 to its top; what crosses into the next byte
  // lands on its bit 0). A three-byte lead is 0xE0 ... 0xEF, neither 0xE0
  // nor 0xED.
  auto cont = [](uint64_t w) { return w & ~(w << 1) & kTops; };
  auto three = [](uint64_t w) {
    return ZeroBytes((w & (kOnes * 0xF0)) ^ (kOnes * 0xE0)) & ~EqualBytes(w, 0xE0) & ~EqualBytes(w, 0xED);
  };
  return {HighBytes(p), Block(p, cont), Block(p, three)};
}

}  // namespace scalar

#if TEKU_SIMD_SSE2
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
#endif

#if TEKU_SIMD_WASM
namespace wasm128 {

[[gnu::always_inline]] inline v128_t Load(const char* p) { return wasm_v128_load(p); }
[[gnu::always_inline]] inline uint32_t Mask(v128_t v) { return wasm_i8x16_bitmask(v); }

[[gnu::always_inline]] inline uint32_t HighBytes(const char* p) { return Mask(Load(p)); }

[[gnu::always_inline]] inline uint32_t BytesEqual(const char* p, char c) {
  return Mask(wasm_i8x16_eq(Load(p), wasm_i8x16_splat(c)));
}

[[gnu::always_inline]] inline uint32_t BytesEqualEither(const char* p, char a, char b) {
  v128_t w = Load(p);
  return Mask(wasm_v128_or(wasm_i8x16_eq(w, wasm_i8x16_splat(a)), wasm_i8x16_eq(w, wasm_i8x16_splat(b))));
}

[[gnu::always_inline]] inline uint32_t BytesAtMost(const char* p, unsigned char limit) {
  return Mask(wasm_u8x16_le(Load(p), wasm_u8x16_splat(limit)));
}

[[gnu::always_inline]] inline uint32_t CopyAndHighBytes(char* to, const char* from) {
  v128_t w = Load(from);
  wasm_v128_store(to, w);
  return Mask(w);
}

// Signed compares, as in sse2::ClassifyUtf8.
[[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  v128_t v = Load(p);
  v128_t e1_ef = wasm_v128_and(wasm_i8x16_gt(v, wasm_i8x16_splat(-32)), wasm_i8x16_lt(v, wasm_i8x16_splat(-16)));
  v128_t three = wasm_v128_andnot(e1_ef, wasm_i8x16_eq(v, wasm_i8x16_splat(static_cast<int8_t>(0xED))));
  return {Mask(v), Mask(wasm_i8x16_lt(v, wasm_i8x16_splat(-64))), Mask(three)};
}

}  // namespace wasm128

using namespace wasm128;
#endif

#if !TEKU_SIMD_SSE2 && !TEKU_SIMD_WASM
using namespace scalar;
#endif

// Whether avx2:: may be used: the processor has AVX2 and the system saves
// its registers. Always false where there is no avx2:: form.
bool HasAvx2();

}  // namespace teku::simd

#endif  // TEKU_INPUT_SIMD_H_
