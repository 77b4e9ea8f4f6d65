// The reduction of the trigonometric kernel: |x| 2/pi = 4n + k + f with a
// whole k in 0..3 and |f| <= 1/2, and f split as j/128 + g for the table
// of sin(j pi/256). Every finite argument, up to the largest Extended, by
// Payne and Hanek's method on the constant bits of 2/pi.
#ifndef TEKU_OPERATIONS_KERNEL_TRIG_REDUCE_H_
#define TEKU_OPERATIONS_KERNEL_TRIG_REDUCE_H_

#include <cstdint>

#include "operations/kernel/trig_fixed.h"
#include "operations/kernel/wide.h"

namespace teku::kernel {

// |x| 2/pi = 4n + quadrant + f, |f| = j/128 + g (g signed), |g| <= 1/256,
// |g| = 0.g 2^-shift with g's leading bit set (or g_zero).
template <int N>
struct Reduced {
  int quadrant;
  bool f_negative;
  int j;
  bool g_negative;
  bool g_zero;
  Limbs<N> g;
  int64_t shift;
};

// The 64 bits of 2/pi at positions pos .. pos + 63 after the point (bit p
// weighs 2^-p); positions at or before the point are zeros.
constexpr uint64_t TwoOverPiAt(int pos) {
  if (pos <= -63) return 0;
  const int index = pos + 63;  // bit index from the top of kTwoOverPi[0]
  const int w = index / 64, s = index % 64;
  uint64_t v = trig_tables::kTwoOverPi[w] << s;
  if (s != 0) v |= trig_tables::kTwoOverPi[w + 1] >> (64 - s);
  return v;
}

// The reduction of |x| = m 2^(e - 63) (m's leading bit set), for N words.
//
// |x| >= 1/2 (Payne and Hanek): bits of 2/pi at positions p <= e - 65
// contribute m 2^(e - 63 - p), multiples of 4, and are left out. The
// window of W = N + 3 words from position e - 64 times m is an integer of
// W + 1 words; in units of 2^(2 - 64W) it is |x| 2/pi mod 4 less the
// window's tail, under m 2^(e - 63) 2^-(e - 65 + 64W) < 2^(66 - 64W). Its
// two top bits (below the dropped word) are the quadrant, the rest the
// fraction. For every finite x >= 1 the fraction lies at least
// 2^kLog2SmallestReduced = 2^-77 from a whole number (the table
// generator's search), and for 1/2 <= x < 1 at least 1/pi: so the
// computed |f| is within 2^(66 - 64W) < 2^(-49 - 64N) |f| of the true one
// when j = 0.
//
// |x| < 1/2: f = |x| 2/pi < 1/3 directly, from W words of 2/pi (relative
// error below 2^-(64W - 1)).
//
// Then f >= 1/2 becomes f - 1 (quadrant + 1), j = round(128 |f|) and g =
// |f| - j/128, exact; g normalized and cut to N words, a relative error
// below 2^-(64N - 1).
template <int N>
constexpr Reduced<N> ReduceQuarterTurns(uint64_t m, int e) {
  constexpr int W = N + 3;
  static_assert(16383 - 64 + 64 * W + 64 <= 64 * (trig_tables::kTwoOverPiWords - 1),
                "the table holds every window");
  static_assert(66 - 64 * W - trig_tables::kLog2SmallestReduced <= -64 * N - 40,
                "the window leaves the smallest fraction a relative error below 2^-(64N + 40)");
  Reduced<N> r{};
  Limbs<W> frac{};
  int k = 0;
  if (e >= -1) {
    const int start = e - 64;
    Limbs<W> window{};
    for (int i = 0; i < W; ++i) window.w[i] = TwoOverPiAt(start + 64 * i);
    Limbs<W + 1> p = MulWord(window, m);
    k = static_cast<int>(p.w[1] >> 62);
    Limbs<W> low{};
    for (int i = 0; i < W; ++i) low.w[i] = p.w[i + 1];
    frac = ShiftLeft(low, 2);
  } else {
    Limbs<W> window{};
    for (int i = 0; i < W; ++i) window.w[i] = trig_tables::kTwoOverPi[1 + i];
    Limbs<W + 1> p = MulWord(window, m);  // m 0.window = p / 2^(64W)
    const int z = LeadingZeros(p);         // 0 or 1: m >= 2^63, 2/pi > 1/2
    p = ShiftLeft(p, z);
    const int64_t fexp = static_cast<int64_t>(e) + 1 - z;  // f = 0.p 2^fexp
    if (fexp < -7) {  // f < 2^-8: j = 0, g = f
      r.quadrant = 0;
      r.j = 0;
      r.g = Resize<N>(p);
      r.shift = -fexp;
      return r;
    }
    frac = Resize<W>(ShiftRight(p, static_cast<int>(-fexp)));
  }
  if ((frac.w[0] >> 63) != 0) {  // f >= 1/2: f - 1 and the next quadrant
    ++k;
    Negate(frac);
    r.f_negative = true;
  }
  r.quadrant = k & 3;
  r.j = static_cast<int>(((frac.w[0] >> 56) + 1) >> 1);  // round(128 |f|), <= 64
  const uint64_t jw = static_cast<uint64_t>(r.j) << 57;  // j/128 in the top word
  if (frac.w[0] >= jw) {
    frac.w[0] -= jw;
  } else {
    frac.w[0] -= jw;  // |f| - j/128 + 1, modulo 1
    Negate(frac);     // j/128 - |f|
    r.g_negative = true;
  }
  const int z = LeadingZeros(frac);
  if (z >= 64 * W) {
    r.g_zero = true;  // g = 0, and so 0.g 2^-shift for any shift
    r.shift = 64 * W;
    return r;
  }
  r.g = Resize<N>(ShiftLeft(frac, z));
  r.shift = z;
  return r;
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_TRIG_REDUCE_H_
