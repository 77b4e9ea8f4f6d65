// Every function of teku's kernel on the same arguments on every platform:
// for each function a stream drawn from every binade of its domain and from
// the places hard for it (near multiples of pi/2 and pi/256, of ln 2/4096,
// near 1, powers of ten, tiny, subnormal, huge, near overflow; decimal
// texts of any length and the exact midpoints between neighbours; stacks
// for the exact mean whose values cancel and lie over the whole range), made
// with integers and Extended's own arithmetic alone, and a hash of the
// results. Built for another processor (aarch64 under qemu, wasm in node),
// its hashes must be those of the x87 and soft builds here; built with
// KERNEL_HASH_CHECK=1 (and MPFR) it also compares every result with MPFR.
//
//   kernel_hash [COUNT [SEED [FUNCTION...]]]
//
// COUNT arguments per function (1000000); the functions named, or all of
// them. The trigonometric ones draw the streams bench/trig_hash.sh always
// drew, so their hashes are the ones it printed.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "operations/kernel/decimal.h"
#include "operations/kernel/exact_sum.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/trig_fixed.h"
#include "values/extended.h"
#include "values/value_stack.h"

#if KERNEL_HASH_CHECK
#include <gmp.h>

#include "operations/kernel/mpfr_judge.h"
#include "operations/kernel/trig_judge.h"
#endif

namespace teku {
namespace {

constexpr Extended kLn2 = FromBits(0x3FFE, 0xB17217F7D1CF79ACull);  // ln 2 rounded

class Stream {
 public:
  explicit Stream(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  // A random significand in a binade from lo to hi (2^e for e >= -16382, a
  // subnormal below).
  Extended InBinade(int lo, int hi) {
    int e = lo + static_cast<int>(Bits() % static_cast<uint64_t>(hi - lo + 1));
    return InBinade(e);
  }
  Extended InBinade(int e) {
    uint64_t m = Bits() | kIntegerBit;
    if (e >= -16382) return FromBits(static_cast<uint16_t>(e + 16383), m);
    int shift = -16382 - e;
    return shift >= 64 ? kMinSubnormal : FromBits(0, m >> shift);
  }
  Extended Signed(Extended v) { return (Bits() & 1) ? -v : v; }
  Extended Uniform(Extended lo, Extended hi) { return lo + (hi - lo) * (Extended(Bits() >> 1) * 0x1p-63); }
  // v moved by up to 2^spread units in the last place (at most 4096): a
  // run of steps inside a binade of normal numbers as one change of the
  // significand, NextAfter across binades, zero and subnormals.
  Extended Near(Extended v, int spread) {
    int64_t steps = static_cast<int64_t>(Bits() % (uint64_t{2} << spread)) - (int64_t{1} << spread);
    Extended toward = steps < 0 ? -kInfinity : kInfinity;
    uint64_t left = static_cast<uint64_t>(steps < 0 ? -steps : steps);
    if (left > 4096) left = 4096;
    while (left > 0) {
      const int field = ExponentField(v);
      const uint64_t m = SignificandOf(v);
      const bool away = (steps > 0) == !SignBit(v);
      const uint64_t room = field == 0 || field == 0x7FFF ? 0 : away ? ~uint64_t{0} - m : m - kIntegerBit;
      if (room == 0) {
        v = NextAfter(v, toward);
        --left;
        continue;
      }
      const uint64_t run = room < left ? room : left;
      v = FromBits(SignExponentOf(v), away ? m + run : m - run);
      left -= run;
    }
    return v;
  }
  // k pi/2^s (k < 2^63) from the table's pi/2, truncated to 64 bits, moved
  // by up to 255 units in the last place.
  Extended NearPiMultiple(uint64_t k, int s) {
    const uint64_t* h = kernel::trig_tables::kHalfPi;  // pi/2 = 0.h 2^1
    unsigned __int128 lo = static_cast<unsigned __int128>(h[1]) * k;
    unsigned __int128 hi = static_cast<unsigned __int128>(h[0]) * k + static_cast<uint64_t>(lo >> 64);
    // k pi/2 = (hi 2^64 + low words) 2^(1 - 128): take the top 64 bits of hi.
    int z = hi == 0 ? 128 : (static_cast<uint64_t>(hi >> 64) != 0 ? __builtin_clzll(static_cast<uint64_t>(hi >> 64))
                                                                    : 64 + __builtin_clzll(static_cast<uint64_t>(hi)));
    unsigned __int128 top = hi << z;
    uint64_t m = static_cast<uint64_t>(top >> 64);
    int e = 1 - 128 + 128 - z - 1 + 64 - s;  // m 2^(e - 63)
    int64_t step = static_cast<int64_t>(Bits() % 511) - 255;
    m = static_cast<uint64_t>(static_cast<int64_t>(m) + step) | kIntegerBit;
    return FromBits(static_cast<uint16_t>(e + 16383), m);
  }

 private:
  std::mt19937_64 rng_;
};

// The kinds of argument (each function draws from one).
enum class Kind {
  kTrig, kAtan, kAsinAcos, kArcsecArccsc,  // as bench/trig_hash.sh drew them
  kExp, kLog, kHyperbolic, kPow, kRoot, kLogBase, kBinomial, kDecimal, kMean,
};

// The trigonometric functions' arguments: the streams bench/trig_hash.sh checks.
Extended TrigArgument(Stream& s, Kind kind) {
  const unsigned pick = static_cast<unsigned>(s.Bits() % 8);
  switch (kind) {
    case Kind::kTrig:
      switch (pick) {
        case 0: case 1: return s.Signed(s.InBinade(-16445, 16383));
        case 2: return s.Signed(s.InBinade(-40, 70));
        case 3: {
          const int bits = 1 + static_cast<int>(s.Bits() % 62);  // one draw at a time: the order is fixed
          return s.Signed(s.NearPiMultiple(1 + s.Bits() % (uint64_t{1} << bits), 0));
        }
        case 4: return s.Signed(s.NearPiMultiple(1 + s.Bits() % 100000, 7));
        case 5: return s.Signed(s.InBinade(-40, -25));
        default: return s.Signed(s.InBinade(-2, 6));
      }
    case Kind::kAtan:
      switch (pick) {
        case 0: case 1: return s.Signed(s.InBinade(-16445, 16383));
        case 2: return s.Signed(s.InBinade(-40, 40));
        case 3: {
          const Extended c = Extended(1 + s.Bits() % 128) / 128;
          return s.Signed(c + Extended(static_cast<int>(s.Bits() % 4096) - 2048) * 0x1p-70);
        }
        default: return s.Signed(s.InBinade(-10, 10));
      }
    case Kind::kAsinAcos:
      switch (pick) {
        case 0: case 1: return s.Signed(s.InBinade(-16445, -1));
        case 2: return s.Signed(s.InBinade(-40, -1));
        case 3: return s.Signed(1 - Extended(1 + s.Bits() % 4096) * 0x1p-64);
        case 4: return s.Signed(1 - s.InBinade(-64, -20));
        default: return s.Signed(s.InBinade(-8, -1));
      }
    default:
      switch (pick) {
        case 0: case 1: return s.Signed(s.InBinade(0, 16383));
        case 2: return s.Signed(s.InBinade(0, 70));
        case 3: return s.Signed(1 + Extended(1 + s.Bits() % 4096) * 0x1p-63);
        case 4: return s.Signed(1 + s.InBinade(-63, -20));
        case 5: return s.Signed(s.InBinade(2400, 2500));
        default: return s.Signed(s.InBinade(0, 8));
      }
  }
}

// The exponential's: the whole range, near multiples of ln 2/4096 (where
// the reduction's table changes), near overflow, subnormal results, few
// bits near 2^-64, tiny.
Extended ExpArgument(Stream& s) {
  switch (s.Bits() % 8) {
    case 0: return s.Uniform(-11400, 11357);
    case 1: return s.Signed(s.InBinade(-70, 13));
    case 2: {
      const Extended k = Extended(static_cast<int64_t>(s.Bits() % 134000000) - 67000000);
      return s.Near(k * kLn2 / 4096, 10);
    }
    case 3: return s.Uniform(11354, 11357);
    case 4: return s.Uniform(-11400, -11354);
    case 5: {
      if (s.Bits() & 1) return s.Uniform(-1, 1);
      const Extended m = Extended(static_cast<int64_t>(s.Bits() % 4096) + 1);
      return s.Signed(m * PowerOfTwo(-static_cast<int>(s.Bits() % 14) - 62));
    }
    case 6: return s.Signed(s.InBinade(-16445, -1));
    default: return s.Uniform(-64, 64);
  }
}

// The logarithms': every binade, near 1, the ends of the first reduction's
// intervals, powers of ten and their neighbours, subnormals, and now and
// then a value outside the domain.
Extended LogArgument(Stream& s) {
  switch (s.Bits() % 8) {
    case 0: return s.InBinade(-16445, 16383);
    case 1: return s.Bits() % 8 == 0 ? -s.InBinade(-16445, 16383) : s.InBinade(-16445, 16383);
    case 2: return s.Near(1.0, 12);
    case 3: return 1 + s.Signed(s.InBinade(-64, -1));
    case 4: {
      const Extended y = s.Near(1 + Extended(static_cast<int64_t>(s.Bits() % 129)) / 128, 10);
      return y * PowerOfTwo(static_cast<int>(s.Bits() % 400) - 200);
    }
    case 5: {
      Extended p = 1;
      for (uint64_t k = s.Bits() % 28; k > 0; --k) p = p * 10;
      return s.Near(p, 8);
    }
    case 6: return s.InBinade(-16445, -16318);
    default: return s.Uniform(0, 100);
  }
}

Extended HyperbolicArgument(Stream& s) {
  switch (s.Bits() % 6) {
    case 0: return s.Signed(s.InBinade(-86, 13));
    case 1: return s.Uniform(-11405, 11405);
    case 2: return s.Signed(s.InBinade(-16445, 16382));
    case 3: return s.Signed(s.Near(1.0, 20));
    case 4: return s.Uniform(-3, 3);
    default: return s.Signed(s.Near(PowerOfTwo((s.Bits() % 2) ? -8 : 8), 16));
  }
}

// Pairs for the power: bases and exponents over many binades, whole
// exponents of negative bases, bases near 1 to huge powers, results near
// the ends of the range, exact powers.
void PowArguments(Stream& s, Extended* x, Extended* y) {
  switch (s.Bits() % 7) {
    case 0: *x = s.InBinade(-100, 99); *y = s.Uniform(-100, 100); break;
    case 1:
      *x = s.Signed(Extended(static_cast<int64_t>(s.Bits() % 1000) + 1));
      *y = Extended(static_cast<int64_t>(s.Bits() % 80) - 40);
      break;
    case 2: *x = s.Near(1.0, 20); *y = s.Signed(s.InBinade(-10, 79)); break;
    case 3: *x = s.InBinade(-16445, 16381); *y = s.Uniform(-1, 1); break;
    case 4: {
      const Extended b = Extended(static_cast<int64_t>(s.Bits() % 50) + 1);
      *x = b * b * b * b;
      *y = Extended(static_cast<int64_t>(s.Bits() % 40) + 1) / 4;
      break;
    }
    case 5: {  // x^y near the overflow and underflow thresholds
      *x = s.Uniform(1.001, 1000);
      const Extended t = s.Uniform(11340, 11360);
      *y = ((s.Bits() & 1) ? t : -t) / KernelLn(*x);
      break;
    }
    default:
      *x = s.InBinade(-50, 49);
      *y = s.Signed(s.InBinade(-80, 19));
  }
}

void BinaryArguments(Stream& s, Kind kind, Extended* x, Extended* y) {
  PowArguments(s, x, y);
  if (kind == Kind::kPow) return;
  if (s.Bits() % 4 == 0) {  // bases near 1 with tiny indices (root) or bases near 1 (base)
    *x = s.Near(1.0, 9);
    *y = kind == Kind::kRoot ? s.Signed(s.InBinade(-79, -60)) : s.Near(1.0, 9);
  }
  if (kind == Kind::kLogBase) *y = fabs(*y);
}

// C(n, r) for whole n >= r >= 1 below 2^31: n of every size, r small, near
// n / 2, near n and anywhere, the results on both sides of the overflow
// threshold.
void BinomialArguments(Stream& s, int64_t* n, int64_t* r) {
  *n = 1 + static_cast<int64_t>(s.Bits() % (uint64_t{1} << (1 + s.Bits() % 31)));
  switch (s.Bits() % 4) {
    case 0: *r = 1 + static_cast<int64_t>(s.Bits() % 3000); break;
    case 1: *r = *n / 2 + static_cast<int64_t>(s.Bits() % 64) - 32; break;
    case 2: *r = *n - static_cast<int64_t>(s.Bits() % 3000); break;
    default: *r = 1 + static_cast<int64_t>(s.Bits() % static_cast<uint64_t>(*n));
  }
  if (*r < 1) *r = 1;
  if (*r > *n) *r = *n;
}

// A whole number in base 10^9, least significant limb first.
using Big = std::vector<uint64_t>;

void MulSmall(Big& a, uint64_t f) {  // f < 2^31
  uint64_t carry = 0;
  for (uint64_t& w : a) {
    const uint64_t p = w * f + carry;
    w = p % 1000000000;
    carry = p / 1000000000;
  }
  while (carry != 0) {
    a.push_back(carry % 1000000000);
    carry /= 1000000000;
  }
}

std::string Digits(const Big& a) {
  std::string s = std::to_string(a.back());
  char limb[16];
  for (size_t i = a.size() - 1; i-- > 0;) {
    std::snprintf(limb, sizeof limb, "%09u", static_cast<unsigned>(a[i]));
    s += limb;
  }
  return s;
}

// The exact midpoint above a positive finite Extended x, (2m + 1) 2^q, in
// decimal: the digits of (2m + 1) 5^-q (q < 0) or (2m + 1) 2^q, with the
// number of the whole part's digits in *point (the value 0.digits 10^point).
std::string Midpoint(Extended x, int64_t* point) {
  const int field = ExponentField(x);
  const uint64_t m = SignificandOf(x);
  const int q = field == 0 ? -16446 : field - 16383 - 64;
  Big n{m % 1000000000, (m / 1000000000) % 1000000000, m / 1000000000000000000ull};
  MulSmall(n, 2);
  n[0] += 1;  // no carry: the lowest limb was even and below 10^9
  while (n.size() > 1 && n.back() == 0) n.pop_back();
  if (q < 0) {
    int k = -q;
    for (; k >= 13; k -= 13) MulSmall(n, 1220703125);  // 5^13
    for (; k > 0; --k) MulSmall(n, 5);
  } else {
    int k = q;
    for (; k >= 30; k -= 30) MulSmall(n, uint64_t{1} << 30);
    for (; k > 0; --k) MulSmall(n, 2);
  }
  std::string d = Digits(n);
  *point = static_cast<int64_t>(d.size()) + (q < 0 ? q : 0);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  return d;
}

// A decimal text of the kinds the number reader hands over: random digits
// of any length with a point anywhere and the power of ten over the whole
// range, or the exact midpoint between two neighbours (from every binade
// but the highest, subnormals now and then), as it is, just above it, or
// just below it.
std::string DecimalText(Stream& s) {
  const unsigned kind = static_cast<unsigned>(s.Bits() % 64);
  std::string text = (s.Bits() % 4 == 0) ? "-" : "";
  if (kind < 32) {
    const Extended x = kind < 2 ? s.InBinade(-16445, 16383) : kind < 4 ? s.InBinade(-16445, -16383)
                                                                       : s.InBinade(-1100, 1100);
    int64_t point;
    std::string d = Midpoint(x, &point);
    switch (s.Bits() % 3) {
      case 0: break;                                                  // the tie itself
      case 1: d += std::string(s.Bits() % 40, '0') + "1"; break;      // just above
      default:                                                        // just below
        d.back() = static_cast<char>(d.back() - 1);
        d += std::string(1 + s.Bits() % 40, '9');
    }
    return text + "0." + d + "E" + std::to_string(static_cast<long long>(point));
  }
  const size_t length = kind < 56 ? 1 + s.Bits() % 40 : 40 + s.Bits() % 3000;
  std::string digits;
  for (size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + s.Bits() % 10);
  if (s.Bits() % 2) digits.insert(s.Bits() % (digits.size() + 1), ".");
  const int64_t e = static_cast<int64_t>(s.Bits() % 10400) - 5200;
  return text + digits + (e < 0 ? "E-" : "E+") + std::to_string(static_cast<long long>(e < 0 ? -e : e));
}

// A stack for the exact mean and its divisor: 1 to 64 values (every 100th
// stack up to 3000) of any magnitude, many near the largest and among the
// subnormals, signs mixed, a fifth of them followed by their negatives;
// the divisor the count or any 64-bit number.
uint64_t MeanStack(Stream& s, uint64_t i, ValueStack* stack) {
  const uint64_t size = 1 + s.Bits() % (i % 100 == 0 ? 3000 : 64);
  for (uint64_t j = 0; j < size; ++j) {
    Extended v;
    switch (s.Bits() % 4) {
      case 0: v = s.Signed(s.InBinade(-16445, 16383)); break;
      case 1: v = s.Signed(s.InBinade(16380, 16383)); break;
      case 2: v = s.Signed(s.InBinade(-16445, -16300)); break;
      default: v = s.Signed(s.InBinade(-64, 64)); break;
    }
    stack->Push(v);
    if (s.Bits() % 5 == 0) stack->Push(-v);
  }
  uint64_t divisor = s.Bits() % 3 == 0 ? s.Bits() >> (s.Bits() % 64) : stack->size();
  return divisor == 0 ? 1 : divisor;
}

#if KERNEL_HASH_CHECK
// The exact mean's judge: the sum at the exact sum's width (exact), one
// division rounded to 64 bits, then into Extended's range.
Extended MeanByMpfr(const ValueStack& values, uint64_t divisor) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t sum, v, d, r;
  mpfr_init2(sum, kernel::kExactSumBits);
  mpfr_inits2(kExtendedPrecision, v, d, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_zero(sum, 1);
  for (size_t i = 0; i < values.size(); ++i) {
    SetMpfr(v, values.At(i));
    mpfr_add(sum, sum, v, MPFR_RNDN);
  }
  mpfr_set_uj_2exp(d, divisor, 0, MPFR_RNDN);
  int t = mpfr_div(r, sum, d, MPFR_RNDN);
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended result = GetMpfr(r);
  mpfr_clears(sum, v, d, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return result;
}

// The decimal conversion's judge: the whole text converted by MPFR at 64
// bits in Extended's range, subnormals rounded once.
Extended DecimalByMpfr(const std::string& text) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  mpfr_t r;
  mpfr_init2(r, kExtendedPrecision);
  int t = mpfr_strtofr(r, text.c_str(), nullptr, 10, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended v = GetMpfr(r);
  mpfr_clear(r);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}

// C(n, r) exactly (GMP), rounded once; infinite far beyond the range.
Extended BinomialByMpfr(int64_t n, int64_t r) {
  const int64_t k = r < n - r ? r : n - r;
  if (k == 0) return 1;
  // log2 C(n, k) >= k log2(n / k): beyond 16400 the value overflows.
  if (static_cast<double>(k) * __builtin_log2(static_cast<double>(n) / static_cast<double>(k)) > 16400)
    return kInfinity;
  mpz_t c;
  mpz_init(c);
  mpz_bin_uiui(c, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  mpfr_t v;
  mpfr_init2(v, static_cast<mpfr_prec_t>(mpz_sizeinbase(c, 2) + 1));
  mpfr_set_z(v, c, MPFR_RNDN);  // exact
  const Extended e = RoundToExtended(v);
  mpfr_clear(v);
  mpz_clear(c);
  return e;
}

using judge::Unary;
Extended ByMpfr(const char* name, Extended x) {
  struct Named {
    const char* name;
    Unary f;
    bool reciprocal;
  };
  static const Named kUnary[] = {
      {"exp", mpfr_exp, false},     {"ln", mpfr_log, false},      {"log10", mpfr_log10, false},
      {"sinh", mpfr_sinh, false},   {"cosh", mpfr_cosh, false},   {"tanh", mpfr_tanh, false},
      {"coth", mpfr_coth, false},   {"sech", mpfr_sech, false},   {"csch", mpfr_csch, false},
      {"asinh", mpfr_asinh, false}, {"acosh", mpfr_acosh, false}, {"atanh", mpfr_atanh, false},
      {"asech", mpfr_acosh, true},  {"acsch", mpfr_asinh, true},  {"acoth", mpfr_atanh, true},
  };
  for (const Named& n : kUnary)
    if (std::strcmp(n.name, name) == 0) return n.reciprocal ? judge::OfReciprocal(n.f, x) : judge::Round(n.f, x);
  for (const judge::TrigCase& c : judge::kTrig)
    if (std::strcmp(c.name, name) == 0) return judge::Round(c.mpfr, x);
  return kQuietNaN;
}

Extended ByMpfr(const char* name, Extended x, Extended y) {
  if (std::strcmp(name, "pow") == 0) return judge::Round(mpfr_pow, x, y);
  if (std::strcmp(name, "root") == 0) return judge::Root(x, y);
  return judge::LogBase(x, y);
}
#endif

struct Function {
  const char* name;
  Kind kind;
  Extended (*unary)(Extended);
  Extended (*binary)(Extended, Extended);
  uint64_t seed;  // added to SEED: the trigonometric ones as trig_hash's
};

const Function kFunctions[] = {
    {"sin", Kind::kTrig, KernelSin, nullptr, 0},
    {"cos", Kind::kTrig, KernelCos, nullptr, 0},
    {"tan", Kind::kTrig, KernelTan, nullptr, 0},
    {"sec", Kind::kTrig, KernelSec, nullptr, 0},
    {"csc", Kind::kTrig, KernelCsc, nullptr, 0},
    {"cot", Kind::kTrig, KernelCot, nullptr, 0},
    {"atan", Kind::kAtan, KernelAtan, nullptr, 1},
    {"asin", Kind::kAsinAcos, KernelAsin, nullptr, 2},
    {"acos", Kind::kAsinAcos, KernelAcos, nullptr, 2},
    {"arcsec", Kind::kArcsecArccsc, KernelArcsec, nullptr, 3},
    {"arccsc", Kind::kArcsecArccsc, KernelArccsc, nullptr, 3},
    {"exp", Kind::kExp, KernelExp, nullptr, 10},
    {"ln", Kind::kLog, KernelLn, nullptr, 11},
    {"log10", Kind::kLog, KernelLog10, nullptr, 12},
    {"pow", Kind::kPow, nullptr, KernelPow, 13},
    {"sinh", Kind::kHyperbolic, KernelSinh, nullptr, 14},
    {"cosh", Kind::kHyperbolic, KernelCosh, nullptr, 15},
    {"tanh", Kind::kHyperbolic, KernelTanh, nullptr, 16},
    {"coth", Kind::kHyperbolic, KernelCoth, nullptr, 17},
    {"sech", Kind::kHyperbolic, KernelSech, nullptr, 18},
    {"csch", Kind::kHyperbolic, KernelCsch, nullptr, 19},
    {"asinh", Kind::kHyperbolic, KernelAsinh, nullptr, 20},
    {"acosh", Kind::kHyperbolic, KernelAcosh, nullptr, 21},
    {"atanh", Kind::kHyperbolic, KernelAtanh, nullptr, 22},
    {"asech", Kind::kHyperbolic, KernelAsech, nullptr, 23},
    {"acsch", Kind::kHyperbolic, KernelAcsch, nullptr, 24},
    {"acoth", Kind::kHyperbolic, KernelAcoth, nullptr, 25},
    {"root", Kind::kRoot, nullptr, KernelRoot, 26},
    {"logbase", Kind::kLogBase, nullptr, KernelLogBase, 27},
    {"binomial", Kind::kBinomial, nullptr, KernelBinomial, 28},
    {"decimal", Kind::kDecimal, nullptr, nullptr, 29},
    {"mean", Kind::kMean, nullptr, nullptr, 30},
};

struct Hash {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(Extended y) {
    uint64_t v[2] = {SignificandOf(y), SignExponentOf(y)};
    if (isnan(y)) v[0] = v[1] = 0x7FFF;  // any NaN alike
    for (uint64_t w : v)
      for (int b = 0; b < 8; ++b) h = (h ^ ((w >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
  }
};

// One function over COUNT arguments: the hash, and (checked) the number of
// results that differ from MPFR's, the first few printed.
uint64_t Run(const Function& f, uint64_t count, uint64_t seed, uint64_t* differences) {
  Stream s(seed + f.seed);
  Hash hash;
  *differences = 0;
  [[maybe_unused]] bool flip = false;
  for (uint64_t i = 0; i < count; ++i) {
    Extended x = 0, y = 0, got;
    std::string text;
    ValueStack stack;
    uint64_t divisor = 0;
    switch (f.kind) {
      case Kind::kTrig: case Kind::kAtan: case Kind::kAsinAcos: case Kind::kArcsecArccsc:
        x = TrigArgument(s, f.kind);
        break;
      case Kind::kExp: x = ExpArgument(s); break;
      case Kind::kLog: x = LogArgument(s); break;
      case Kind::kHyperbolic: x = HyperbolicArgument(s); break;
      case Kind::kPow: case Kind::kRoot: case Kind::kLogBase: BinaryArguments(s, f.kind, &x, &y); break;
      case Kind::kBinomial: {
        int64_t n, r;
        BinomialArguments(s, &n, &r);
        x = Extended(n);
        y = Extended(r);
        break;
      }
      case Kind::kDecimal: text = DecimalText(s); break;
      case Kind::kMean: divisor = MeanStack(s, i, &stack); break;
    }
    if (f.kind == Kind::kDecimal)
      got = KernelParseDecimal(text);
    else if (f.kind == Kind::kMean)
      got = KernelExactMean(stack, divisor);
    else
      got = f.unary ? f.unary(x) : f.binary(x, y);
#if KERNEL_HASH_FLIP
    // A fault on purpose: in every 65536 arguments, the first normal result
    // from the 12345th on one unit in the last place off.
    if ((i & 0xFFFF) == 0x3039) flip = true;
    if (flip && isfinite(got) && ExponentField(got) != 0) {
      got = FromBits(SignExponentOf(got), SignificandOf(got) ^ 1);
      flip = false;
    }
#endif
    hash.Add(got);
#if KERNEL_HASH_CHECK
    Extended want;
    if (f.kind == Kind::kDecimal)
      want = DecimalByMpfr(text);
    else if (f.kind == Kind::kMean)
      want = MeanByMpfr(stack, divisor);
    else if (f.kind == Kind::kBinomial)
      want = BinomialByMpfr(ToInt64(x), ToInt64(y));
    else
      want = f.unary ? ByMpfr(f.name, x) : ByMpfr(f.name, x, y);
    if (!judge::Same(got, want) && ++*differences <= 5) {
      if (f.kind == Kind::kDecimal)
        std::printf("DIFFERENCE decimal(%.60s... %zu characters): kernel %s, MPFR %s\n", text.c_str(), text.size(),
                    judge::Hex(got).c_str(), judge::Hex(want).c_str());
      else if (f.kind == Kind::kMean)
        std::printf("DIFFERENCE mean of %zu values / %" PRIu64 " (the top %s): kernel %s, MPFR %s\n",
                    stack.size(), divisor, judge::Hex(stack.At(0)).c_str(), judge::Hex(got).c_str(),
                    judge::Hex(want).c_str());
      else
        std::printf("DIFFERENCE %s(%s%s%s): kernel %s, MPFR %s\n", f.name, judge::Hex(x).c_str(),
                    f.unary ? "" : ", ", f.unary ? "" : judge::Hex(y).c_str(), judge::Hex(got).c_str(),
                    judge::Hex(want).c_str());
    }
#endif
  }
  return hash.h;
}

int Main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20270103;
  std::vector<const Function*> chosen;
  for (int a = 3; a < argc; ++a) {
    const Function* found = nullptr;
    for (const Function& f : kFunctions)
      if (std::strcmp(f.name, argv[a]) == 0) found = &f;
    if (!found) {
      std::fprintf(stderr, "unknown function %s\n", argv[a]);
      return 2;
    }
    chosen.push_back(found);
  }
  if (chosen.empty())
    for (const Function& f : kFunctions) chosen.push_back(&f);
  int status = 0;
  for (const Function* f : chosen) {
    uint64_t differences;
    const uint64_t hash = Run(*f, count, seed, &differences);
    std::printf("%-8s %" PRIu64 " arguments  hash %016" PRIx64, f->name, count, hash);
#if KERNEL_HASH_CHECK
    std::printf("  differences from MPFR %" PRIu64, differences);
    if (differences != 0) status = 1;
#endif
    std::printf("\n");
    std::fflush(stdout);
  }
  return status;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
