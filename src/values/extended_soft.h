// The soft backend of Extended: SoftExtended (values/soft_extended.h), the
// x87 80-bit format in integers, for processors without an x87 unit.
// Included by values/extended.h only; everything else reaches Extended
// through that header.
#ifndef TEKU_VALUES_EXTENDED_SOFT_H_
#define TEKU_VALUES_EXTENDED_SOFT_H_

#include <cstdint>
#include <cstring>

#include "values/soft_extended.h"

namespace teku {

using Extended = SoftExtended;

constexpr Extended FromBits(uint16_t sign_exponent, uint64_t significand) {
  return SoftExtended::FromBits(sign_exponent, significand);
}
constexpr uint16_t SignExponentOf(Extended v) { return v.sign_exponent(); }
constexpr uint64_t SignificandOf(Extended v) { return v.significand(); }

// isnan, isinf, isfinite, signbit, fabs, trunc, floor, rint and sqrt are
// SoftExtended's own (values/soft_extended.h).

// An Extended in ten bytes: the significand, then the sign and exponent
// word, in the machine's byte order.
struct PackedExtended {
  unsigned char bytes[10];
};
static_assert(sizeof(PackedExtended) == 10);

inline Extended LoadPacked(const PackedExtended* p) {
  uint64_t significand;
  uint16_t sign_exponent;
  std::memcpy(&significand, p->bytes, 8);
  std::memcpy(&sign_exponent, p->bytes + 8, 2);
  return FromBits(sign_exponent, significand);
}
inline void StorePacked(PackedExtended* p, Extended v) {
  const uint64_t significand = v.significand();
  const uint16_t sign_exponent = v.sign_exponent();
  std::memcpy(p->bytes, &significand, 8);
  std::memcpy(p->bytes + 8, &sign_exponent, 2);
}

}  // namespace teku

#endif  // TEKU_VALUES_EXTENDED_SOFT_H_
