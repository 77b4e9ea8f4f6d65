#include "input/simd.h"

#if TEKU_SIMD_AVX2
#include <cpuid.h>
#endif

namespace teku::simd {

// Asked once, when a buffer is first checked: a CPUID costs a virtual machine
// dearly, and libgcc's own check would ask at every start-up.
bool HasAvx2() {
#if TEKU_SIMD_AVX2
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  // The system must save the YMM registers (XCR0 bits 1 and 2).
  unsigned lo, hi;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
#else
  return false;
#endif
}

}  // namespace teku::simd
