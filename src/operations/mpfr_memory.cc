#include "operations/mpfr_memory.h"

#include <gmp.h>
#include <mpfr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text/thread_exit.h"

namespace teku {
namespace {

// The reserve of one thread: a block that failed allocations are carved
// from, front to back. Pieces given back are only counted; once none is
// out, the whole block is free again. GMP's memory functions take no
// argument that could carry this record, so it is found per thread, as
// MPFR keeps its own state; evaluations on different threads share none of
// it.
struct Reserve {
  unsigned char* block;
  size_t used;
  size_t pieces;     // pieces of the block still out
  bool ran_out;      // an allocation failed since the last look
  size_t fail_next;  // testing: allocations still to fail
  bool ending;       // the thread has ended; the last piece back frees the block
  bool Holds(const void* p) const {
    auto* b = static_cast<const unsigned char*>(p);
    return block != nullptr && b >= block && b < block + kMpfrReserveBytes;
  }
};

void FreeBlock(Reserve& r) {
  std::free(r.block);
  r.block = nullptr;
  r.used = 0;
}

// At the thread's end. A piece still out (in MPFR's caches, which the
// scratch values' cleanup frees, perhaps after this) keeps the block until
// it comes back.
void Release(void* record) {
  Reserve& r = *static_cast<Reserve*>(record);
  if (r.pieces == 0)
    FreeBlock(r);
  else
    r.ending = true;
}

// Plain data (zero at the thread's start), with its cleanup registered
// without allocating (see thread_exit.h).
Reserve& ThisThread() {
  thread_local Reserve r;
  return r;
}

[[noreturn]] void Exhausted() {
  static const char kLine[] = "teku: memory exhausted\n";
  ssize_t ignored = write(2, kLine, sizeof kLine - 1);
  (void)ignored;
  _exit(1);
}

void* FromReserve(Reserve& r, size_t n) {
  r.ran_out = true;
  size_t size = (n + 15) & ~size_t{15};
  if (r.block == nullptr || size > kMpfrReserveBytes - r.used) Exhausted();
  void* p = r.block + r.used;
  r.used += size;
  ++r.pieces;
  return p;
}

void GiveBack(Reserve& r) {
  if (--r.pieces != 0) return;
  r.used = 0;
  if (r.ending) FreeBlock(r);
}

void* TryMalloc(Reserve& r, size_t n) {
  if (r.fail_next > 0) {
    --r.fail_next;
    return nullptr;
  }
  return std::malloc(n);
}

void* Allocate(size_t n) {
  Reserve& r = ThisThread();
  void* p = TryMalloc(r, n);
  return p != nullptr ? p : FromReserve(r, n);
}

void* Reallocate(void* p, size_t old_size, size_t new_size) {
  Reserve& r = ThisThread();
  if (!r.Holds(p)) {
    if (r.fail_next == 0) {
      if (void* q = std::realloc(p, new_size)) return q;
    } else {
      --r.fail_next;
    }
  }
  // From the reserve, or out of it: a new piece and a copy.
  void* q = TryMalloc(r, new_size);
  if (q == nullptr) q = FromReserve(r, new_size);
  std::memcpy(q, p, old_size < new_size ? old_size : new_size);
  if (r.Holds(p))
    GiveBack(r);
  else
    std::free(p);
  return q;
}

void Free(void* p, size_t) {
  Reserve& r = ThisThread();
  if (r.Holds(p))
    GiveBack(r);
  else
    std::free(p);
}

}  // namespace

void InstallMpfrMemory() {
  // Once for the process, the first caller's thread doing it while any
  // other waits (a function-local static's initialisation).
  static const bool installed = [] {
    // Whatever MPFR pooled under the functions in force so far goes first,
    // as MPFR asks before they change. (Ours free malloc's memory too.)
    mpfr_mp_memory_cleanup();
    mp_set_memory_functions(Allocate, Reallocate, Free);
    return true;
  }();
  (void)installed;
  Reserve& r = ThisThread();
  if (r.block == nullptr) {
    static const ThreadExit cleanup(Release);
    r.block = static_cast<unsigned char*>(std::malloc(kMpfrReserveBytes));
    if (r.block == nullptr) throw std::bad_alloc();
    cleanup.Arm(&r);
  }
}

bool MpfrMemoryRanOut() {
  Reserve& r = ThisThread();
  bool ran_out = r.ran_out;
  r.ran_out = false;
  return ran_out;
}

namespace testing_only {
void FailMpfrAllocations(size_t n) { ThisThread().fail_next = n; }
}  // namespace testing_only

}  // namespace teku
