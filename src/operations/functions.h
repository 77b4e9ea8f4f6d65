// Which implementation of the elementary functions, the exact values, the
// exact sum and the long decimal conversion this build has.
//
//   TEKU_FUNCTIONS_MPFR 0  teku's own kernel (operations/kernel/), the
//                          default (-DTEKU_FUNCTIONS=kernel);
//   TEKU_FUNCTIONS_MPFR 1  MPFR at run time, behind the x87 fast path
//                          (-DTEKU_FUNCTIONS=mpfr): the path the kernel is
//                          held to, whole program against whole program.
//
// TEKU_KERNEL_COMPLETE says whether the kernel computes every one of them;
// until it does, a kernel build still asks MPFR for the rest
// (operations/elementary.cc says which). CMake reads it from here.
// TEKU_RUNTIME_MPFR is then whether anything in the build calls MPFR, and
// with it whether the memory machinery MPFR needs is there at all
// (operations/mpfr_memory.h, operations/exponent_range.h).
#ifndef TEKU_OPERATIONS_FUNCTIONS_H_
#define TEKU_OPERATIONS_FUNCTIONS_H_

#include "teku_config.h"

#define TEKU_KERNEL_COMPLETE 1

#define TEKU_RUNTIME_MPFR (TEKU_FUNCTIONS_MPFR || !TEKU_KERNEL_COMPLETE)

#endif  // TEKU_OPERATIONS_FUNCTIONS_H_
