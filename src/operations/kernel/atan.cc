// Arctangent, arcsine, arccosine, and teku's arcsecant and arccosecant,
// correctly rounded, in fixed-point integers (kernel/trig_fixed.h): the
// same bits on every backend of Extended.
//
// All of them are one angle, theta = atan(u/v) in [0, pi/2] for u, v >= 0
// given as approximations (Atan2 below), then theta, pi/2 - theta or pi -
// theta with a sign:
//   atan x          u = |x|, v = 1
//   asin y          u = |y|, v = sqrt((1 - y)(1 + y))
//   acos y          u = sqrt((1 - y)(1 + y)), v = |y|; pi - theta for y < 0
//   arcsec y        u = sqrt((|y| - 1)(|y| + 1)), v = 1 (acos(1/|y|));
//                   theta - pi for y <= -1
//   arccsc y        u = 1, v = sqrt((|y| - 1)(|y| + 1)) (asin(1/|y|));
//                   theta - pi for y <= -1
// The factors 1 - y, 1 + y, |y| - 1 and |y| + 1 are exact (or within an
// ulp where y's bits lie far below or above 1 and the value is near 1 or
// near |y|), so that no cancellation reaches the root.
//
// Phases as in kernel/trig.cc: answers without computation first (NaN,
// infinities, zeros, tiny arguments, the ends +-1), then N = 2, 4 and 8
// words, the first result that passes its rounding test. The values are
// transcendental at every argument that gets that far (atan, asin and acos
// of an algebraic number other than 0, 1, -1 are, by Lindemann and
// Weierstrass and Gelfond and Schneider), so the test fails only near a
// midpoint; kernel/trig.cc argues why the last phase is wide enough.
//
// Atan2 (N words, d = 2^-(64N - 1)): q = min(u, v) / max(u, v) in [0, 1]
// (kernel/trig_fixed.h's Divide, err_q ulps), and atan(u/v) = atan q or
// pi/2 - atan q.
//   q < 1/256 (j = 0): atan q = q Pa(q^2), Pa(z) = sum (-z)^i/(2i + 1), by
//   Horner's rule on Q = 0.q (Q1) with each z product shifted down by 2
//   sigma (q = Q 2^-sigma, sigma >= 8); every partial value in (0, 1], each
//   step within 4d (product, shift, the coefficient's 2d), earlier errors
//   shrinking by z < 2^-16: Pa within 4.1d. K terms with z^K/(2K + 1) <
//   2^-(64N + 8): K = 9, 17, 33. Q Pa within d + 4.1d + (err_q + 1) d.
//   q >= 1/256: j = round(128 q) in 1..128, c = j/128 and atan q = atan c +
//   atan t with t = (q - c)/(1 + q c), |t| <= 1/256 (1 + 2^-100): q - c is
//   exact in Q1 (q within err_q + 1 d after the shift to Q1), 1 + q c
//   within 2d, its reciprocal within 3d + 2d; t within d + (err_q + 1) d +
//   2^-8 5d, atan t = t Pa(t^2) within d + that + 2^-8 4.1d, and atan c
//   from the table within 2d.
//   So atan q is within err_q + 12 ulps of its Q1 words, relative (j = 0)
//   or absolute (j >= 1, where atan q >= atan(1/256)); pi/2 - atan q adds
//   the 2d of pi/2 and the truncation of the shift. The bound the rounding
//   test uses is 2 err_q + 24.
//
// Stack: a few dozen 8-word values in the last phase. Measured with
// -fstack-usage (GCC, -O2, x86-64): Phase<8> 0.6 KiB, then Atan2<8> 1.7
// KiB with the reciprocal's 0.8 KiB below it, or the root's chain
// (RootOfProduct, SquareRoot) 1.6 KiB: under 4 KiB in all.
#include "operations/kernel/kernel.h"
#include "operations/kernel/trig_fixed.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace kernel {
namespace {

using trig_tables::kAtanTable;
using trig_tables::kHalfPi;
using trig_tables::kInverseOdd;

constexpr int AtanTerms(int words) { return words <= 2 ? 9 : words <= 4 ? 17 : 33; }

// Pa(z) for z = Z 2^-shift2 (Z in Q1, z < 2^-16): Horner's rule.
template <int N>
Limbs<N> AtanSeries(const Limbs<N>& Z, int shift2) {
  constexpr int K = AtanTerms(N);
  Limbs<N> p = Row<N>(kInverseOdd[K - 1]);
  for (int i = K - 2; i >= 0; --i) {
    Limbs<N> c = i == 0 ? OneQ1<N>() : Row<N>(kInverseOdd[i]);
    SubFrom(c, ShiftRight(MulQ1(Z, p), shift2));
    p = c;
  }
  return p;
}

// Whether approximation a stands for a larger value than b (both
// normalized and positive); for nearly equal values either answer serves.
template <int N>
bool Above(const Approx<N>& a, const Approx<N>& b) {
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  return Compare(a.a, b.a) > 0;
}

// A Q1 value as words shifted down from an approximation 0.a 2^e with e <=
// 1: truncated, within err 2^(e - 1) + 1 ulps.
template <int N>
Limbs<N> ToQ1(const Approx<N>& x) {
  const int64_t s = 1 - x.exponent;
  return ShiftRight(x.a, s >= 64 * N ? 64 * N : static_cast<int>(s));
}

// theta = atan(u/v) in [0, pi/2] for normalized u, v > 0: an Approx
// (positive) with its bound.
template <int N>
bool Atan2(const Approx<N>& u, const Approx<N>& v, Approx<N>* theta) {
  const bool invert = Above(u, v);
  Approx<N> q = invert ? Divide(v, u) : Divide(u, v);
  if (!Normalize(q)) return false;
  const uint64_t err = 2 * q.err + 24;
  // q = 0.a 2^e; j = round(128 q) is 0 exactly when q < 1/256, e <= -8.
  int j = 0;
  Limbs<N> Q{};
  if (q.exponent > -8) {
    Q = ToQ1(q);  // q in Q1, absolute
    j = static_cast<int>(((Q.w[0] >> 55) + 1) >> 1);
  }
  Limbs<N> angle;  // atan q, Q1
  int64_t scale = 0;
  if (j == 0) {
    // Q1 words of 0.a are a >> 1, so q = T 2^-sigma with sigma = -e.
    const Limbs<N> T = ShiftRight(q.a, 1);
    const int64_t sigma = -q.exponent;
    const int shift2 = 2 * sigma >= 64 * N ? 64 * N : static_cast<int>(2 * sigma);
    const Limbs<N> Z = MulQ1(T, T);
    angle = MulQ1(T, AtanSeries(Z, shift2));
    scale = -sigma;
    if (invert) {  // pi/2 - atan q, absolute
      Limbs<N> h = Row<N>(kHalfPi);
      SubFrom(h, ShiftRight(angle, sigma >= 64 * N ? 64 * N : static_cast<int>(sigma)));
      angle = h;
      scale = 0;
    }
  } else {
    // t = (q - c) / (1 + q c), c = j/128 (j << 56 in Q1's top word).
    Limbs<N> c{};
    c.w[0] = static_cast<uint64_t>(j) << 56;
    Limbs<N> num = Q;
    bool t_negative = false;
    {
      bool n_neg = false;
      AddSigned(num, n_neg, c, true);  // q - c, exact
      t_negative = n_neg;
    }
    // (1 + q c)/2 in Q1, in [1/2, 1 + 2^-100]; D its normalized form.
    Limbs<N> half = OneQ1<N>();
    half = ShiftRight(half, 1);
    Limbs<N> d2 = ShiftRight(MulQ1(Q, c), 1);
    AddTo(d2, half);
    const bool doubled = (d2.w[0] >> 63) != 0;  // 1 + q c >= 2: D = (1 + q c)/2
    const Limbs<N> D = doubled ? d2 : ShiftLeft(d2, 1);
    Limbs<N> t = MulQ1(num, ReciprocalQ1(D));
    if (doubled) t = ShiftRight(t, 1);
    const Limbs<N> Z = MulQ1(t, t);
    Limbs<N> at = MulQ1(t, AtanSeries(Z, 0));
    angle = Row<N>(kAtanTable[j]);
    bool a_neg = false;
    AddSigned(angle, a_neg, at, t_negative);
    if (invert) {
      Limbs<N> h = Row<N>(kHalfPi);
      SubFrom(h, angle);
      angle = h;
    }
  }
  *theta = FromQ1(angle, scale, err, false);
  return true;
}

// pi - theta for an angle theta in [0, pi/2]: (pi/2 - theta/2) 2, in Q1.
template <int N>
Approx<N> PiMinus(const Approx<N>& theta) {
  Limbs<N> h = Row<N>(kHalfPi);
  Approx<N> t = theta;
  SubFrom(h, ShiftRight(ToQ1(t), 1));
  return {h, 2, theta.err + 4, false};
}

// |y| + 1 (plus) or ||y| - 1| for |y| = m 2^(e - 63) (m's leading bit set),
// as a normalized approximation: exact while y's bits and the 1 fit in N
// words, otherwise within one ulp (|y| >= 2^(64N - 2) or |y| < 2^-(64N -
// 2), where the 1 or the y is below the last place). Zero for |y| = 1
// less 1: false.
template <int N>
bool PlusMinusOne(const Parts& y, bool plus, Approx<N>* out) {
  Approx<N> r{};
  if (y.e >= 0) {
    // |y| = M, an integer multiple of 2^(e - 63): in units of 2^(e - 63)
    // when e <= 63; else |y| an integer of e + 1 bits.
    if (y.e <= 63) {
      u128 v = y.m;
      u128 one = u128{1} << (63 - y.e);
      v = plus ? v + one : v - one;
      if (v == 0) return false;
      Limbs<N> a{};
      a.w[0] = static_cast<uint64_t>(v >> 64);
      if (N > 1) a.w[1] = static_cast<uint64_t>(v);
      r = {a, 128 + y.e - 63, 0, false};  // value = v 2^(e - 63) = 0.a 2^(128 + e - 63)
      if (N == 1) r.err = 1;
    } else if (y.e < 64 * N - 1) {
      // the integer m 2^(e - 63) +- 1 in N words, exact
      Limbs<N> a{};
      a.w[N - 1] = y.m;
      a = ShiftLeft(a, y.e - 63);
      if (plus) AddSmall(a, 1);
      else SubSmall(a, 1);
      r = {a, 64 * N, 0, false};
    } else {
      r = ExactApprox<N>(y);
      r.negative = false;
      r.err = 1;
    }
  } else {
    // |y| < 1: 1 +- |y| in Q1, exact when y's last bit (2^(e - 63)) lies
    // within N words of Q1 (e >= 64 - 64N), truncated otherwise.
    Limbs<N> a{};
    const int pos = -y.e;  // position of y's top bit from the top of Q1
    if (pos < 64 * N) {
      const int i = pos / 64, s = pos % 64;
      a.w[i] = y.m >> s;
      if (s != 0 && i + 1 < N) a.w[i + 1] = y.m << (64 - s);
    }
    Limbs<N> one = OneQ1<N>();
    if (plus) AddTo(one, a);
    else SubFrom(one, a);
    if (IsZero(one)) return false;
    const bool exact = y.e >= 64 - 64 * N;
    r = FromQ1(one, 0, exact ? 0 : 1, false);
  }
  if (!Normalize(r)) return false;
  *out = r;
  return true;
}

// sqrt((|y| - 1)(|y| + 1)) for |y| > 1, sqrt((1 - |y|)(1 + |y|)) for |y|
// < 1, normalized.
template <int N>
bool RootOfProduct(const Parts& y, Approx<N>* out) {
  Approx<N> a{}, b{};
  if (!PlusMinusOne(y, false, &a) || !PlusMinusOne(y, true, &b)) return false;
  Approx<N> p = Multiply(a, b);
  if (!Normalize(p)) return false;
  *out = SquareRoot(p);
  return Normalize(*out);
}

enum class Which { kAtan, kAsin, kAcos, kArcsec, kArccsc };

constexpr TrigFunction Counted(Which w) {
  switch (w) {
    case Which::kAtan: return TrigFunction::kAtan;
    case Which::kAsin: return TrigFunction::kAsin;
    case Which::kAcos: return TrigFunction::kAcos;
    case Which::kArcsec: return TrigFunction::kArcsec;
    case Which::kArccsc: return TrigFunction::kArccsc;
  }
  return TrigFunction::kAtan;
}

template <int N>
Approx<N> One() {
  Approx<N> one{};
  one.a = OneQ1<N>();
  one.exponent = 1;
  return one;
}

template <int N>
bool Phase(Which w, const Parts& y, Extended* result, Approx<N>* last) {
  Approx<N> theta;
  Approx<N> ay = ExactApprox<N>(y);
  ay.negative = false;
  bool minus_pi = false;  // the result is -(pi - theta)
  bool pi_minus = false;  // pi - theta
  switch (w) {
    case Which::kAtan:
      if (!Atan2(ay, One<N>(), &theta)) return false;
      theta.negative = y.negative;
      break;
    case Which::kAsin:
    case Which::kAcos: {
      Approx<N> s;
      if (!RootOfProduct(y, &s)) return false;
      if (w == Which::kAsin) {
        if (!Atan2(ay, s, &theta)) return false;
        theta.negative = y.negative;
      } else {
        if (!Atan2(s, ay, &theta)) return false;
        pi_minus = y.negative;
      }
      break;
    }
    case Which::kArcsec:
    case Which::kArccsc: {
      Approx<N> s;
      if (!RootOfProduct(y, &s)) return false;
      if (w == Which::kArcsec) {
        if (!Atan2(s, One<N>(), &theta)) return false;
      } else {
        if (!Atan2(One<N>(), s, &theta)) return false;
      }
      minus_pi = y.negative;
      break;
    }
  }
  if (pi_minus || minus_pi) {
    theta = PiMinus(theta);
    theta.negative = minus_pi;
  }
  if (last) *last = theta;
  return RoundApprox(theta, result);
}

// pi/2 and pi rounded to Extended, and their negatives.
constexpr Extended kHalfPiRounded = FromBits(0x3FFF, 0xC90FDAA22168C235);
constexpr Extended kPiRounded = FromBits(0x4000, 0xC90FDAA22168C235);

// The answers without computation: NaN, arguments outside the domain,
// infinities, zeros, tiny arguments and the ends +-1.
bool Direct(Which w, Extended y, const Parts& p, Extended* r) {
  const Extended signed_half_pi = p.negative ? -kHalfPiRounded : kHalfPiRounded;
  if (isnan(y)) {
    *r = kDefaultNaN;
    return true;
  }
  switch (w) {
    case Which::kAtan:
      // atan(+-inf) = +-pi/2; |x| < 2^-33: atan x lies within |x|^3/3 <
      // 2^-66 |x| of x, toward zero, and rounds to x (zeros keep their sign).
      if (isinf(y)) {
        *r = signed_half_pi;
        return true;
      }
      if (p.m == 0 || p.e < -33) {
        *r = y;
        return true;
      }
      return false;
    case Which::kAsin:
      // asin(+-1) = +-pi/2; tiny y as for atan (asin y lies within |y|^3/6
      // of y, away from zero).
      if (!(y >= -1 && y <= 1)) {
        *r = kDefaultNaN;
      } else if (y == 1 || y == -1) {
        *r = signed_half_pi;
      } else if (p.m == 0 || p.e < -33) {
        *r = y;
      } else {
        return false;
      }
      return true;
    case Which::kAcos:
      // acos 1 = +0, acos -1 = pi, acos +-0 = pi/2.
      if (!(y >= -1 && y <= 1)) {
        *r = kDefaultNaN;
      } else if (y == 1) {
        *r = 0;
      } else if (y == -1) {
        *r = kPiRounded;
      } else if (p.m == 0) {
        *r = kHalfPiRounded;
      } else {
        return false;
      }
      return true;
    case Which::kArcsec:
    case Which::kArccsc:
      // At +-inf the limits (arcsec: acos 0 = pi/2 and -acos(-0) = -pi/2;
      // arccsc: asin 0 = 0 and asin 0 - pi); at +-1: arcsec 0 and -pi,
      // arccsc pi/2 and -pi/2.
      if (y > -1 && y < 1) {
        *r = kQuietNaN;  // the NaN teku writes itself for a value that does not exist
      } else if (isinf(y)) {
        if (w == Which::kArcsec) *r = signed_half_pi;
        else *r = p.negative ? -kPiRounded : Extended(0);
      } else if (y == 1 || y == -1) {
        if (w == Which::kArcsec) *r = p.negative ? -kPiRounded : Extended(0);
        else *r = signed_half_pi;
      } else {
        return false;
      }
      return true;
  }
  return false;
}

Extended Evaluate(Which w, Extended y) {
  const TrigFunction counted = Counted(w);
  const Parts p = PartsOf(y);
  Extended r;
  if (Direct(w, y, p, &r)) {
    CountPhase(counted, 0);
    return r;
  }
  CountPhase(counted, 1);
  if (Phase<kFastWords>(w, p, &r, nullptr)) return r;
  CountPhase(counted, 2);
  if (Phase<kAccurateWords>(w, p, &r, nullptr)) return r;
  CountPhase(counted, 3);
  Approx<kLastWords> v{};
  if (Phase<kLastWords>(w, p, &r, &v)) return r;
  CountPhase(counted, 4);
  return RoundAsItStands(v);
}


template <int N>
bool ApproximatePhase(Which w, const Parts& p, TrigApproximation* out) {
  Approx<N> v{};
  Extended r;
  Phase<N>(w, p, &r, &v);
  if (v.exponent == 0 && IsZero(v.a)) return false;
  return Describe(v, out);
}

}  // namespace

bool ApproximateInverseTrig(TrigFunction f, Extended x, int phase, TrigApproximation* out) {
  Which w;
  switch (f) {
    case TrigFunction::kAtan: w = Which::kAtan; break;
    case TrigFunction::kAsin: w = Which::kAsin; break;
    case TrigFunction::kAcos: w = Which::kAcos; break;
    case TrigFunction::kArcsec: w = Which::kArcsec; break;
    case TrigFunction::kArccsc: w = Which::kArccsc; break;
    default: return false;
  }
  const Parts p = PartsOf(x);
  Extended r;
  if (Direct(w, x, p, &r)) return false;
  switch (phase) {
    case 1: return ApproximatePhase<kFastWords>(w, p, out);
    case 2: return ApproximatePhase<kAccurateWords>(w, p, out);
    default: return ApproximatePhase<kLastWords>(w, p, out);
  }
}

}  // namespace kernel

Extended KernelAtan(Extended x) { return kernel::Evaluate(kernel::Which::kAtan, x); }
Extended KernelAsin(Extended x) { return kernel::Evaluate(kernel::Which::kAsin, x); }
Extended KernelAcos(Extended x) { return kernel::Evaluate(kernel::Which::kAcos, x); }
Extended KernelArcsec(Extended x) { return kernel::Evaluate(kernel::Which::kArcsec, x); }
Extended KernelArccsc(Extended x) { return kernel::Evaluate(kernel::Which::kArccsc, x); }

}  // namespace teku
