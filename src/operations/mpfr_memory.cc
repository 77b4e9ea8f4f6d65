#include "operations/mpfr_memory.h"

#include <gmp.h>
#include <mpfr.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/thread_exit.h"

namespace teku {
namespace {

// The reserve of one thread: a block that the requests malloc refuses are
// served from, first fit, each piece with a header of its size; pieces
// given back join their free neighbours. It is used only while memory is
// short, so a walk over its pieces costs nothing that matters. GMP's memory
// functions take no argument that could carry this record, so it is found
// per thread, as MPFR keeps its own state: evaluations on different threads
// share none of it.
constexpr size_t kAlign = 16;

struct Header {
  size_t size;  // of the piece, this header included
  bool free;
  unsigned char pad[kAlign - sizeof(size_t) - sizeof(bool)];
};
static_assert(sizeof(Header) == kAlign);

struct Reserve {
  unsigned char* block = nullptr;
  size_t pieces = 0;     // pieces of the block still out
  size_t live = 0;       // bytes of them
  size_t peak = 0;       // the most `live` has been
  bool ran_out = false;  // a request was served from the block since the last look
  size_t fail_next = 0;  // testing: requests still to fail
  bool Holds(const void* p) const {
    auto* b = static_cast<const unsigned char*>(p);
    return block != nullptr && b >= block && b < block + kMpfrReserveBytes;
  }
  Header* At(size_t offset) const { return reinterpret_cast<Header*>(block + offset); }
};

void Format(Reserve& r) {
  Header* h = r.At(0);
  h->size = kMpfrReserveBytes;
  h->free = true;
}

// At the thread's end. A piece still out (in MPFR's caches, which the
// scratch values' cleanup frees, perhaps after this) keeps the block and
// the record for another round of the keys' destructors.
void Release(Reserve& r);

const PerThread<Reserve>& Reserves() {
  static const PerThread<Reserve> reserves(Release);
  return reserves;
}

void Release(Reserve& r) {
  if (r.pieces != 0) {
    Reserves().Keep(r);
    return;
  }
  std::free(r.block);
  r.block = nullptr;
}

std::atomic<void (*)()>& ExhaustedHandler() {
  static std::atomic<void (*)()> handler{nullptr};
  return handler;
}

[[noreturn]] void Exhausted() {
  // The program's handler ends it; nothing else sets teku's functions.
  for (;;) ExhaustedHandler().load()();
}

void* FromReserve(Reserve* r, size_t n) {
  if (r == nullptr || r->block == nullptr || n > kMpfrReserveBytes) Exhausted();
  r->ran_out = true;
  size_t need = ((n + kAlign - 1) & ~(kAlign - 1)) + sizeof(Header);
  for (size_t at = 0; at < kMpfrReserveBytes; at += r->At(at)->size) {
    Header* h = r->At(at);
    if (!h->free || h->size < need) continue;
    if (h->size - need >= 2 * sizeof(Header)) {
      Header* rest = r->At(at + need);
      rest->size = h->size - need;
      rest->free = true;
      h->size = need;
    }
    h->free = false;
    ++r->pieces;
    r->live += h->size;
    if (r->live > r->peak) r->peak = r->live;
    return h + 1;
  }
  Exhausted();
}

void GiveBack(Reserve& r, void* p) {
  Header* h = static_cast<Header*>(p) - 1;
  h->free = true;
  --r.pieces;
  r.live -= h->size;
  // Join the free pieces: one pass over the block.
  for (size_t at = 0; at < kMpfrReserveBytes;) {
    Header* a = r.At(at);
    size_t next = at + a->size;
    if (a->free && next < kMpfrReserveBytes && r.At(next)->free) {
      a->size += r.At(next)->size;
      continue;
    }
    at = next;
  }
}

size_t PieceSize(const void* p) { return (static_cast<const Header*>(p) - 1)->size - sizeof(Header); }

void* TryMalloc(Reserve* r, size_t n) {
  if (r != nullptr && r->fail_next > 0) {
    --r->fail_next;
    return nullptr;
  }
  return std::malloc(n);
}

void* Allocate(size_t n) {
  Reserve* r = Reserves().Find();
  void* p = TryMalloc(r, n);
  return p != nullptr ? p : FromReserve(r, n);
}

void* Reallocate(void* p, size_t old_size, size_t new_size) {
  Reserve* r = Reserves().Find();
  bool held = r != nullptr && r->Holds(p);
  if (!held) {
    if (r == nullptr || r->fail_next == 0) {
      if (void* q = std::realloc(p, new_size)) return q;
    } else {
      --r->fail_next;
    }
  } else if (PieceSize(p) >= new_size) {
    return p;
  }
  // From the reserve, or out of it: a new piece and a copy.
  void* q = TryMalloc(r, new_size);
  if (q == nullptr) q = FromReserve(r, new_size);
  std::memcpy(q, p, old_size < new_size ? old_size : new_size);
  if (held)
    GiveBack(*r, p);
  else
    std::free(p);
  return q;
}

void Free(void* p, size_t) {
  Reserve* r = Reserves().Find();
  if (r != nullptr && r->Holds(p))
    GiveBack(*r, p);
  else
    std::free(p);
}

}  // namespace

void UseTekuGmpMemory(void (*exhausted)()) {
  ExhaustedHandler().store(exhausted);
  // Whatever MPFR pooled under the functions in force so far goes first,
  // as MPFR asks before they change. (Ours free malloc's memory too.)
  mpfr_mp_memory_cleanup();
  mp_set_memory_functions(Allocate, Reallocate, Free);
}

bool TekuGmpMemoryInUse() {
  void* (*allocate)(size_t) = nullptr;
  mp_get_memory_functions(&allocate, nullptr, nullptr);
  return allocate == &Allocate;
}

void BeginMpfr() {
  if (!TekuGmpMemoryInUse()) {
    // The host's functions: a block of the bound, had and given back.
    void* probe = std::malloc(kMpfrComputationBytes);
    if (probe == nullptr) throw std::bad_alloc();
    std::free(probe);
    return;
  }
  Reserve& r = Reserves().Get();
  if (r.block == nullptr) {
    r.block = static_cast<unsigned char*>(std::malloc(kMpfrReserveBytes));
    if (r.block == nullptr) throw std::bad_alloc();
    Format(r);
  }
  if (r.pieces != 0) {
    // Pieces an earlier computation left in MPFR's caches come back first.
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    if (r.pieces != 0) throw std::bad_alloc();
  }
  r.ran_out = false;
}

void EndMpfr() {
  Reserve* r = Reserves().Find();
  if (r == nullptr || !r->ran_out) return;
  r->ran_out = false;
  mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
  throw std::bad_alloc();
}

namespace testing_only {
size_t FailMpfrAllocations(size_t n) {
  Reserve& r = Reserves().Get();
  size_t left = r.fail_next;
  r.fail_next = n;
  return left;
}
size_t ReservePeak() {
  Reserve* r = Reserves().Find();
  return r != nullptr ? r->peak : 0;
}
}  // namespace testing_only

}  // namespace teku
