// An exact binary number, given by its bits, rounded once to Extended.
#ifndef TEKU_OPERATIONS_KERNEL_ROUND_BITS_H_
#define TEKU_OPERATIONS_KERNEL_ROUND_BITS_H_

#include <bit>
#include <cstddef>
#include <cstdint>

#include "values/extended.h"

namespace teku::kernel {

// Bits [pos, pos + 64) of the integer in limbs[0, n) (64-bit limbs, lowest
// first), zeros beyond its end; pos >= 0.
inline uint64_t BitsAt(const uint64_t* limbs, size_t n, uint64_t pos) {
  const size_t i = static_cast<size_t>(pos / 64);
  const unsigned b = static_cast<unsigned>(pos % 64);
  const uint64_t lo = i < n ? limbs[i] : 0;
  if (b == 0) return lo;
  const uint64_t hi = i + 1 < n ? limbs[i + 1] : 0;
  return (lo >> b) | (hi << (64 - b));
}

// Whether any of bits [0, count) of the integer is set.
inline bool AnyBitBelow(const uint64_t* limbs, size_t n, uint64_t count) {
  const size_t whole = static_cast<size_t>(count / 64);
  for (size_t i = 0; i < whole && i < n; ++i)
    if (limbs[i] != 0) return true;
  const unsigned b = static_cast<unsigned>(count % 64);
  return b != 0 && whole < n && (limbs[whole] & ((uint64_t{1} << b) - 1)) != 0;
}

// The Extended nearest to +-(m + f) 2^lsb, ties to even: m the integer in
// limbs[0, n), f a fraction that is 0 when !sticky and lies strictly
// between 0 and 1 when sticky. Infinite from 2^16384 on (as the rounding
// carries there too), subnormal below 2^-16382, zero below half of 2^-16445.
//
// Why this is the one rounding: the kept bits are those of weight 2^keep
// and above, keep = max(top - 63, -16445) for the leading bit 2^top, so that
// a normal result keeps 64 bits and a subnormal one the bits the format
// has. The bit below them decides, with everything further down (the rest
// of m and f) breaking a tie only when it is all zero. That needs the
// round bit inside m: with sticky, m must have a bit of weight 2^(keep-1),
// i.e. lsb < keep. Both callers make m wide enough for that (they say how).
inline Extended RoundBits(const uint64_t* limbs, size_t n, int64_t lsb, bool sticky, bool negative) {
  const uint16_t sign = negative ? 0x8000 : 0;
  while (n > 0 && limbs[n - 1] == 0) --n;
  if (n == 0) return FromBits(sign, 0);
  const int64_t length = static_cast<int64_t>(64 * (n - 1)) + std::bit_width(limbs[n - 1]);
  const int64_t top = lsb + length - 1;
  if (top > 16383) return negative ? -kInfinity : kInfinity;
  int64_t keep = top - 63 > -16445 ? top - 63 : -16445;
  const int64_t drop = keep - lsb;
  uint64_t kept;
  bool round = false, rest = sticky;
  if (drop <= 0) {
    // m fits the kept bits as it is (length <= 64 here) and f is 0.
    kept = limbs[0] << -drop;
  } else {
    const uint64_t d = static_cast<uint64_t>(drop);
    kept = BitsAt(limbs, n, d);
    round = (BitsAt(limbs, n, d - 1) & 1) != 0;
    rest = rest || AnyBitBelow(limbs, n, d - 1);
  }
  if (round && (rest || (kept & 1) != 0)) {
    if (++kept == 0) {  // 2^64: one bit more, in the next binade
      kept = kIntegerBit;
      ++keep;
    }
  }
  if (kept == 0) return FromBits(sign, 0);
  if ((kept & kIntegerBit) == 0) return FromBits(sign, kept);  // subnormal: keep is -16445
  const int64_t field = keep + 63 + 16383;
  if (field >= 0x7FFF) return negative ? -kInfinity : kInfinity;
  return FromBits(static_cast<uint16_t>(sign | field), kept);
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_ROUND_BITS_H_
