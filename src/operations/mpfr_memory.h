// Memory for MPFR and GMP: out of memory inside one of their calls becomes
// teku's out-of-memory report rather than GMP's abort.
#ifndef TEKU_OPERATIONS_MPFR_MEMORY_H_
#define TEKU_OPERATIONS_MPFR_MEMORY_H_

#include <cstddef>

namespace teku {

// Installs GMP memory functions of teku's own (once for the process; later
// calls only see to the calling thread's reserve, below), and gives the
// calling thread its emergency reserve if it has none. Call before the
// thread's first MPFR call. Throws std::bad_alloc when the reserve itself
// cannot be had.
//
// Why: GMP's own allocator aborts the process when an allocation fails, and
// nothing can be thrown through MPFR's C frames. So an allocation that fails
// is served from a small per-thread reserve instead, and the failure is
// recorded; the C++ code around the MPFR call asks MemoryRanOut() afterwards
// and turns it into the out-of-memory report (by throwing std::bad_alloc in
// its own frames). The reserve suffices because every MPFR computation teku
// makes is small and bounded: at most a few thousand limbs (the number
// reader hands MPFR a bounded digit string, see ParseDecimal). Should a
// request ever exceed what is left of it, there is nothing a C caller of
// GMP can be given: the process then ends with "teku: memory exhausted" on
// standard error and status 1, never with a signal.
void InstallMpfrMemory();

// Whether an allocation of this thread's MPFR calls failed (and was served
// from the reserve) since the last call; clears the record.
bool MpfrMemoryRanOut();

// The size of each thread's reserve.
inline constexpr size_t kMpfrReserveBytes = size_t{256} << 10;

namespace testing_only {
// Makes this thread's next n allocations through the GMP memory functions
// fail as if memory had run out (n = 0: none).
void FailMpfrAllocations(size_t n);
}  // namespace testing_only

}  // namespace teku

#endif  // TEKU_OPERATIONS_MPFR_MEMORY_H_
