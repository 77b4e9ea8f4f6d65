// The long check of teku's own functions (src/operations/kernel/) against
// MPFR: COUNT arguments per function, spread over every binade of the
// domain and gathered near the points where the reductions change, each
// result compared bit for bit with MPFR's; every 16th argument also has
// the error bounds of the fast and accurate phases checked against a
// 1100-bit value. Counts how often each phase decided, and lists the
// arguments that needed more than the fast phase (the hard cases, in the
// form tests/operations/kernel/*_hard_cases.inc takes).
//
//   verify_kernel FUNCTION [COUNT [SEED [THREADS]]]
//
// FUNCTION: exp, ln, log10, pow, sinh, cosh, tanh, coth, sech, csch,
// asinh, acosh, atanh, asech, acsch, acoth, root, logbase. Built by bench/verify_kernel.sh, with
// the kernel's sources compiled in and TEKU_KERNEL_COUNT_PHASES set. Exit
// status 0 when nothing differs and no bound is broken.
#include <gmp.h>
#include <mpfr.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Draw;
using judge::Hex;
using judge::Same;

enum class Fn { kExp, kLn, kLog10, kPow };

struct Totals {
  std::atomic<uint64_t> arguments{0}, differences{0}, bound_checks{0}, bound_violations{0};
  // The sum of a hash of every argument and result: equal on two backends
  // when they computed the same bits.
  std::atomic<uint64_t> digest{0}, fast_digest{0};
  std::mutex print;
  std::vector<std::string> hard;
};

Extended ArgumentFor(Fn f, Draw& d) {
  unsigned kind = static_cast<unsigned>(d.Bits() % 8);
  switch (f) {
    case Fn::kExp:
      switch (kind) {
        case 0: return d.Uniform(-11400, 11357);
        case 1: return d.Signed(d.InBinade(static_cast<int>(d.Bits() % 84) - 70));  // 2^-70 .. 2^14
        case 2: {  // near multiples of ln 2 / 4096
          Extended k = Extended(static_cast<int64_t>(d.Bits() % 134000000) - 67000000);
          return d.Near(k * FromBits(0x3FFE, 0xB17217F7D1CF79ACull) / 4096, 10);
        }
        case 3: return d.Uniform(11354, 11357);     // near overflow
        case 4: return d.Uniform(-11400, -11354);   // subnormal results
        case 5: {  // few bits, near 2^-64: e^x = 1 + x + x^2/2 lies near a midpoint or an Extended
          if (d.Bits() & 1) return d.Uniform(-1, 1);
          Extended m = Extended(static_cast<int64_t>(d.Bits() % 4096) + 1);
          return d.Signed(m * PowerOfTwo(-static_cast<int>(d.Bits() % 14) - 62));
        }
        case 6: return d.Signed(d.InBinade(static_cast<int>(d.Bits() % 16445) - 16445));  // tiny
        default: return d.Uniform(-64, 64);
      }
    case Fn::kLn:
    case Fn::kLog10:
      switch (kind) {
        case 0:
        case 1: return d.InBinade(static_cast<int>(d.Bits() % 32828) - 16445);  // every binade
        case 2: return d.Near(1.0, 12);
        case 3: return 1 + d.Signed(d.InBinade(-static_cast<int>(d.Bits() % 64) - 1));
        case 4: {  // the ends of the first reduction's intervals
          // One draw after the other: the operands of * are unsequenced.
          Extended y = d.Near(1 + Extended(static_cast<int64_t>(d.Bits() % 129)) / 128, 10);
          return y * PowerOfTwo(static_cast<int>(d.Bits() % 400) - 200);
        }
        case 5: {  // powers of ten and their neighbours
          Extended p = 1;
          for (uint64_t k = d.Bits() % 28; k > 0; --k) p = p * 10;
          return d.Near(p, 8);
        }
        case 6: return d.InBinade(static_cast<int>(d.Bits() % 128) - 16445);  // subnormal and near
        default: return d.Uniform(0, 100);
      }
    default:
      return 0;
  }
}

// The exact value of f at x, times 2^-shift, as a fixed-point number of N
// words (one integer word): exact * 2^(64(N-1) - shift), in z.
void ExactScaled(Fn f, Extended x, int64_t shift, int words, mpz_t z) {
  mpfr_t v;
  mpfr_init2(v, 1100);
  SetMpfr(v, x);
  if (f == Fn::kExp)
    mpfr_exp(v, v, MPFR_RNDN);
  else
    mpfr_log(v, v, MPFR_RNDN);
  mpfr_mul_2si(v, v, 64 * (words - 1) - shift, MPFR_RNDN);
  mpfr_get_z(z, v, MPFR_RNDN);  // within 1/2 of the exact scaled value
  mpfr_clear(v);
}

template <int N>
void ToMpz(const kernel::Limbs<N>& a, bool negative, mpz_t z) {
  mpz_set_ui(z, 0);
  for (int i = 0; i < N; ++i) {
    mpz_mul_2exp(z, z, 64);
    mpz_add_ui(z, z, static_cast<unsigned long>(a.w[i]));
  }
  if (negative) mpz_neg(z, z);
}

// Whether the approximation of width N at x is within its claimed bound
// (allowing the 1/2 of the judge's own rounding).
template <int N>
bool BoundHolds(Fn f, Extended x, double* ratio) {
  mpz_t got, want;
  mpz_inits(got, want, nullptr);
  uint64_t err;
  if (f == Fn::kExp) {
    kernel::Limbs<N> t = kernel::FixedFromExtended<N>(x);
    if (x < 0) kernel::Negate(t);
    kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, x, 1);
    ToMpz(v.m, false, got);
    ExactScaled(f, x, v.n, N, want);
    err = v.err;
  } else {
    // The fast phase's own form of the logarithm, as the kernel uses it.
    kernel::LnValue<N> v;
    if constexpr (N == kernel::kFastWords)
      v = kernel::LnFast(x);
    else
      v = kernel::LnFixed<N>(x);
    bool negative;
    kernel::Limbs<N> mag = kernel::Magnitude(v.v, &negative);
    ToMpz(mag, negative, got);
    ExactScaled(f, x, 0, N, want);
    err = v.err;
  }
  mpz_sub(got, got, want);
  mpz_abs(got, got);
  double d = mpz_get_d(got);
  *ratio = d / static_cast<double>(err);
  bool ok = mpz_cmp_ui(got, static_cast<unsigned long>(err)) <= 0;
  mpz_clears(got, want, nullptr);
  return ok;
}

uint64_t Mix(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {a, b, c, d}) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return h ^ (h >> 31);
}

// Whether the fast phase decides f(x) (the kernel's own test, repeated
// here so that each thread asks about its own argument).
bool FastDecides(Fn f, Extended x) {
  constexpr int N = kernel::kFastWords;
  Extended r;
  if (f == Fn::kExp) {
    if (isnan(x) || x > 11357 || x < -11400 || fabs(x) < PowerOfTwo(-70)) return true;
    kernel::Limbs<N> t = kernel::FixedFromExtended<N>(x);
    if (x < 0) kernel::Negate(t);
    kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, x, 1);
    return kernel::RoundsUnambiguously(false, 64 + v.n, v.m, v.err, &r);
  }
  if (!(x > 0) || !isfinite(x) || x == 1) return true;
  kernel::LnValue<N> v = kernel::LnFast(x);
  bool negative;
  kernel::Limbs<N> mag = kernel::Magnitude(v.v, &negative);
  uint64_t err = v.err;
  if (f == Fn::kLog10) {
    err += mag.w[0] + 2;
    mag = kernel::MulFixed(mag, kernel::Table<N>(kernel::kInverseLn10));
  }
  return kernel::RoundsUnambiguously(negative, 64, mag, err, &r);
}

void Run(Fn f, uint64_t count, uint64_t seed, Totals* totals, double* worst) {
  Draw d(seed);
  judge::Unary mpfr = f == Fn::kExp ? mpfr_exp : f == Fn::kLn ? mpfr_log : mpfr_log10;
  Extended (*kernel_fn)(Extended) = f == Fn::kExp ? KernelExp : f == Fn::kLn ? KernelLn : KernelLog10;
  for (uint64_t i = 0; i < count; ++i) {
    Extended x = ArgumentFor(f, d);
    Extended got = kernel_fn(x);
    totals->digest += Mix(SignExponentOf(x), SignificandOf(x), SignExponentOf(got), SignificandOf(got));
    Extended want = judge::Round(mpfr, x);
    if (!Same(got, want)) {
      uint64_t n = ++totals->differences;
      if (n <= 20) {
        std::lock_guard<std::mutex> lock(totals->print);
        std::printf("DIFFERENCE f(%s): kernel %s, MPFR %s\n", Hex(x).c_str(), Hex(got).c_str(), Hex(want).c_str());
      }
    }
    bool fast = FastDecides(f, x);
    totals->fast_digest += fast ? Mix(SignExponentOf(x), SignificandOf(x), 0, 0) : 0;
    if (!fast) {
      std::lock_guard<std::mutex> lock(totals->print);
      if (totals->hard.size() < 200) {
        char line[80];
        std::snprintf(line, sizeof line, "    {%d, 0x%04X, 0x%016" PRIX64 "},", static_cast<int>(f),
                      SignExponentOf(x), SignificandOf(x));
        totals->hard.push_back(line);
      }
    }
    if (i % 16 == 0 && !(f != Fn::kExp && x == 1)) {
      bool applies = f == Fn::kExp ? (fabs(x) >= PowerOfTwo(-70) && x < 11357 && x > -11400) : (x > 0 && isfinite(x));
      if (applies) {
        double r3, r5;
        bool ok3 = BoundHolds<kernel::kFastWords>(f, x, &r3);
        bool ok5 = BoundHolds<kernel::kAccurateWords>(f, x, &r5);
        totals->bound_checks += 2;
        double r = r3 > r5 ? r3 : r5;
        if (r > *worst) *worst = r;
        if (!ok3 || !ok5) {
          uint64_t n = ++totals->bound_violations;
          if (n <= 20) {
            std::lock_guard<std::mutex> lock(totals->print);
            std::printf("BOUND BROKEN at %s: error/bound %.3g (fast), %.3g (accurate)\n", Hex(x).c_str(), r3, r5);
          }
        }
      }
    }
    ++totals->arguments;
  }
}

// Pairs for the power: bases and exponents over many binades, whole
// exponents of negative bases, bases near 1 to huge powers, results near
// the ends of the range, exact powers.
void PowArguments(Draw& d, Extended* x, Extended* y) {
  switch (d.Bits() % 7) {
    case 0: *x = d.InBinade(static_cast<int>(d.Bits() % 200) - 100); *y = d.Uniform(-100, 100); break;
    case 1:
      *x = d.Signed(Extended(static_cast<int64_t>(d.Bits() % 1000) + 1));
      *y = Extended(static_cast<int64_t>(d.Bits() % 80) - 40);
      break;
    case 2: *x = d.Near(1.0, 20); *y = d.Signed(d.InBinade(static_cast<int>(d.Bits() % 90) - 10)); break;
    case 3: *x = d.InBinade(static_cast<int>(d.Bits() % 32827) - 16445); *y = d.Uniform(-1, 1); break;
    case 4: {
      Extended s = Extended(static_cast<int64_t>(d.Bits() % 50) + 1);
      *x = s * s * s * s;
      *y = Extended(static_cast<int64_t>(d.Bits() % 40) + 1) / 4;
      break;
    }
    case 5: {
      *x = d.Uniform(1.001, 1000);
      Extended t = d.Uniform(11340, 11360);
      *y = (d.Bits() & 1 ? t : -t) / judge::Round(mpfr_log, *x);
      break;
    }
    default:
      *x = d.InBinade(static_cast<int>(d.Bits() % 100) - 50);
      *y = d.Signed(d.InBinade(static_cast<int>(d.Bits() % 100) - 80));
  }
}

void RunPow(uint64_t count, uint64_t seed, Totals* totals) {
  Draw d(seed);
  for (uint64_t i = 0; i < count; ++i) {
    Extended x, y;
    PowArguments(d, &x, &y);
    Extended got = KernelPow(x, y), want = judge::Round(mpfr_pow, x, y);
    totals->digest += Mix(SignExponentOf(x), SignificandOf(x), SignExponentOf(y) ^ (uint64_t{SignExponentOf(got)} << 16),
                          SignificandOf(y) ^ SignificandOf(got));
    if (!Same(got, want)) {
      uint64_t n = ++totals->differences;
      if (n <= 20) {
        std::lock_guard<std::mutex> lock(totals->print);
        std::printf("DIFFERENCE pow(%s, %s): kernel %s, MPFR %s\n", Hex(x).c_str(), Hex(y).c_str(), Hex(got).c_str(),
                    Hex(want).c_str());
      }
    }
    ++totals->arguments;
  }
}

// The hyperbolic family, the root and the logarithm to a base, compared
// with MPFR (asech, acsch and acoth as acosh, asinh and atanh of a
// 2000-bit 1/y; the root and the base with 2000-bit values).
struct Other {
  const char* name;
  Extended (*kernel1)(Extended);
  Extended (*kernel2)(Extended, Extended);
  judge::Unary mpfr;
  bool reciprocal;
};

const Other kOthers[] = {
    {"sinh", KernelSinh, nullptr, mpfr_sinh, false},   {"cosh", KernelCosh, nullptr, mpfr_cosh, false},
    {"tanh", KernelTanh, nullptr, mpfr_tanh, false},   {"coth", KernelCoth, nullptr, mpfr_coth, false},
    {"sech", KernelSech, nullptr, mpfr_sech, false},   {"csch", KernelCsch, nullptr, mpfr_csch, false},
    {"asinh", KernelAsinh, nullptr, mpfr_asinh, false}, {"acosh", KernelAcosh, nullptr, mpfr_acosh, false},
    {"atanh", KernelAtanh, nullptr, mpfr_atanh, false}, {"asech", KernelAsech, nullptr, mpfr_acosh, true},
    {"acsch", KernelAcsch, nullptr, mpfr_asinh, true},  {"acoth", KernelAcoth, nullptr, mpfr_atanh, true},
    {"root", nullptr, KernelRoot, nullptr, false},      {"logbase", nullptr, KernelLogBase, nullptr, false},
};

Extended HyperbolicArgument(Draw& d) {
  switch (d.Bits() % 6) {
    case 0: return d.Signed(d.InBinade(static_cast<int>(d.Bits() % 100) - 86));
    case 1: return d.Uniform(-11405, 11405);
    case 2: return d.Signed(d.InBinade(static_cast<int>(d.Bits() % 32828) - 16445));
    case 3: return d.Signed(d.Near(1.0, 20));
    case 4: return d.Uniform(-3, 3);
    default: return d.Signed(d.Near(PowerOfTwo(static_cast<int>(d.Bits() % 2) ? -8 : 8), 16));
  }
}

void RunOther(const Other* f, uint64_t count, uint64_t seed, Totals* totals) {
  Draw d(seed);
  for (uint64_t i = 0; i < count; ++i) {
    Extended x, y = 0, got, want;
    if (f->kernel1) {
      x = HyperbolicArgument(d);
      got = f->kernel1(x);
      want = f->reciprocal ? judge::OfReciprocal(f->mpfr, x) : judge::Round(f->mpfr, x);
    } else {
      PowArguments(d, &x, &y);
      if (d.Bits() % 4 == 0) {  // bases near 1 with tiny indices (root) or bases near 1 (base)
        x = d.Near(1.0, 9);
        y = f->kernel2 == KernelRoot ? d.Signed(d.InBinade(-60 - static_cast<int>(d.Bits() % 20))) : d.Near(1.0, 9);
      }
      if (f->kernel2 == KernelLogBase) y = fabs(y);
      got = f->kernel2(x, y);
      want = f->kernel2 == KernelRoot ? judge::Root(x, y) : judge::LogBase(x, y);
    }
    totals->digest += Mix(SignExponentOf(x), SignificandOf(x) ^ SignificandOf(y), SignExponentOf(got), SignificandOf(got));
    if (!Same(got, want)) {
      uint64_t n = ++totals->differences;
      if (n <= 20) {
        std::lock_guard<std::mutex> lock(totals->print);
        std::printf("DIFFERENCE %s(%s, %s): kernel %s, MPFR %s\n", f->name, Hex(x).c_str(), Hex(y).c_str(),
                    Hex(got).c_str(), Hex(want).c_str());
      }
    }
    ++totals->arguments;
  }
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s exp|ln|log10|pow [COUNT [SEED [THREADS]]]\n", argv[0]);
    return 2;
  }
  std::string name = argv[1];
  uint64_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000000;
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20270103;
  unsigned threads = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 4;
  Fn f;
  if (name == "exp")
    f = Fn::kExp;
  else if (name == "ln")
    f = Fn::kLn;
  else if (name == "log10")
    f = Fn::kLog10;
  else if (name == "pow")
    f = Fn::kPow;
  else {
    const Other* other = nullptr;
    for (const Other& o : kOthers)
      if (name == o.name) other = &o;
    if (!other) {
      std::fprintf(stderr, "unknown function %s\n", name.c_str());
      return 2;
    }
    Totals totals;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back(RunOther, other, count / threads + (t < count % threads ? 1 : 0), seed * 1000 + t, &totals);
    for (std::thread& t : pool) t.join();
    auto& c = kernel::phase_counts[static_cast<int>(other->kernel1 ? kernel::Counted::kHyperbolic : kernel::Counted::kPow)];
    std::printf("%s arguments %" PRIu64 " differences %" PRIu64 "  phases: direct %" PRIu64 " fast %" PRIu64
                " accurate %" PRIu64 " last %" PRIu64 " unproved %" PRIu64 "  digest %016" PRIx64 "\n",
                name.c_str(), totals.arguments.load(), totals.differences.load(), c[kernel::kDirect].load(),
                c[kernel::kFast].load(), c[kernel::kAccurate].load(), c[kernel::kLast].load(),
                c[kernel::kUnproved].load(), totals.digest.load());
    return totals.differences == 0 ? 0 : 1;
  }
  Totals totals;
  std::vector<std::thread> pool;
  std::vector<double> worst(threads, 0.0);
  for (unsigned t = 0; t < threads; ++t)
    if (f == Fn::kPow)
      pool.emplace_back(RunPow, count / threads + (t < count % threads ? 1 : 0), seed * 1000 + t, &totals);
    else
      pool.emplace_back(Run, f, count / threads + (t < count % threads ? 1 : 0), seed * 1000 + t, &totals, &worst[t]);
  for (std::thread& t : pool) t.join();
  double w = 0;
  for (double v : worst) w = v > w ? v : w;
  const kernel::Counted counted = f == Fn::kExp   ? kernel::Counted::kExp
                                  : f == Fn::kLn  ? kernel::Counted::kLn
                                  : f == Fn::kPow ? kernel::Counted::kPow
                                                  : kernel::Counted::kLog10;
  auto& c = kernel::phase_counts[static_cast<int>(counted)];
  std::printf("%s arguments %" PRIu64 " differences %" PRIu64 "  phases: direct %" PRIu64 " fast %" PRIu64
              " accurate %" PRIu64 " last %" PRIu64 " unproved %" PRIu64 "  bound checks %" PRIu64
              " broken %" PRIu64 " worst error/bound %.3g  digest %016" PRIx64 " %016" PRIx64 "\n",
              name.c_str(), totals.arguments.load(), totals.differences.load(), c[kernel::kDirect].load(),
              c[kernel::kFast].load(), c[kernel::kAccurate].load(), c[kernel::kLast].load(),
              c[kernel::kUnproved].load(), totals.bound_checks.load(), totals.bound_violations.load(), w,
              totals.digest.load(), totals.fast_digest.load());
  if (std::getenv("VERIFY_KERNEL_HARD")) {
    std::printf("hard cases (past the fast phase):\n");
    for (const std::string& s : totals.hard) std::printf("%s\n", s.c_str());
  }
  return totals.differences == 0 && totals.bound_violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
