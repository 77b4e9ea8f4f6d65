// Per-thread records found through thread-specific keys: no thread_local
// storage, and a cleanup registered without allocating.
#ifndef TEKU_BASE_THREAD_EXIT_H_
#define TEKU_BASE_THREAD_EXIT_H_

#include <pthread.h>

#include <new>

namespace teku {

// Why not thread_local: a thread_local object with a destructor is
// registered with the C library on first use, and glibc ends the process
// ("failed to register TLS destructor") when that finds no memory; and when
// a library holding thread_local data is loaded with dlopen, glibc allocates
// each thread's block of it lazily, on the thread's first access, and ends
// the process ("cannot allocate memory for thread-local data: ABORT") when
// malloc fails there. Neither can be caught.
//
// So each kind of per-thread record is found through a thread-specific key,
// made once (a function-local static PerThread). The record of a thread is
// allocated with operator new on its first use, where a failure is an
// ordinary std::bad_alloc, and registered with pthread_setspecific, which
// needs no memory for the first 32 keys of a process and otherwise returns
// ENOMEM (also thrown as std::bad_alloc). When the thread ends, the key's
// destructor hands the record to `cleanup` and deletes it. The main
// thread's records go with the process. A key that cannot be made (the
// process has used up its keys) makes every use throw std::bad_alloc: the
// calculation is reported out of memory, the process goes on.
//
// T is value-initialised; `cleanup` may call Keep() to be called again
// after the other keys' destructors (for a record that another one's
// cleanup still uses).
template <typename T>
class PerThread {
 public:
  explicit PerThread(void (*cleanup)(T&) = nullptr) : cleanup_(cleanup) {
    made_ = pthread_key_create(&key_, &PerThread::End) == 0;
  }
  PerThread(const PerThread&) = delete;
  PerThread& operator=(const PerThread&) = delete;

  // This thread's record, made now if it has none. Throws std::bad_alloc.
  T& Get() const {
    if (T* r = Find()) [[likely]]
      return *r;
    return Make();
  }
  // This thread's record, or nullptr when it has none yet.
  T* Find() const {
    if (!made_) return nullptr;
    Entry* e = static_cast<Entry*>(pthread_getspecific(key_));
    return e != nullptr ? &e->record : nullptr;
  }

  // From within `cleanup`: keep the record registered, so that it is found
  // (and `cleanup` called again) after the other keys' destructors have
  // run. glibc does that for a few rounds; past them the record is left.
  void Keep(T& record) const { pthread_setspecific(key_, EntryOf(record)); }

 private:
  struct Entry {
    T record;
    const PerThread* owner;
  };
  T& Make() const {
    if (!made_) throw std::bad_alloc();
    Entry* e = new Entry{T(), this};
    if (pthread_setspecific(key_, e) != 0) {
      delete e;
      throw std::bad_alloc();
    }
    return e->record;
  }
  // The record is the entry's first member.
  static Entry* EntryOf(T& record) { return reinterpret_cast<Entry*>(&record); }
  static void End(void* value) {
    Entry* e = static_cast<Entry*>(value);
    if (e->owner->cleanup_ != nullptr) {
      e->owner->cleanup_(e->record);
      if (pthread_getspecific(e->owner->key_) == value) return;  // kept for another round
    }
    delete e;
  }

  void (*cleanup_)(T&);
  pthread_key_t key_;
  bool made_;
};

}  // namespace teku

#endif  // TEKU_BASE_THREAD_EXIT_H_
