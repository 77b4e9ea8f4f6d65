// Times the trigonometric functions of teku's kernel against the MPFR path
// they replace (the double-Extended fast path with MPFR behind it on x87,
// MPFR alone on soft), for farm-bench to take the ratio of whole runs:
//
//   trig_speed kernel|mpfr FUNCTION [COUNT]
//
// FUNCTION is sin, cos, tan, atan, asin or acos; COUNT calls (default
// 2000000) cycle through 4096 arguments where each is typically used
// (sin, cos, tan: -100 to 100; atan: 2^-20 to 2^20, both signs; asin,
// acos: -1 to 1). Prints a checksum of the results, so that the calls are
// not left out.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "operations/elementary.h"
#include "operations/elementary_mpfr.h"
#include "operations/kernel/kernel.h"
#include "values/extended.h"

namespace teku {
namespace {

Extended MpfrTan(Extended x) { return by_mpfr::ExactValue(Exact::kTan, x); }
Extended MpfrAsin(Extended x) { return by_mpfr::ExactValue(Exact::kAsin, x); }
Extended MpfrAcos(Extended x) { return by_mpfr::ExactValue(Exact::kAcos, x); }

struct Entry {
  const char* name;
  Extended (*kernel)(Extended);
  Extended (*mpfr)(Extended);
};
const Entry kEntries[] = {
    {"sin", KernelSin, by_mpfr::Sin},   {"cos", KernelCos, by_mpfr::Cos},    {"tan", KernelTan, MpfrTan},
    {"atan", KernelAtan, by_mpfr::Atan}, {"asin", KernelAsin, MpfrAsin},     {"acos", KernelAcos, MpfrAcos},
};

int Main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s kernel|mpfr FUNCTION [COUNT]\n", argv[0]);
    return 2;
  }
  const bool kernel = std::strcmp(argv[1], "kernel") == 0;
  const std::string name = argv[2];
  const uint64_t count = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 2000000;
  const Entry* e = nullptr;
  for (const Entry& x : kEntries)
    if (name == x.name) e = &x;
  if (!e) return 2;
  std::mt19937_64 rng(1);
  std::vector<Extended> xs(4096);
  for (Extended& x : xs) {
    Extended u = Extended(rng() >> 1) * 0x1p-63;  // [0, 1)
    if (name == "atan") {
      x = PowerOfTwo(static_cast<int>(rng() % 41) - 20) * (1 + u);
      if (rng() & 1) x = -x;
    } else if (name == "asin" || name == "acos") {
      x = 2 * u - 1;
    } else {
      x = 200 * u - 100;
    }
  }
  Extended (*f)(Extended) = kernel ? e->kernel : e->mpfr;
  uint64_t sum = 0;
  for (uint64_t i = 0; i < count; ++i) sum += SignificandOf(f(xs[i & 4095]));
  std::printf("%s %s %" PRIu64 " calls, checksum %016" PRIx64 "\n", argv[1], e->name, count, sum);
  return 0;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
