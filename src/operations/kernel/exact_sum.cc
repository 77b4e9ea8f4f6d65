#include "operations/kernel/exact_sum.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "operations/kernel/round_bits.h"

namespace teku {
namespace {

using kernel::RoundBits;
using kernel::kExactSumBits;

using U128 = unsigned __int128;

// The accumulator: kDigits digits of 32 bits, the lowest weighing 2^-16445,
// each held in a signed 64-bit word so that a value is added to three
// digits without carrying (kept < 2^32 each in magnitude). Carries are
// propagated before any word could overflow: after kRunLength additions at
// most (|d| < 2^32 + kRunLength 2^32 < 2^63).
constexpr int kDigits = (kExactSumBits + 31) / 32;
constexpr uint64_t kRunLength = uint64_t{1} << 30;
// The quotient's limbs: the sum's 64-bit limbs and two more below them, so
// that it has at least 64 bits whenever the sum is nonzero (see RoundBits).
constexpr int kSumLimbs = kDigits / 2;
constexpr int kQuotientLimbs = kSumLimbs + 2;
static_assert(kDigits % 2 == 0 && kQuotientLimbs <= kDigits);

// Every digit but the last into [0, 2^32), the last one signed: the sign of
// the whole.
void Normalize(int64_t* d) {
  int64_t carry = 0;
  for (int i = 0; i < kDigits - 1; ++i) {
    const int64_t v = d[i] + carry;
    carry = v >> 32;  // floor
    d[i] = v & 0xFFFFFFFF;
  }
  d[kDigits - 1] += carry;
}

}  // namespace

// Why it is exact and rounded once: every finite Extended is an integer
// multiple of 2^-16445 below 2^16384, so the sum is such a multiple below
// 2^16448 in magnitude, which the accumulator holds (32960 bits, carries
// kept within the words as said above). Its magnitude S, as 64-bit limbs
// shifted up by two limbs, is divided by the divisor exactly (limb by limb,
// 128 by 64 bits): Q = floor(S 2^128 / divisor), with the remainder's being
// nonzero as the sticky part. For S > 0, Q >= 2^64, so a normal result's
// round bit lies inside Q; a subnormal result keeps bits from 2^-16445 up,
// 128 places above Q's lowest. RoundBits rounds that once.
Extended KernelExactMean(const ValueStack& values, uint64_t divisor) {
  int64_t d[kDigits] = {};
  bool nan = false, plus_infinity = false, minus_infinity = false;
  uint64_t run = 0;
  for (size_t i = 0, n = values.size(); i < n; ++i) {
    const Extended v = values.At(i);
    const ExtendedBits b = ToBits(v);
    const int field = b.sign_exponent & 0x7FFF;
    const bool minus = (b.sign_exponent & 0x8000) != 0;
    if (field == 0x7FFF) {
      if ((b.significand << 1) != 0)
        nan = true;
      else
        (minus ? minus_infinity : plus_infinity) = true;
      continue;
    }
    if (b.significand == 0) continue;
    // significand 2^(field - 16446), a subnormal with the weight of field 1:
    // its lowest bit is bit (field - 1) of the accumulator.
    const int offset = (field == 0 ? 1 : field) - 1;
    const int at = offset / 32;
    const U128 bits = U128{b.significand} << (offset % 32);
    const int64_t p0 = static_cast<int64_t>(static_cast<uint32_t>(bits));
    const int64_t p1 = static_cast<int64_t>(static_cast<uint32_t>(bits >> 32));
    const int64_t p2 = static_cast<int64_t>(static_cast<uint32_t>(bits >> 64));
    if (minus) {
      d[at] -= p0;
      d[at + 1] -= p1;
      d[at + 2] -= p2;
    } else {
      d[at] += p0;
      d[at + 1] += p1;
      d[at + 2] += p2;
    }
    if (++run == kRunLength) {
      Normalize(d);
      run = 0;
    }
  }
  if (nan || (plus_infinity && minus_infinity)) return kDefaultNaN;
  if (plus_infinity) return kInfinity;
  if (minus_infinity) return -kInfinity;

  Normalize(d);
  const bool negative = d[kDigits - 1] < 0;
  if (negative) {
    for (int i = 0; i < kDigits; ++i) d[i] = -d[i];
    Normalize(d);
  }
  // The magnitude as 64-bit limbs, two limbs up, in the same words (limb j
  // is made of digits 2j and 2j + 1, both read before word j is written;
  // signed and unsigned words may alias each other).
  uint64_t* const limbs = reinterpret_cast<uint64_t*>(d);
  bool zero = true;
  for (int j = 0; j < kSumLimbs; ++j) {
    const uint64_t low = static_cast<uint64_t>(d[2 * j]), high = static_cast<uint64_t>(d[2 * j + 1]);
    limbs[j] = low | (high << 32);
    zero = zero && limbs[j] == 0;
  }
  if (zero) return divisor == 0 ? kDefaultNaN : Extended(0);
  if (divisor == 0) return negative ? -kInfinity : kInfinity;
  std::memmove(limbs + 2, limbs, kSumLimbs * sizeof limbs[0]);
  limbs[0] = limbs[1] = 0;
  uint64_t remainder = 0;
  for (int j = kQuotientLimbs; j-- > 0;) {
    const U128 part = (U128{remainder} << 64) | limbs[j];
    limbs[j] = static_cast<uint64_t>(part / divisor);
    remainder = static_cast<uint64_t>(part % divisor);
  }
  return RoundBits(limbs, kQuotientLimbs, -16445 - 128, remainder != 0, negative);
}

}  // namespace teku
