// Extended: the one number type of teku, the x87 80-bit extended real (a
// 64-bit significand with an explicit integer bit, a 15-bit exponent,
// round to nearest even, gradual underflow).
//
// This header is the whole of what teku knows about how Extended is made.
// Two backends give the same results, bit for bit:
//   x87   the platform's long double on an x86 processor (values/extended_x87.h);
//   soft  SoftExtended, the same arithmetic in integers, for every other
//         processor (values/extended_soft.h).
// The build chooses one, once (TEKU_EXTENDED_SOFT in the generated
// teku_config.h, cmake/config.cmake). Each backend gives the type with its operators and
// comparisons, FromBits, SignExponentOf and SignificandOf, the functions
// of <cmath> teku uses under their <cmath> names (isnan, isinf, isfinite,
// signbit, fabs, trunc, floor, rint, and sqrt, correctly rounded), and the
// ten-byte form of the value stack (PackedExtended, LoadPacked,
// StorePacked). What follows is built on those for both. The exchange with
// MPFR is operations/mpfr_exchange.h.
#ifndef TEKU_VALUES_EXTENDED_H_
#define TEKU_VALUES_EXTENDED_H_

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "teku_config.h"

#if TEKU_EXTENDED_SOFT
#include "values/extended_soft.h"
#else
#include "values/extended_x87.h"
#endif

namespace teku {

// The 16-bit sign-and-exponent word and the 64-bit significand of an Extended.
struct ExtendedBits {
  uint16_t sign_exponent;
  uint64_t significand;
};

constexpr ExtendedBits ToBits(Extended v) { return {SignExponentOf(v), SignificandOf(v)}; }
constexpr int ExponentField(Extended v) { return SignExponentOf(v) & 0x7FFF; }
constexpr bool SignBit(Extended v) { return (SignExponentOf(v) & 0x8000) != 0; }

inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
inline constexpr Extended kInfinity = FromBits(0x7FFF, kIntegerBit);
inline constexpr Extended kMaxFinite = FromBits(0x7FFE, ~uint64_t{0});
inline constexpr Extended kMinNormal = FromBits(0x0001, kIntegerBit);  // 2^-16382
inline constexpr Extended kMinSubnormal = FromBits(0x0000, 1);         // 2^-16445
// The quiet NaN teku writes itself for a value that does not exist.
inline constexpr Extended kQuietNaN = FromBits(0x7FFF, 0xC000000000000000);
// The x87 unit's default NaN (sign set), the result of an invalid operation.
inline constexpr Extended kDefaultNaN = FromBits(0xFFFF, 0xC000000000000000);

// 2^e, for e in the normal range (-16382 <= e <= 16383).
constexpr Extended PowerOfTwo(int e) { return FromBits(static_cast<uint16_t>(e + 16383), kIntegerBit); }

// The Extended next to `from` in the direction of `to` (`to` when they are
// equal, a NaN when either is), as std::nextafter: stepped on the bits, the
// magnitude's encoding being monotonic, with the step across the subnormal
// boundary written out (a subnormal's exponent field is 0, not 1).
inline Extended NextAfter(Extended from, Extended to) {
  if (isnan(from) || isnan(to)) return kQuietNaN;
  if (from == to) return to;
  const uint16_t sign = SignExponentOf(from) & 0x8000;
  int exponent = ExponentField(from);
  uint64_t significand = SignificandOf(from);
  if (from == 0) return FromBits(to > 0 ? 0 : 0x8000, 1);
  if ((from < to) == (sign == 0)) {  // away from zero
    if (exponent == 0 && significand == kIntegerBit - 1) {
      exponent = 1;
      significand = kIntegerBit;
    } else if (significand == ~uint64_t{0}) {
      ++exponent;  // 0x7FFF: the infinity
      significand = kIntegerBit;
    } else {
      ++significand;
    }
  } else {  // toward zero
    if (exponent == 0x7FFF) {
      exponent = 0x7FFE;
      significand = ~uint64_t{0};
    } else if (exponent != 0 && significand == kIntegerBit) {
      --exponent;
      significand = exponent == 0 ? kIntegerBit - 1 : ~uint64_t{0};
    } else {
      --significand;
    }
  }
  return FromBits(static_cast<uint16_t>(sign | exponent), significand);
}

// Exact conversions of whole values: v whole and within the range of the
// integer type (every 64-bit integer is exactly an Extended, so the other
// direction is the type's own conversion, Extended(n)).
inline int64_t ToInt64(Extended v) { return static_cast<int64_t>(v); }
inline uint64_t ToUint64(Extended v) { return static_cast<uint64_t>(v); }

// v truncated toward zero to a 32-bit integer; false when the truncation lies
// outside −2147483648 … 2147483647 (the test is written so that a NaN fails
// it too).
inline bool TruncToInt32(Extended v, int32_t& n) {
  Extended t = trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
  n = static_cast<int32_t>(t);
  return true;
}

// Whether a packed value is finite, read from its exponent field (all ones
// for an infinity or a NaN) without loading the value.
inline bool PackedIsFinite(const PackedExtended* p) {
  uint16_t sign_exponent;
  std::memcpy(&sign_exponent, p->bytes + 8, 2);
  return (sign_exponent & 0x7FFF) != 0x7FFF;
}

}  // namespace teku

#endif  // TEKU_VALUES_EXTENDED_H_
