// The operands teku_verify_extended and teku_soft_hash draw: aimed at the
// hard places of each operation (ties, cases a dropped sticky bit would
// decide, subnormal operands and results, the overflow threshold, signed
// zeros, cancellation, NaNs). Both draw the same cases from the same seed,
// on every platform: std::mt19937_64 is defined bit for bit.
#ifndef TEKU_BENCH_EXTENDED_CASES_H_
#define TEKU_BENCH_EXTENDED_CASES_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <utility>

#include "values/soft_extended.h"

namespace extended_cases {

using teku::SoftExtended;


inline constexpr int kBias = 16383;
inline constexpr uint64_t kTop = uint64_t{1} << 63;

// ---- Drawing operands ------------------------------------------------------
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  uint64_t Below(uint64_t n) { return Bits() % n; }
  bool OneIn(uint64_t n) { return Below(n) == 0; }
  uint16_t Sign() { return static_cast<uint16_t>((Bits() & 1) << 15); }

  // A 64-bit significand (bit 63 set) whose low bits are often structured:
  // runs of zeros or ones, a single bit, few significant bits.
  uint64_t Significand() {
    uint64_t m = Bits();
    const int k = static_cast<int>(Below(64));
    const uint64_t low = k == 0 ? 0 : ~uint64_t{0} >> (64 - k);
    switch (Below(8)) {
      case 0: m &= ~low; break;                               // low zeros
      case 1: m |= low; break;                                // low ones
      case 2: m = (m & ~low) | (k ? uint64_t{1} << (k - 1) : 0); break;  // 100…0 below
      case 3: m = (m & ~low) | (low >> 1); break;             // 011…1 below
      case 4: m &= ~(~uint64_t{0} >> Below(16)); break;       // few significant bits
      default: break;
    }
    return m | kTop;
  }

  // An exponent field: anywhere, around 1, near the subnormal range, near
  // the overflow threshold.
  int Field() {
    switch (Below(6)) {
      case 0: return 1 + static_cast<int>(Below(0x7FFE));
      case 1: return kBias - 80 + static_cast<int>(Below(160));
      case 2: return static_cast<int>(Below(80));  // 0: subnormal
      case 3: return 0x7FFE - static_cast<int>(Below(80));
      default: return kBias - 20 + static_cast<int>(Below(40));
    }
  }

  // The value sign · m · 2^(field − 16383 − 63) for field ≥ 1; for field ≤ 0
  // the subnormal m · 2^(field − 16383 − 63) rounded down (bits cut off).
  static SoftExtended Make(uint16_t sign, int field, uint64_t m) {
    if (field >= 1) return SoftExtended::FromBits(static_cast<uint16_t>(sign | field), m | kTop);
    const int shift = 1 - field;
    return SoftExtended::FromBits(sign, shift >= 64 ? 0 : m >> shift);
  }

  // Every draw is a statement of its own (or the left operand of a shift,
  // which C++ sequences): the order of evaluation of function arguments and
  // of most operators is unspecified, and GCC and Clang differ in it.
  SoftExtended Special() {
    const uint64_t kind = Below(10);
    const uint16_t sign = Sign();
    switch (kind) {
      case 0: return SoftExtended::FromBits(sign, 0);                   // ±0
      case 1: return SoftExtended::FromBits(sign | 0x7FFF, kTop);       // ±inf
      case 2: {  // quiet NaN
        const uint64_t payload = Bits() >> Below(64) >> 2;
        return SoftExtended::FromBits(sign | 0x7FFF, kTop | (uint64_t{1} << 62) | payload);
      }
      case 3: {  // signalling NaN (payload nonzero)
        const uint64_t payload = (Bits() >> 2 >> Below(62)) | 1;
        return SoftExtended::FromBits(sign | 0x7FFF, kTop | payload);
      }
      case 4: return SoftExtended::FromBits(sign, 1 + Below(3));              // smallest subnormals
      case 5: return SoftExtended::FromBits(sign | 0x7FFE, ~Below(3));        // largest finite
      case 6: return SoftExtended::FromBits(sign | 1, kTop + Below(3));        // smallest normal
      case 7: return SoftExtended::FromBits(sign, (kTop - 1) - Below(3));      // largest subnormal
      case 8: return SoftExtended::FromBits(sign | 0x7FFF, kTop | (uint64_t{1} << 62));  // default NaN
      default: return SoftExtended::FromBits(sign | kBias, kTop);            // ±1
    }
  }

  SoftExtended Any() {
    if (OneIn(30)) return Special();
    const uint16_t sign = Sign();
    const int field = Field();
    return Make(sign, field, Significand());
  }

  // A value whose exponent lies within `spread` of x's.
  SoftExtended Near(SoftExtended x, int spread) {
    const int base = std::max(1, x.sign_exponent() & 0x7FFF);
    int field = base + static_cast<int>(Below(2 * spread + 1)) - spread;
    field = std::clamp(field, -64, 0x7FFE);
    const uint16_t sign = Sign();
    return Make(sign, field, Significand());
  }

 private:
  std::mt19937_64 rng_;
};

// ---- The arithmetic operations --------------------------------------------
enum class Arith { kAdd, kSubtract, kMultiply, kDivide };

// An operand pair built so that the exact sum or difference lies on a tie,
// or one unit of b's last place beside one: b's bits below a's last place
// are 100…0 (or 011…1, 100…01), for either alignment of the result.
inline void TiePairAdd(Draw& g, SoftExtended& a, SoftExtended& b) {
  const int fa = g.OneIn(4) ? static_cast<int>(1 + g.Below(70)) : g.Field();
  const int distance = static_cast<int>(g.Below(68));
  const int fb = std::max(1, fa) - distance;
  const uint16_t sign_a = g.Sign();
  a = Draw::Make(sign_a, std::max(fa, 1), g.Significand());
  // k low bits of b lie below a's last place (one more or less when the
  // result gains or loses a bit); at k = 64 the guard bit is b's own top bit.
  const int k = std::clamp(distance + static_cast<int>(g.Below(3)) - 1, 1, 64);
  const uint64_t low = ~uint64_t{0} >> (64 - k);
  uint64_t pattern = uint64_t{1} << (k - 1);
  switch (g.Below(4)) {
    case 1: pattern = low >> 1; break;
    case 2: pattern |= 1; break;
    default: break;
  }
  const uint16_t sign_b = g.Sign();
  b = Draw::Make(sign_b, fb, (g.Bits() & ~low) | pattern | kTop);
}

// Significands whose trailing zeros add up to put the product's lowest set
// bit on the guard bit (for either normalization), at an exponent that is
// anywhere, subnormal, or at the overflow threshold.
inline void TiePairMultiply(Draw& g, SoftExtended& a, SoftExtended& b) {
  int result_field = 0;
  switch (g.Below(4)) {
    case 0: result_field = 1 - static_cast<int>(g.Below(67)); break;  // subnormal result
    case 1: {
      const int down = static_cast<int>(g.Below(3));
      result_field = 0x7FFE - down + static_cast<int>(g.Below(3));
      break;
    }
    case 2: result_field = static_cast<int>(g.Below(4)); break;       // at the boundary
    default: result_field = 1 + static_cast<int>(g.Below(0x7FFE)); break;
  }
  const int shift = std::max(0, 1 - result_field);
  const int zeros = std::clamp(62 + shift + static_cast<int>(g.Below(2)), 0, 126);
  const int za = static_cast<int>(g.Below(static_cast<uint64_t>(std::min(zeros, 63) + 1)));
  const int zb = std::min(zeros - za, 63);
  uint64_t ma = (g.Significand() >> za | 1) << za | kTop;
  uint64_t mb = (g.Significand() >> zb | 1) << zb | kTop;
  if (g.OneIn(4)) ma += g.OneIn(2) ? 1 : -1;  // one unit beside
  ma |= kTop;
  // field_a + field_b − 16383 = result_field (± the normalization bit).
  int fa = std::clamp(result_field + kBias - (1 + static_cast<int>(g.Below(0x7FFE))), 1, 0x7FFE);
  if (g.OneIn(2)) fa = std::clamp(kBias + static_cast<int>(g.Below(200)) - 100, 1, 0x7FFE);
  int fb = result_field + kBias - fa;
  if (fb < 1 || fb > 0x7FFE) {
    fb = std::clamp(fb, 1, 0x7FFE);
    fa = std::clamp(result_field + kBias - fb, 1, 0x7FFE);
  }
  a = Draw::Make(g.Sign(), fa, ma);
  b = Draw::Make(g.Sign(), fb, mb);
}

// x = y · t with t odd: the quotient t · 2^j is exact, and with the right j
// its last bit is the guard bit of a subnormal result (a tie) or the last
// kept bit (exact). Normal quotients of 64-bit significands are never ties.
inline void TiePairDivide(Draw& g, SoftExtended& a, SoftExtended& b) {
  const int ubits = 1 + static_cast<int>(g.Below(20));
  const uint64_t u = (g.Bits() >> (64 - ubits)) | 1 | (uint64_t{1} << (ubits - 1));
  const int tbits = 1 + static_cast<int>(g.Below(static_cast<uint64_t>(64 - ubits)));
  const uint64_t t = (g.Bits() >> (64 - tbits)) | 1 | (uint64_t{1} << (tbits - 1));
  const uint64_t product = u * t;  // < 2^64
  // Quotient t · 2^(q) with the last bit of t at 2^-16446 (the guard place
  // of a subnormal) or one place either side.
  const int q = -16446 + static_cast<int>(g.Below(3)) - 1;
  // y = u · 2^(ey); x = product · 2^(ey + q). Both normal.
  const int xbits = 64 - std::countl_zero(product);
  const int ey_min = -16382 - q - xbits + 2;
  const int ey = ey_min + static_cast<int>(g.Below(2000));
  const int fy = ey + ubits - 1 + kBias;  // field of u · 2^ey
  const int fx = ey + q + xbits - 1 + kBias;
  b = Draw::Make(g.Sign(), fy, u << (64 - ubits));
  uint64_t mx = product << (64 - xbits);
  if (g.OneIn(4)) mx += g.OneIn(2) ? 1 : -1;
  a = Draw::Make(g.Sign(), fx, mx | kTop);
}

inline SoftExtended Cancelling(Draw& g, SoftExtended a) {
  // Equal or a few units apart: the difference cancels most or all bits.
  uint64_t m = a.significand();
  const int field = a.sign_exponent() & 0x7FFF;
  if (field == 0x7FFF) return a;
  switch (g.Below(4)) {
    case 0: break;
    case 1: m ^= g.Bits() >> (1 + g.Below(63)); break;
    default: m += g.Below(5) - 2; break;
  }
  if (field != 0) m |= kTop; else m &= ~kTop;
  return SoftExtended::FromBits(static_cast<uint16_t>(g.Sign() | field), m);
}

// One operand pair for an arithmetic operation.
inline void ArithmeticPair(Draw& g, Arith op, SoftExtended& a, SoftExtended& b) {
  switch (g.Below(10)) {
    case 0: case 1: a = g.Any(); b = g.Any(); break;
    case 2: case 3: a = g.Any(); b = g.Near(a, g.OneIn(2) ? 3 : 70); break;
    case 4: a = g.Any(); b = Cancelling(g, a); break;
    default:
      if (op == Arith::kMultiply) TiePairMultiply(g, a, b);
      else if (op == Arith::kDivide) TiePairDivide(g, a, b);
      else TiePairAdd(g, a, b);
      if (g.OneIn(2)) std::swap(a, b);
      break;
  }
}

// ---- Square root ------------------------------------------------------------
// Radicands whose root lies just beside the midpoint of two Extendeds: for a
// 64-bit q, (q + 1/2)² = q² + q + 1/4, so the significand taken from the top
// bits of q² + q (or one above) has its root within a tiny distance of it.
inline SoftExtended NearMidpointSquare(Draw& g) {
  const uint64_t q = g.Significand();
  using U128 = unsigned __int128;
  const U128 s = U128{q} * q + q + g.Below(3);
  const bool odd = g.OneIn(2);  // radicand m · 2^64 (odd exponent) or m · 2^63
  uint64_t m = static_cast<uint64_t>(odd ? s >> 64 : s >> 63);
  if (!odd && !(m & kTop)) m = static_cast<uint64_t>(s >> 64) | kTop;  // keep it normal
  m += g.Below(3) - 1;
  m |= kTop;
  int t = static_cast<int>(g.Below(200)) - 100;
  if (g.OneIn(8)) t = -16382 + static_cast<int>(g.Below(60)) - 63;  // subnormal radicand
  if ((t & 1) != (odd ? 1 : 0)) ++t;
  return Draw::Make(0, t + kBias, m);
}

// One radicand: anything, an exact square, or beside a midpoint's square.
inline SoftExtended SqrtOperand(Draw& g) {
  switch (g.Below(6)) {
    case 0: case 1: return g.Any();
    case 2: {  // exact squares
      const uint64_t r = g.Bits() >> (32 + g.Below(32)) | 1;
      return SoftExtended(r) * SoftExtended(r) * SoftExtended::FromBits(static_cast<uint16_t>(kBias + 2 * (static_cast<int>(g.Below(400)) - 200)), kTop);
    }
    default: return NearMidpointSquare(g);
  }
}

}  // namespace extended_cases

#endif  // TEKU_BENCH_EXTENDED_CASES_H_
