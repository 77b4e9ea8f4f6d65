// The x87 backend of Extended: the platform's long double, where it is the
// x87 80-bit format. Included by values/extended.h only; everything else
// reaches Extended through that header.
#ifndef TEKU_VALUES_EXTENDED_X87_H_
#define TEKU_VALUES_EXTENDED_X87_H_

#include <bit>
#include <cfloat>
#include <cstdint>

#if !(defined(__x86_64__) || defined(__i386__))
#error "the x87 backend of Extended needs an x86 processor: configure with -DTEKU_EXTENDED=soft"
#endif

namespace teku {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "the x87 backend needs long double in the x87 80-bit format");
static_assert(LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381, "the x87 backend needs the 15-bit exponent");

namespace x87 {

// A long double as its 16 bytes in memory: the significand, the sign and
// exponent word, then six bytes of padding (bytes, so that a cast of a
// value leaves them merely unspecified).
struct Image {
  uint64_t significand;
  uint16_t sign_exponent;
  unsigned char padding[6];
};
static_assert(sizeof(Image) == sizeof(long double));

}  // namespace x87

// constexpr, so that tables of Extended constants given by their bits are
// built by the compiler and not by code run at every start.
constexpr Extended FromBits(uint16_t sign_exponent, uint64_t significand) {
  return std::bit_cast<Extended>(x87::Image{significand, sign_exponent, {}});
}
constexpr uint16_t SignExponentOf(Extended v) { return std::bit_cast<x87::Image>(v).sign_exponent; }
constexpr uint64_t SignificandOf(Extended v) { return std::bit_cast<x87::Image>(v).significand; }

// The functions of <cmath> that teku uses, by the names <cmath> gives them,
// so that the code reads the same with either backend. The builtins are
// what std:: calls for long double; GCC expands them inline.
inline bool isnan(Extended v) { return __builtin_isnan(v); }
inline bool isinf(Extended v) { return __builtin_isinf(v); }
inline bool isfinite(Extended v) { return __builtin_isfinite(v); }
inline bool signbit(Extended v) { return __builtin_signbit(v); }
inline Extended fabs(Extended v) { return __builtin_fabsl(v); }
inline Extended trunc(Extended v) { return __builtin_truncl(v); }
inline Extended floor(Extended v) { return __builtin_floorl(v); }
inline Extended rint(Extended v) { return __builtin_rintl(v); }  // nearest, ties to even
// fsqrt is correctly rounded to the 64-bit significand; a library call could
// also set errno. A negative operand gives the x87 default NaN.
inline Extended sqrt(Extended v) {
  Extended r;
  __asm__("fsqrt" : "=t"(r) : "0"(v));
  return r;
}

// An Extended in ten bytes: the significand, then the sign and exponent
// word, little-endian, as the x87 unit loads and stores them directly.
struct PackedExtended {
  unsigned char bytes[10];
};
static_assert(sizeof(PackedExtended) == 10);

inline Extended LoadPacked(const PackedExtended* p) {
  Extended v;
  asm("fldt %1" : "=t"(v) : "m"(*p));
  return v;
}
inline void StorePacked(PackedExtended* p, Extended v) { asm("fstpt %0" : "=m"(*p) : "t"(v) : "st"); }

}  // namespace teku

#endif  // TEKU_VALUES_EXTENDED_X87_H_
