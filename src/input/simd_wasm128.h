// WebAssembly's SIMD128 form of the byte-wise tests, for the browser build.
// Included by input/simd.h alone.
#ifndef TEKU_INPUT_SIMD_WASM128_H_
#define TEKU_INPUT_SIMD_WASM128_H_

#include <wasm_simd128.h>

#include <cstdint>

namespace teku::simd {

namespace wasm128 {

[[gnu::always_inline]] inline v128_t Load(const char* p) { return wasm_v128_load(p); }
// Takes the top bit of each byte, so it serves raw text (0x80 and above) as well as compare
// results, whose bytes are all ones or all zeros.
[[gnu::always_inline]] inline uint32_t Mask(v128_t v) { return wasm_i8x16_bitmask(v); }

[[gnu::always_inline]] inline uint32_t HighBytes(const char* p) { return Mask(Load(p)); }

[[gnu::always_inline]] inline uint32_t BytesEqual(const char* p, char c) {
  return Mask(wasm_i8x16_eq(Load(p), wasm_i8x16_splat(c)));
}

[[gnu::always_inline]] inline uint32_t BytesEqualEither(const char* p, char a, char b) {
  v128_t w = Load(p);
  return Mask(wasm_v128_or(wasm_i8x16_eq(w, wasm_i8x16_splat(a)), wasm_i8x16_eq(w, wasm_i8x16_splat(b))));
}

// The compare must be unsigned: signed, a byte such as 0xE3 would be negative and pass a limit of
// 0x1A.
[[gnu::always_inline]] inline uint32_t BytesAtMost(const char* p, unsigned char limit) {
  return Mask(wasm_u8x16_le(Load(p), wasm_u8x16_splat(limit)));
}

[[gnu::always_inline]] inline uint32_t CopyAndHighBytes(char* to, const char* from) {
  // Loaded whole before the store, so the mask describes the source bytes even where the two
  // ranges overlap.
  v128_t w = Load(from);
  wasm_v128_store(to, w);
  return Mask(w);
}

// Signed compares, as in sse2::ClassifyUtf8.
[[gnu::always_inline]] inline Utf8Classes ClassifyUtf8(const char* p) {
  v128_t v = Load(p);
  v128_t e1_ef = wasm_v128_and(wasm_i8x16_gt(v, wasm_i8x16_splat(-32)), wasm_i8x16_lt(v, wasm_i8x16_splat(-16)));
  // wasm_v128_andnot(a, b) is a & ~b, the operands the other way round from _mm_andnot_si128;
  // swapped, only 0xED could be left out wrongly.
  v128_t three = wasm_v128_andnot(e1_ef, wasm_i8x16_eq(v, wasm_i8x16_splat(static_cast<int8_t>(0xED))));
  // The bytes E3 81 82 at p set bits 0 to 2 of high, 1 and 2 of cont, and 0 of three.
  return {Mask(v), Mask(wasm_i8x16_lt(v, wasm_i8x16_splat(-64))), Mask(three)};
}

}  // namespace wasm128

using namespace wasm128;

}  // namespace teku::simd

#endif  // TEKU_INPUT_SIMD_WASM128_H_
