// The trigonometric kernel on the same arguments on every platform: a
// stream drawn from every binade of each domain and from the places hard
// for each function (near multiples of pi/2 and pi/256, near 1, tiny,
// subnormal, huge), made with integers alone, and a hash of the results.
// Built for another processor (aarch64 under qemu, wasm in node), its
// hashes must be those of the x87 and soft builds here; built with
// TEKU_TRIG_HASH_CHECK=1 (and MPFR) it also compares every result with
// MPFR.
//
//   trig_hash [COUNT [SEED]]      COUNT arguments per function (1000000)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "operations/kernel/kernel.h"
#include "operations/kernel/trig_fixed.h"
#include "values/extended.h"

#if TEKU_TRIG_HASH_CHECK
#include "operations/kernel/trig_judge.h"
#endif

namespace teku {
namespace {

struct Function {
  const char* name;
  Extended (*f)(Extended);
  int kind;  // 0 sin..cot, 1 atan, 2 asin and acos, 3 arcsec and arccsc
};
const Function kFunctions[] = {
    {"sin", KernelSin, 0},   {"cos", KernelCos, 0},   {"tan", KernelTan, 0},       {"sec", KernelSec, 0},
    {"csc", KernelCsc, 0},   {"cot", KernelCot, 0},   {"atan", KernelAtan, 1},     {"asin", KernelAsin, 2},
    {"acos", KernelAcos, 2}, {"arcsec", KernelArcsec, 3}, {"arccsc", KernelArccsc, 3},
};

class Stream {
 public:
  explicit Stream(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  Extended InBinade(int lo, int hi) {
    int e = lo + static_cast<int>(Bits() % static_cast<uint64_t>(hi - lo + 1));
    uint64_t m = Bits() | kIntegerBit;
    if (e >= -16382) return FromBits(static_cast<uint16_t>(e + 16383), m);
    int shift = -16382 - e;
    return shift >= 64 ? kMinSubnormal : FromBits(0, m >> shift);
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
  Extended Signed(Extended v) { return (Bits() & 1) ? -v : v; }
  Extended Argument(int kind) {
    const unsigned pick = static_cast<unsigned>(Bits() % 8);
    switch (kind) {
      case 0:
        switch (pick) {
          case 0: case 1: return Signed(InBinade(-16445, 16383));
          case 2: return Signed(InBinade(-40, 70));
          case 3: {
            const int bits = 1 + static_cast<int>(Bits() % 62);  // one draw at a time: the order is fixed
            return Signed(NearPiMultiple(1 + Bits() % (uint64_t{1} << bits), 0));
          }
          case 4: return Signed(NearPiMultiple(1 + Bits() % 100000, 7));
          case 5: return Signed(InBinade(-40, -25));
          default: return Signed(InBinade(-2, 6));
        }
      case 1:
        switch (pick) {
          case 0: case 1: return Signed(InBinade(-16445, 16383));
          case 2: return Signed(InBinade(-40, 40));
          case 3: {
            const Extended c = Extended(1 + Bits() % 128) / 128;
            return Signed(c + Extended(static_cast<int>(Bits() % 4096) - 2048) * 0x1p-70);
          }
          default: return Signed(InBinade(-10, 10));
        }
      case 2:
        switch (pick) {
          case 0: case 1: return Signed(InBinade(-16445, -1));
          case 2: return Signed(InBinade(-40, -1));
          case 3: return Signed(1 - Extended(1 + Bits() % 4096) * 0x1p-64);
          case 4: return Signed(1 - InBinade(-64, -20));
          default: return Signed(InBinade(-8, -1));
        }
      default:
        switch (pick) {
          case 0: case 1: return Signed(InBinade(0, 16383));
          case 2: return Signed(InBinade(0, 70));
          case 3: return Signed(1 + Extended(1 + Bits() % 4096) * 0x1p-63);
          case 4: return Signed(1 + InBinade(-63, -20));
          case 5: return Signed(InBinade(2400, 2500));
          default: return Signed(InBinade(0, 8));
        }
    }
  }

 private:
  std::mt19937_64 rng_;
};

int Main(int argc, char** argv) {
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20270103;
  int status = 0;
  for (const Function& f : kFunctions) {
    Stream s(seed + static_cast<uint64_t>(f.kind));
    uint64_t hash = 0xcbf29ce484222325ull;
    [[maybe_unused]] uint64_t differences = 0;
    for (uint64_t i = 0; i < count; ++i) {
      Extended x = s.Argument(f.kind);
      Extended y = f.f(x);
      uint64_t v[2] = {SignificandOf(y), SignExponentOf(y)};
      if (isnan(y)) v[0] = v[1] = 0x7FFF;  // any NaN alike
      for (uint64_t w : v)
        for (int b = 0; b < 8; ++b) hash = (hash ^ ((w >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
#if TEKU_TRIG_HASH_CHECK
      for (const judge::TrigCase& c : judge::kTrig) {
        if (std::string(c.name) != f.name) continue;
        Extended want = judge::Round(c.mpfr, x);
        if (!judge::Same(y, want) && ++differences <= 5)
          std::printf("DIFFERENCE %s(%s): kernel %s, MPFR %s\n", f.name, judge::Hex(x).c_str(),
                      judge::Hex(y).c_str(), judge::Hex(want).c_str());
      }
#endif
    }
    std::printf("%-6s %" PRIu64 " arguments  hash %016" PRIx64, f.name, count, hash);
#if TEKU_TRIG_HASH_CHECK
    std::printf("  differences from MPFR %" PRIu64, differences);
    if (differences != 0) status = 1;
#endif
    std::printf("\n");
  }
  return status;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
