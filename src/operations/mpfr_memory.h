// Memory for MPFR and GMP: out of memory inside one of their calls becomes
// teku's out-of-memory report rather than GMP's abort, and GMP's memory
// functions stay whatever the process has set.
#ifndef TEKU_OPERATIONS_MPFR_MEMORY_H_
#define TEKU_OPERATIONS_MPFR_MEMORY_H_

#include <cstddef>

namespace teku {

// GMP's memory functions are global to the process and belong to whoever
// owns it: the library leaves them as its host has them, and only the
// program (which owns its process) sets teku's own, with this, before its
// first MPFR call. teku's functions take memory from malloc and serve a
// request malloc refuses from the calling thread's reserve (see
// BeginMpfr), recording it for EndMpfr to report. `exhausted` is called,
// and must not return, should a request exceed what the reserve has free;
// BeginMpfr's bound makes that unreachable for teku's own computations.
void UseTekuGmpMemory(void (*exhausted)());

// Call before each MPFR computation of the calling thread (a few MPFR calls
// at a precision and with operands of bounded size: 64 bits, the wide 256,
// the exact sum's 33 000, and the fast path's tables, built once, at
// 17 000). Throws std::bad_alloc, before any MPFR call, when the memory the
// computation may need cannot be counted on:
// - with teku's functions (the program): when the thread's reserve, a block
//   larger than any such computation ever has live at once, cannot be had,
//   or is not whole because pieces of it are still out;
// - with the host's functions (the library): when a block of
//   kMpfrComputationBytes cannot be allocated. It is freed at once, into
//   this thread's part of the heap, where the computation's own requests to
//   the host's functions (which by GMP's rule never fail: they abort, or do
//   whatever the host chose) then find it.
void BeginMpfr();

// Call after each MPFR computation: throws std::bad_alloc when one of its
// allocations was served from the reserve, after giving back this thread's
// MPFR caches (so that the reserve is whole for the next computation).
void EndMpfr();

// Whether teku's GMP memory functions are the process's.
bool TekuGmpMemoryInUse();

// The size of each thread's reserve, and of the block the library checks
// for before a computation.
inline constexpr size_t kMpfrReserveBytes = size_t{256} << 10;
inline constexpr size_t kMpfrComputationBytes = size_t{64} << 10;

namespace testing_only {
// Makes this thread's next n allocations through teku's GMP memory
// functions fail as if memory had run out (n = 0: none). Returns how many
// of those asked for before were still to fail.
size_t FailMpfrAllocations(size_t n);
// The most of this thread's reserve that has been out at once.
size_t ReservePeak();
}  // namespace testing_only

}  // namespace teku

#endif  // TEKU_OPERATIONS_MPFR_MEMORY_H_
