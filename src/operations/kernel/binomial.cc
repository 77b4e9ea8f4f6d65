// C(n, r) rounded once, for whole n >= r >= 1 below 2^32.
//
// Up to 2^100 the value is computed exactly: c := c (n - r' + i) / i for i
// = 1 .. r' = min(r, n - r), each division exact (c (n - r' + i) = i C(n -
// r' + i, i)), the product below 2^100 2^32; C(n, i) >= 2^i for i <= r', so
// at most 100 steps. Rounding that integer once gives the midpoints their
// even neighbour. Beyond 2^97 there are none: C(n, r) = m 2^v with m odd
// and v at most the number of carries in adding r and n - r in base 2
// (Kummer), below 32; an Extended or a midpoint has m below 2^65.
//
// Beyond, C(n, r) = exp(lnG(n + 1) - lnG(r + 1) - lnG(n - r + 1)), lnG the
// logarithm of the gamma function, each one word wider than the
// exponential (the three are up to 2^36 while their sum is the exponent
// of the result: the wider word keeps the sum's absolute error within the
// exponential's last place), in the three phases of exp_log.cc. C(n, r) >
// 2^66 is a whole number of more than 66 bits: neither an Extended (its
// 2-adic valuation is at most 32, Kummer) nor a midpoint, so the phases'
// argument holds (exp_log.cc).
//
// lnG(z) for whole z:
//   z < 256: ln((z - 1)!), the product formed in a wide value (each step
//     one truncation of a value in [1, 2): 1 ulp relative) and its
//     logarithm (LnOfFixed);
//   z >= 256: Stirling's series, (z - 1/2) ln z - z + ln(2 pi)/2 + S,
//     S = sum of (-1)^(k+1) |B_2k| / (2k (2k - 1) z^(2k - 1)), by Horner in
//     v = 256 / z <= 1 on the coefficients scaled by 256^-(2k - 1) (table):
//     every partial sum is positive (each coefficient is above v^2 times
//     the next, their ratio being at most (2k)^2 / (2 pi 256)^2), the terms
//     are taken until the coefficients vanish at the width, and the rest of
//     the series, alternating and decreasing from there, is below the first
//     term left out: 1 ulp. Each step truncates once (1 ulp), each
//     coefficient is within 1 ulp: S within 4 ulps. ln z within err_ln
//     ulps is multiplied by z: z err_ln + 1 ulps.
#include <cstdint>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/scaled.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace {

using kernel::Counted;
using kernel::Limbs;
using kernel::Scaled;

template <int W>
kernel::LnValue<W> LnGamma(uint64_t z) {
  kernel::LnValue<W> out{};
  if (z <= 2) return out;  // ln 1
  if (z < 256) {
    Scaled<W> p = kernel::One<W>();
    for (uint64_t i = 2; i < z; ++i) {
      p.m = kernel::MulFixedByWord(p.m, i);  // below 2^9: no overflow
      p.err = 0;
      p = kernel::Normalize(p);
    }
    // z - 2 truncations, 1 ulp relative each; ulps of m < 2 are at most
    // twice that.
    p.err = 2 * z;
    return kernel::LnOf(p);
  }
  kernel::LnValue<W> l = kernel::LnFixed<W>(Extended(z));  // z < 2^32 is exact
  // (z - 1/2) ln z - z
  Limbs<W> v = kernel::MulFixedByWord(l.v, z);
  kernel::SubFrom(v, kernel::ShiftRight(l.v, 1));
  Limbs<W> zf{};
  zf.w[0] = z;
  kernel::SubFrom(v, zf);
  kernel::AddTo(v, kernel::Table<W>(kernel::kHalfLn2Pi));
  // S
  Limbs<W> u{};
  u.w[0] = 256;
  kernel::DivWord(u, z);  // 256 / z, within 1 ulp
  Limbs<W> u2 = kernel::MulFixed(u, u);
  int k = 60;
  while (k > 1 && kernel::IsZero(kernel::Table<W>(kernel::kStirling[k]))) --k;
  Limbs<W> s = kernel::Table<W>(kernel::kStirling[k]);
  for (--k; k >= 1; --k) {
    Limbs<W> c = kernel::Table<W>(kernel::kStirling[k]);
    kernel::SubFrom(c, kernel::MulFixed(u2, s));
    s = c;
  }
  kernel::AddTo(v, kernel::MulFixed(u, s));
  out.v = v;
  out.err = kernel::CapAdd(kernel::CapAdd(l.err >= kernel::kErrCap / z ? kernel::kErrCap : l.err * z, l.err), 8);
  return out;
}

template <int N>
bool Phase(uint64_t n, uint64_t r, bool last, Extended* result) {
  constexpr int W = N + 1;
  kernel::LnValue<W> a = LnGamma<W>(n + 1), b = LnGamma<W>(r + 1), c = LnGamma<W>(n - r + 1);
  Limbs<W> l = a.v;
  kernel::SubFrom(l, b.v);
  kernel::SubFrom(l, c.v);
  const uint64_t err_l = kernel::CapAdd(kernel::CapAdd(a.err, b.err), c.err);
  // To N words: the last word dropped (1 ulp), the error scaled by 2^-64.
  Limbs<N> t = kernel::Resize<N>(l);
  const uint64_t err_t = kernel::SaturatingAdd(kernel::Shrink(err_l, 64), 1);
  if (kernel::IsNegative(t)) return false;  // C(n, r) >= 1: only a bound far too coarse
  const Extended t_near = kernel::RoundToExtended(false, 64, t);
  if (t_near > 11357) {
    *result = kInfinity;
    return true;
  }
  kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, t_near, err_t);
  if (kernel::RoundsUnambiguously(false, 64 + v.n, v.m, v.err, result)) return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kUnproved);
  *result = kernel::RoundToExtended(false, 64 + v.n, v.m);
  return true;
}

}  // namespace

Extended KernelBinomial(Extended n, Extended r) {
  if (!(r >= 1) || !(n >= r) || !(n < 0x1p32) || trunc(n) != n || trunc(r) != r) {
    TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kDirect);
    return kDefaultNaN;
  }
  const uint64_t nn = ToUint64(n), rr = ToUint64(r);
  const uint64_t rs = rr < nn - rr ? rr : nn - rr;
  {
    // Exactly, while below 2^100 (three words hold c (n - r' + i) < 2^132).
    Limbs<3> c{};
    c.w[2] = 1;
    uint64_t i = 1;
    for (; i <= rs && c.w[0] < (uint64_t{1} << 36); ++i) {
      Limbs<4> p = kernel::MulWord(c, nn - rs + i);
      kernel::DivWord(p, i);  // exact
      c = Limbs<3>{{p.w[1], p.w[2], p.w[3]}};
    }
    if (i > rs && c.w[0] < (uint64_t{1} << 36)) {
      TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kDirect);
      return kernel::RoundToExtended(false, 192, c);
    }
  }
  Extended result = kDefaultNaN;
  if (Phase<kernel::kFastWords>(nn, rr, false, &result)) {
    TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kFast);
  } else if (Phase<kernel::kAccurateWords>(nn, rr, false, &result)) {
    TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kBinomial, kernel::kLast);
    Phase<kernel::kLastWords>(nn, rr, true, &result);
  }
  return result;
}

}  // namespace teku
