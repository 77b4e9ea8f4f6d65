// The kernel's trigonometric functions against MPFR, bit for bit, on many
// arguments from every binade of each domain and from the places hard for
// each (trig_judge.h); every STRIDE-th argument also has each phase's
// approximation checked against its stated bound with a 1200-bit value.
// Counts how often each phase decided (the kernel is built with
// TEKU_KERNEL_COUNT_PHASES).
//
//   verify_trig FUNCTION|all [COUNT [SEED [THREADS [STRIDE]]]]
//
// Exit status 0 when no result differs and no bound is broken.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "operations/kernel/trig_judge.h"

namespace teku {
namespace {

struct Tally {
  uint64_t arguments = 0, differences = 0, checked = 0, violations = 0;
  double worst[3] = {0, 0, 0};
};

void Run(const judge::TrigCase& f, uint64_t count, uint64_t seed, uint64_t stride, Tally* t) {
  judge::Draw d(seed);
  for (uint64_t i = 0; i < count; ++i) {
    Extended x = judge::TrigArgument(f.id, d);
    Extended got = f.kernel(x), want = judge::Round(f.mpfr, x);
    ++t->arguments;
    if (!judge::Same(got, want) && ++t->differences <= 10)
      std::printf("DIFFERENCE %s(%s): kernel %s, MPFR %s\n", f.name, judge::Hex(x).c_str(), judge::Hex(got).c_str(),
                  judge::Hex(want).c_str());
    if (stride != 0 && i % stride == 0 && !judge::PhasesHold(f, x, want, t->worst, &t->checked) &&
        ++t->violations <= 10)
      std::printf("BOUND %s(%s): a phase's approximation breaks its bound or its rounding\n", f.name,
                  judge::Hex(x).c_str());
  }
  mpfr_free_cache();  // this thread's constants (pi), which MPFR keeps per thread
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FUNCTION|all [COUNT [SEED [THREADS [STRIDE]]]]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const uint64_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20270103;
  const unsigned threads = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 4;
  const uint64_t stride = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 64;
  int status = 0;
  bool any = false;
  for (const judge::TrigCase& f : judge::kTrig) {
    if (name != "all" && name != f.name) continue;
    any = true;
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) {
      uint64_t n = count / threads + (k < count % threads ? 1 : 0);
      pool.emplace_back(Run, std::cref(f), n, seed * 1000003 + k, stride, &tallies[k]);
    }
    for (std::thread& th : pool) th.join();
    Tally all;
    for (const Tally& t : tallies) {
      all.arguments += t.arguments;
      all.differences += t.differences;
      all.checked += t.checked;
      all.violations += t.violations;
      for (int p = 0; p < 3; ++p)
        if (t.worst[p] > all.worst[p]) all.worst[p] = t.worst[p];
    }
    const std::atomic<uint64_t>* c = kernel::TrigPhaseCounts(f.id);
    std::printf("%-6s %s  arguments %" PRIu64 "  differences %" PRIu64 "  phases: direct %" PRIu64 " fast %" PRIu64
                " accurate %" PRIu64 " last %" PRIu64 " unproved %" PRIu64 "  bounds checked %" PRIu64
                " broken %" PRIu64 "  worst error/bound %.3g %.3g %.3g\n",
                f.name, TEKU_EXTENDED_SOFT ? "soft" : "x87", all.arguments, all.differences, c[0].load(),
                c[1].load() - c[2].load(), c[2].load() - c[3].load(), c[3].load() - c[4].load(), c[4].load(),
                all.checked, all.violations, all.worst[0], all.worst[1], all.worst[2]);
    std::fflush(stdout);
    if (all.differences != 0 || all.violations != 0) status = 1;
  }
  if (!any) {
    std::fprintf(stderr, "unknown function %s\n", name.c_str());
    return 2;
  }
  return status;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
