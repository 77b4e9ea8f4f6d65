// The per-thread state of the libraries teku's evaluation uses.
#ifndef TEKU_API_THREAD_STATE_H_
#define TEKU_API_THREAD_STATE_H_

namespace teku {

// Has the calling thread's state of the C++ run-time library (the records
// of exceptions) allocated now, and MPFR's (its flags and exponent range)
// in a build that still calls MPFR (operations/functions.h).
// Loaded with dlopen, those libraries get a thread's block of it lazily, on
// the thread's first use, and glibc ends the process when malloc fails
// there: a host (or binding) that calls this on a thread before evaluating
// on it, where a failure is still its own to handle, keeps that from
// happening in the middle of an evaluation. Reading the state changes
// nothing. The thread that loads the library has it done while loading.
void AllocateThreadState() noexcept;

}  // namespace teku

#endif  // TEKU_API_THREAD_STATE_H_
