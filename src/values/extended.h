// Extended: the one number type of teku, the x87 80-bit extended real.
#ifndef TEKU_VALUES_EXTENDED_H_
#define TEKU_VALUES_EXTENDED_H_

#include <bit>
#include <cfloat>
#include <cstdint>

namespace teku {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format (64-bit significand)");
static_assert(LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381, "Extended needs the 15-bit exponent");

// The 16-bit sign-and-exponent word and the 64-bit significand of an Extended,
// as they lie in memory (significand first, little-endian).
struct ExtendedBits {
  uint16_t sign_exponent;
  uint64_t significand;
};

// An Extended as its 16 bytes in memory; the last six are padding (bytes,
// so that a cast of a value leaves them merely unspecified).
struct ExtendedImage {
  uint64_t significand;
  uint16_t sign_exponent;
  unsigned char padding[6];
};
static_assert(sizeof(ExtendedImage) == sizeof(Extended));

// constexpr, so that tables of Extended constants given by their bits are
// built by the compiler and not by code run at every start.
constexpr Extended FromBits(uint16_t sign_exponent, uint64_t significand) {
  return std::bit_cast<Extended>(ExtendedImage{significand, sign_exponent, {}});
}

inline ExtendedBits ToBits(Extended v) {
  const ExtendedImage image = std::bit_cast<ExtendedImage>(v);
  return {image.sign_exponent, image.significand};
}

inline int ExponentField(Extended v) { return ToBits(v).sign_exponent & 0x7FFF; }
inline bool SignBit(Extended v) { return (ToBits(v).sign_exponent & 0x8000) != 0; }

}  // namespace teku

#endif  // TEKU_VALUES_EXTENDED_H_
