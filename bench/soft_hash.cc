// SoftExtended on any platform, without the x87 unit: hashes of the results
// of the cases teku_verify_extended draws (the same generator, seeds and
// slices), and the time of dependent chains. On x86-64 the verifier proves
// the results equal to the x87 unit's; equal hashes from another platform
// (wasm32 under node, say) then carry the proof over to it. The operands are
// hashed on their own as well, so that a different hash says whether the
// cases or the results differ.
//
//   teku_soft_hash [COUNT [SEED]]   per operation COUNT cases (10^7), seed 20261220
//   teku_soft_hash --time [STEPS]   ns per operation, dependent chains
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extended_cases.h"
#include "values/soft_extended.h"

namespace {

using teku::SoftExtended;
using namespace extended_cases;

struct Hash {
  uint64_t h = 0x6A09E667F3BCC908;
  void Add(uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15;
    h ^= h >> 29;
  }
  void Add(SoftExtended v) {
    Add(v.significand());
    Add(v.sign_exponent());
  }
};

enum class Op { kAdd, kSubtract, kMultiply, kDivide, kSqrt };

// As the verifier slices its work: four slices per operation, slice k of
// the whole list drawing from seed · 1000003 + k.
void HashOperation(Op op, int index, uint64_t count, uint64_t seed, Hash& operands,
                   Hash& results) {
  constexpr int kSlices = 4;
  for (int slice = 0; slice < kSlices; ++slice) {
    const uint64_t n = count / kSlices + (static_cast<uint64_t>(slice) < count % kSlices ? 1 : 0);
    Draw g(seed * 1000003 + static_cast<uint64_t>(index * kSlices + slice));
    for (uint64_t i = 0; i < n; ++i) {
      SoftExtended a, b, r;
      if (op == Op::kSqrt) {
        a = SqrtOperand(g);
        r = sqrt(a);
      } else {
        const Arith arith = op == Op::kAdd        ? Arith::kAdd
                            : op == Op::kSubtract ? Arith::kSubtract
                            : op == Op::kMultiply ? Arith::kMultiply
                                                  : Arith::kDivide;
        ArithmeticPair(g, arith, a, b);
        switch (op) {
          case Op::kAdd: r = a + b; break;
          case Op::kSubtract: r = a - b; break;
          case Op::kMultiply: r = a * b; break;
          default: r = a / b; break;
        }
      }
      operands.Add(a);
      operands.Add(b);
      results.Add(r);
    }
  }
}

int Hashes(uint64_t count, uint64_t seed) {
  static const char* const names[] = {"add", "subtract", "multiply", "divide", "sqrt"};
  static const Op ops[] = {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide, Op::kSqrt};
  std::printf("%-10s %10s %16s %16s\n", "operation", "cases", "operands", "results");
  for (int j = 0; j < 5; ++j) {
    Hash operands, results;
    HashOperation(ops[j], j, count, seed, operands, results);
    std::printf("%-10s %10" PRIu64 " %016" PRIx64 " %016" PRIx64 "\n", names[j], count, operands.h,
                results.h);
  }
  return 0;
}

// ---- Timing: dependent chains, as teku_verify_extended --time times them --
template <typename Step>
double ChainNs(uint64_t steps, SoftExtended start, Step step) {
  SoftExtended v = start;
  const auto begin = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < steps; ++i) v = step(v);
  const auto end = std::chrono::steady_clock::now();
  volatile double sink = static_cast<double>(v);
  (void)sink;
  return std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(steps);
}

int Time(uint64_t steps) {
  volatile double seed_a = 1.0000000001, seed_b = 0.9999999999, seed_c = 3.25;
  const SoftExtended a = seed_a, b = seed_b, c = seed_c;
  double best[5];
  std::fill(best, best + 5, 1e30);
  for (int round = 0; round < 5; ++round) {
    using S = SoftExtended;
    const double ns[5] = {
        ChainNs(steps, S(1), [&](S x) { return (x + c) - c; }) / 2,
        ChainNs(steps, S(1), [&](S x) { return (x * a) * b; }) / 2,
        ChainNs(steps, S(1), [&](S x) { return (x / a) / b; }) / 2,
        ChainNs(steps, S(2), [&](S x) { return sqrt(x) * c; }),
        ChainNs(steps, S(1), [&](S x) { return (x * a + c) / b - c; }) / 4,
    };
    for (int i = 0; i < 5; ++i) best[i] = std::min(best[i], ns[i]);
  }
  static const char* const names[] = {"add", "multiply", "divide", "sqrt·mul", "mixed"};
  std::printf("(ns per operation, dependent chain, fastest of 5)\n");
  for (int i = 0; i < 5; ++i) std::printf("%-10s %8.2f\n", names[i], best[i]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--time") == 0) {
    return Time(argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 20000000);
  }
  const uint64_t count = argc >= 2 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const uint64_t seed = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 20261220;
  return Hashes(count, seed);
}
