// Cleanup of per-thread records when their thread ends, registered without
// allocating.
#ifndef TEKU_TEXT_THREAD_EXIT_H_
#define TEKU_TEXT_THREAD_EXIT_H_

#include <pthread.h>

namespace teku {

// A thread_local object with a destructor is registered with the C library
// when it is first used, and glibc ends the process ("failed to register TLS
// destructor") when that registration finds no memory. So the per-thread
// records (converters, MPFR scratch values, the MPFR reserve) are plain
// data, and the cleanup of each kind is a thread-specific key's destructor,
// which glibc keeps without allocating (for the first 32 keys of a process;
// past them, a record that cannot be registered is left to the process's
// end). The key is made once, as a function-local static; the thread's
// record is armed with Arm(). The main thread's records go with the
// process.
class ThreadExit {
 public:
  explicit ThreadExit(void (*cleanup)(void*)) : made_(pthread_key_create(&key_, cleanup) == 0) {}
  void Arm(void* record) const {
    if (made_) pthread_setspecific(key_, record);
  }

 private:
  pthread_key_t key_;
  bool made_;
};

}  // namespace teku

#endif  // TEKU_TEXT_THREAD_EXIT_H_
