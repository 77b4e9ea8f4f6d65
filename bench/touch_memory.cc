// teku_touch_memory MB: takes MB megabytes of memory in huge pages where the
// kernel has them, writes to every page and gives it all back.
//
// compare.sh runs it before every timed run. This guest reports the memory
// it frees to its host, and the first program to take such memory again
// waits while the host maps it back: some 20-30 ms for teku's 10 MB stack,
// more for dc's 200 MB, in whichever run happens to come first after a
// pause. Run after this, every program finds memory the host holds, as it
// would on a machine of its own.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: teku_touch_memory MB\n");
    return 2;
  }
  const size_t huge = size_t{2} << 20;
  const size_t n = static_cast<size_t>(std::strtoul(argv[1], nullptr, 10)) << 20;
  void* p = mmap(nullptr, n + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("teku_touch_memory: mmap");
    return 1;
  }
  char* q = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1));
  madvise(q, n, MADV_HUGEPAGE);
  for (size_t i = 0; i < n; i += 4096) q[i] = 1;
  munmap(p, n + huge);
  return 0;
}
