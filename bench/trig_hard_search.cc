// A search for the arguments hardest to round, with MPFR as the judge:
// over families where values come near a midpoint between two Extended
// numbers by the structure of the series (powers of two and their
// neighbours, whole numbers and their reciprocals, 1 +- a few ulps), every
// argument whose fast phase cannot decide is kept, and MPFR measures how
// near its value lies to the midpoint: the run of equal bits after the
// rounding bit. The last phase must be far wider than the longest run
// found, and every kept argument must be decided by the accurate phase
// and agree with MPFR.
//
//   trig_hard_search [FUNCTION|all]
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "operations/kernel/trig_judge.h"

namespace teku {
namespace {

// The run of equal bits after the rounding bit of the exact value v (at
// 1200 bits), that is -log2 of its distance to the nearest midpoint in
// units of the result's ulp, less 1.
double HardnessBits(mpfr_srcptr v) {
  if (mpfr_zero_p(v) || !mpfr_number_p(v)) return 0;
  mpfr_t t, r;
  mpfr_init2(t, 1300);
  mpfr_init2(r, 1300);
  // v = 0.1xxx 2^E; in units of the ulp 2^(E - 64): u = v 2^(64 - E), and
  // the midpoints are the values k + 1/2.
  mpfr_abs(t, v, MPFR_RNDN);
  mpfr_mul_2si(t, t, 64 - mpfr_get_exp(v), MPFR_RNDN);
  mpfr_sub_d(t, t, 0.5, MPFR_RNDN);
  mpfr_frac(r, t, MPFR_RNDN);   // distance above the midpoint below
  if (mpfr_cmp_d(r, 0.5) > 0) mpfr_ui_sub(r, 1, r, MPFR_RNDN);
  long e = 0;
  double m = mpfr_get_d_2exp(&e, r, MPFR_RNDN);  // r = m 2^e, m in [1/2, 1)
  double bits = mpfr_zero_p(r) ? 1200 : -(static_cast<double>(e) + std::log2(m)) - 1;
  mpfr_clears(t, r, static_cast<mpfr_ptr>(nullptr));
  return bits;
}

std::vector<Extended> Family(kernel::TrigFunction f) {
  using kernel::TrigFunction;
  int lo = -40, hi = 16383;
  if (f == TrigFunction::kAsin || f == TrigFunction::kAcos) hi = -1;
  if (f == TrigFunction::kArcsec || f == TrigFunction::kArccsc) lo = 0;
  if (f <= TrigFunction::kCot || f == TrigFunction::kAtan) lo = -16445;
  std::vector<Extended> xs;
  for (int k = lo; k <= hi; ++k) {
    for (uint64_t i = 0; i < 8; ++i) {
      int field = k + 16383;
      if (field >= 1) {
        xs.push_back(FromBits(static_cast<uint16_t>(field), kIntegerBit + i));
        xs.push_back(FromBits(static_cast<uint16_t>(field), ~uint64_t{0} - i));
      } else if (k >= -16445) {
        int shift = 1 - field;
        if (shift < 64) {
          xs.push_back(FromBits(0, (kIntegerBit >> shift) + i));
          xs.push_back(FromBits(0, ((~uint64_t{0}) >> (shift + 1)) - i));
        }
      }
    }
  }
  for (int n = 2; n < 20000; ++n) {
    xs.push_back(Extended(n));
    xs.push_back(Extended(1) / n);
    xs.push_back(1 + Extended(n) * 0x1p-63);
    xs.push_back(1 - Extended(n) * 0x1p-64);
  }
  std::vector<Extended> out;
  for (Extended x : xs) {
    out.push_back(x);
    out.push_back(-x);
  }
  return out;
}

int Main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "all";
  int status = 0;
  for (const judge::TrigCase& f : judge::kTrig) {
    if (name != "all" && name != f.name) continue;
    uint64_t tried = 0, kept = 0, failures = 0;
    double hardest = 0;
    Extended hardest_x = 0;
    mpfr_t exact;
    mpfr_init2(exact, 1200);
    for (Extended x : Family(f.id)) {
      kernel::TrigApproximation fast, accurate;
      if (!kernel::ApproximateTrig(f.id, x, 1, &fast)) continue;
      ++tried;
      if (fast.decided) continue;
      ++kept;
      judge::Exact(f, x, exact);
      double bits = HardnessBits(exact);
      if (bits > hardest) {
        hardest = bits;
        hardest_x = x;
      }
      Extended want = judge::Round(f.mpfr, x);
      bool decided = kernel::ApproximateTrig(f.id, x, 2, &accurate) && accurate.decided;
      if (!decided || !judge::Same(f.kernel(x), want)) {
        if (++failures <= 5) std::printf("FAILED %s(%s)\n", f.name, judge::Hex(x).c_str());
        status = 1;
      }
    }
    mpfr_clear(exact);
    std::printf("%-6s tried %" PRIu64 "  undecided by the fast phase %" PRIu64
                "  longest run of equal bits after the rounding bit %.1f (at %s)  failures %" PRIu64 "\n",
                f.name, tried, kept, hardest, judge::Hex(hardest_x).c_str(), failures);
    std::fflush(stdout);
  }
  return status;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
