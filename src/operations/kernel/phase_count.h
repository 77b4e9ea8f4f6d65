// How often each phase of a kernel function decides its result. Counted
// only in a verification build (TEKU_KERNEL_COUNT_PHASES=1, bench/ and
// tests); the product defines nothing here and keeps no state.
#ifndef TEKU_OPERATIONS_KERNEL_PHASE_COUNT_H_
#define TEKU_OPERATIONS_KERNEL_PHASE_COUNT_H_

#ifndef TEKU_KERNEL_COUNT_PHASES
#define TEKU_KERNEL_COUNT_PHASES 0
#endif

namespace teku::kernel {

enum class Counted { kExp, kLn, kLog10, kPow, kHyperbolic, kBinomial, kCount };
// kDirect: special values and ranges answered without an approximation;
// kFast, kAccurate, kLast: the phase whose rounding test passed;
// kUnproved: the last phase's test failed too and its rounding was taken.
enum Phase { kDirect, kFast, kAccurate, kLast, kUnproved, kPhases };

}  // namespace teku::kernel

#if TEKU_KERNEL_COUNT_PHASES
#include <atomic>
#include <cstdint>
namespace teku::kernel {
inline std::atomic<uint64_t> phase_counts[static_cast<int>(Counted::kCount)][kPhases];
}  // namespace teku::kernel
#define TEKU_KERNEL_PHASE(function, phase) \
  ::teku::kernel::phase_counts[static_cast<int>(function)][phase].fetch_add(1, std::memory_order_relaxed)
#else
#define TEKU_KERNEL_PHASE(function, phase) ((void)0)
#endif

#endif  // TEKU_OPERATIONS_KERNEL_PHASE_COUNT_H_
