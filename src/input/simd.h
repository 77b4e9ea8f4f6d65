// Byte-wise tests sixteen bytes at a time, the one place where teku spells
// processor instructions. Reading lines, the UTF-8 checks and the quick
// conversion ask a few questions of each byte of a block (is it 0x80 or
// above, is it an LF, could it end a line, what part of a UTF-8 character
// can it be) and get one bit per byte back: bit k for the byte at p + k.
//
// Three forms give the same answers, each in a file of its own that CMake
// chooses (cmake/config.cmake): SSE2 instructions where the compiler
// targets them (x86, input/simd_sse2.h), WebAssembly's 128-bit SIMD in the
// browser build (input/simd_wasm128.h), and the same tests on two 64-bit
// integers (SWAR, input/simd_scalar.h) everywhere else, for instance
// aarch64. Configuring with -DTEKU_SIMD=OFF builds the integer form there
// too, and the tests compare each vector form with it directly. Where the processor has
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

#include "teku_config.h"

// The form the build chose (cmake/config.cmake), each in a file of its own;
// the integer form is always there too, for the tests to compare with.
#define TEKU_SIMD_SSE2 TEKU_SIMD_FORM_SSE2
#define TEKU_SIMD_AVX2 TEKU_SIMD_FORM_SSE2
#define TEKU_SIMD_WASM TEKU_SIMD_FORM_WASM128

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

}  // namespace teku::simd

#include "input/simd_scalar.h"
#if TEKU_SIMD_SSE2
#include "input/simd_sse2.h"
#elif TEKU_SIMD_WASM
#include "input/simd_wasm128.h"
#else
namespace teku::simd {
using namespace scalar;
}  // namespace teku::simd
#endif

namespace teku::simd {

// Whether avx2:: may be used: the processor has AVX2 and the system saves
// its registers. Always false where there is no avx2:: form.
bool HasAvx2();

}  // namespace teku::simd

#endif  // TEKU_INPUT_SIMD_H_
