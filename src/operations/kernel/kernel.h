// teku's own correctly rounded functions: each returns the exact value
// rounded once to the nearest Extended (64-bit significand, the 80-bit
// exponent range, subnormal results, ties to even), infinite beyond the
// range and a NaN where the value does not exist, as MPFR at 64 bits in
// Extended's exponent range gives it.
//
// They allocate nothing and keep no state: integers of a fixed size on the
// stack (kernel/wide.h) and constant tables. The results are the same bits
// on every backend of Extended: the work is in integers, and the few
// estimates made in Extended's own arithmetic (a first quotient or square
// root for Newton's iteration, the size of an exponent) are rounded
// operations, which every backend gives alike.
//
// Stack: the exponential, logarithm, power, hyperbolic and binomial
// functions take at most 6 KiB on either backend when built with -O2 (the
// deepest path of GCC's -fcallgraph-info=su; the largest values are
// products of two 10-word numbers, 160 bytes).
//
// Each function runs in phases (see its .cc): a fast one that usually
// proves its rounding, an accurate one in wider integers with its own
// rounding test, and a last one wide enough for every argument.
#ifndef TEKU_OPERATIONS_KERNEL_KERNEL_H_
#define TEKU_OPERATIONS_KERNEL_KERNEL_H_

#include "values/extended.h"

namespace teku {

// Exponential and logarithms (kernel/exp_log.cc).
Extended KernelExp(Extended x);    // e^x
Extended KernelLn(Extended x);     // ln x; -inf at +-0, NaN below 0
Extended KernelLog10(Extended x);  // log10 x; exact at powers of ten

// x^y with every special case of mpfr_pow (IEEE 754 pow): x^+-0 = 1 and
// 1^y = 1 even for NaNs, signed zeros and infinities, negative x with a
// whole y (kernel/pow.cc).
Extended KernelPow(Extended x, Extended y);
// x^(1/y), the reciprocal taken exactly: NaN for x <= 0 or y = 0
// (kernel/pow.cc).
Extended KernelRoot(Extended x, Extended y);
// ln x / ln y, one rounding: NaN for x <= 0, y <= 0 or y = 1
// (kernel/pow.cc).
Extended KernelLogBase(Extended x, Extended y);

// Hyperbolic functions and their inverses (kernel/hyperbolic.cc). The
// inverse secant, cosecant and cotangent are acosh, asinh and atanh of
// 1/y, the reciprocal taken exactly.
Extended KernelSinh(Extended x);
Extended KernelCosh(Extended x);
Extended KernelTanh(Extended x);
Extended KernelCoth(Extended x);
Extended KernelSech(Extended x);
Extended KernelCsch(Extended x);
Extended KernelAsinh(Extended x);
Extended KernelAcosh(Extended x);
Extended KernelAtanh(Extended x);
Extended KernelAsech(Extended x);
Extended KernelAcsch(Extended x);
Extended KernelAcoth(Extended x);

// Trigonometric functions (kernel/trig.cc), of every finite argument (the
// reduction reads 2/pi as far as the largest Extended needs); NaN for
// infinities. csc and cot of +-0 are the signed infinity.
Extended KernelSin(Extended x);
Extended KernelCos(Extended x);
Extended KernelTan(Extended x);
Extended KernelSec(Extended x);
Extended KernelCsc(Extended x);
Extended KernelCot(Extended x);

// Their inverses (kernel/atan.cc): atan, and asin and acos on [-1, 1]
// (NaN outside). teku's arcsecant is acos(1/y) for y >= 1 and -acos(1/y)
// for y <= -1; its arccosecant asin(1/y) for y >= 1 and asin(1/|y|) - pi
// for y <= -1; both NaN for -1 < y < 1. The reciprocals are taken exactly.
Extended KernelAtan(Extended x);
Extended KernelAsin(Extended x);
Extended KernelAcos(Extended x);
Extended KernelArcsec(Extended x);
Extended KernelArccsc(Extended x);

// C(n, r) = n! / (r! (n - r)!) for whole n >= r >= 1, rounded once
// (kernel/binomial.cc).
Extended KernelBinomial(Extended n, Extended r);

}  // namespace teku

#endif  // TEKU_OPERATIONS_KERNEL_KERNEL_H_
