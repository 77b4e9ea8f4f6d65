#include "operations/kernel/decimal.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "operations/kernel/round_bits.h"

namespace teku {
namespace {

using kernel::RoundBits;
using kernel::kDecimalDigitsForRounding;

// Whole numbers of any size: 64-bit limbs, lowest first, no zero limb on
// top (zero is no limb at all).
using Big = std::vector<uint64_t>;
using U128 = unsigned __int128;

void Trim(Big& v) {
  while (!v.empty() && v.back() == 0) v.pop_back();
}

// v := v m + a.
void MulAdd(Big& v, uint64_t m, uint64_t a) {
  uint64_t carry = a;
  for (uint64_t& limb : v) {
    const U128 p = U128{limb} * m + carry;
    limb = static_cast<uint64_t>(p);
    carry = static_cast<uint64_t>(p >> 64);
  }
  if (carry != 0) v.push_back(carry);
}

// v := v 5^k.
void MulPow5(Big& v, int64_t k) {
  constexpr uint64_t kFive27 = 7450580596923828125ULL;  // 5^27, the largest below 2^64
  for (; k >= 27; k -= 27) MulAdd(v, kFive27, 0);
  uint64_t m = 1;
  for (; k > 0; --k) m *= 5;
  if (m != 1) MulAdd(v, m, 0);
}

int64_t BitLength(const Big& v) {
  return v.empty() ? 0 : static_cast<int64_t>(64 * (v.size() - 1)) + std::bit_width(v.back());
}

// v 2^s.
Big ShiftedLeft(const Big& v, int64_t s) {
  const size_t limbs = static_cast<size_t>(s / 64);
  const unsigned bits = static_cast<unsigned>(s % 64);
  Big r(limbs + v.size() + 1, 0);
  for (size_t i = 0; i < v.size(); ++i) {
    r[limbs + i] |= v[i] << bits;
    if (bits != 0) r[limbs + i + 1] = v[i] >> (64 - bits);
  }
  Trim(r);
  return r;
}

// a >= b, for trimmed a and b.
bool NotLess(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() > b.size();
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] > b[i];
  return true;
}

// a := a - b, for a >= b.
void Subtract(Big& a, const Big& b) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t bi = i < b.size() ? b[i] : 0;
    const uint64_t d = a[i] - bi - borrow;
    borrow = (a[i] < bi || (a[i] == bi && borrow)) ? 1 : 0;
    a[i] = d;
    if (i >= b.size() && borrow == 0) break;
  }
  Trim(a);
}

void ShiftRightOne(Big& v) {
  for (size_t i = 0; i < v.size(); ++i) v[i] = (v[i] >> 1) | (i + 1 < v.size() ? v[i + 1] << 63 : 0);
  Trim(v);
}

}  // namespace

// Why it is exact: the value is M 10^k with M the kept digits (the text's
// own value when nothing was cut off; otherwise a value between the same
// two rounding points, see kDecimalDigitsForRounding). For k >= 0 that is
// the integer M 5^k times 2^k, rounded as it is. For k < 0 it is
// (M / 5^q) 2^-q with q = -k: the quotient is taken with M 2^s over 5^q
// (or M over 5^q 2^-s), s chosen from the lengths so that the quotient Q
// lies in [2^65, 2^67), and a nonzero remainder is the sticky part below
// Q's last bit. A normal result keeps 64 of Q's 66 or more bits; a
// subnormal one (leading bit below 2^-16382) keeps fewer, so the round bit
// always lies inside Q, as RoundBits needs.
Extended KernelParseDecimal(std::string_view text) {
  constexpr size_t npos = std::string_view::npos;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The mantissa: value = 0.d1 d2 d3 ... 10^exp10 with d1 its first nonzero
  // digit. Of its significant digits the first kDecimalDigitsForRounding
  // count, up to the last nonzero one among them; a nonzero digit after
  // them is the tail.
  bool point = false, tail = false;
  int64_t exp10 = 0;
  size_t first = npos, kept = 0, used = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) break;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (first == npos) {
      if (c == '0') {
        if (point) --exp10;
        continue;
      }
      first = i;
    }
    if (!point) ++exp10;
    if (kept < kDecimalDigitsForRounding) {
      ++kept;
      if (c != '0') used = kept;
    } else if (c != '0') {
      tail = true;
    }
  }
  const size_t end = i;
  // A tail stands just after the kept digits, zeros among them included.
  if (tail) used = kept;

  // The exponent, saturated far beyond the range, where the value is
  // infinite or zero whatever its digits.
  constexpr int64_t kFar = int64_t{1} << 40;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    int64_t written = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (written < kFar) written = written * 10 + (text[i] - '0');
    exp10 += minus ? -written : written;
  }

  const uint16_t sign = negative ? 0x8000 : 0;
  if (first == npos) return FromBits(sign, 0);
  // 10^(exp10 - 1) <= value < 10^exp10: from 10^4933 on above the largest
  // Extended (about 1.19 10^4932); below 10^-4951 under half the smallest
  // subnormal (2^-16446, about 1.8 10^-4951).
  if (exp10 > 4933) return negative ? -kInfinity : kInfinity;
  if (exp10 < -4950) return FromBits(sign, 0);

  Big m;
  m.reserve((used + 1) / 19 + 2);
  uint64_t chunk = 0, scale = 1;
  size_t taken = 0;
  for (size_t j = first; j < end && taken < used; ++j) {
    if (text[j] == '.') continue;
    chunk = chunk * 10 + static_cast<uint64_t>(text[j] - '0');
    scale *= 10;
    ++taken;
    if (scale == 10000000000000000000ULL) {  // 19 digits
      MulAdd(m, scale, chunk);
      chunk = 0;
      scale = 1;
    }
  }
  int64_t digits = static_cast<int64_t>(used);
  if (tail) {
    chunk = chunk * 10 + 1;
    scale *= 10;
    ++digits;
  }
  if (scale != 1) MulAdd(m, scale, chunk);
  const int64_t k = exp10 - digits;

  if (k >= 0) {
    MulPow5(m, k);
    return RoundBits(m.data(), m.size(), k, false, negative);
  }
  const int64_t q = -k;
  Big five{1};
  MulPow5(five, q);
  const int64_t s = BitLength(five) - BitLength(m) + 66;
  // numerator / divisor lies in [2^65, 2^67): the divisor is taken times
  // 2^66 and halved after each of the quotient's 67 bits.
  Big numerator = s >= 0 ? ShiftedLeft(m, s) : m;
  Big divisor = ShiftedLeft(five, (s >= 0 ? 0 : -s) + 66);
  uint64_t quotient[2] = {0, 0};
  for (int bit = 66; bit >= 0; --bit) {
    if (NotLess(numerator, divisor)) {
      Subtract(numerator, divisor);
      quotient[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    ShiftRightOne(divisor);
  }
  return RoundBits(quotient, 2, -s - q, !numerator.empty(), negative);
}

}  // namespace teku
