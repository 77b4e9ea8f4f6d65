// The trigonometric words and their inverses; angles in radians.
#ifndef TEKU_OPERATIONS_TRIG_H_
#define TEKU_OPERATIONS_TRIG_H_

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// Exactly half of the π constant.
Extended HalfPi();
// 1, -1 or 0 (also for a zero with its sign bit set).
Extended Sign(Extended v);
// False, after the out-of-range report, for arguments that are odd multiples
// of π/2 in Extended arithmetic.
bool TangentGuard(RunState& run, Extended y);
// The same for whole multiples of π.
bool CotangentGuard(RunState& run, Extended y);

void Sine(RunState& run);          // 正弦
void Cosine(RunState& run);        // 余弦
void Tangent(RunState& run);       // 正接
void Secant(RunState& run);        // 正割
void Cosecant(RunState& run);      // 余割
void Cotangent(RunState& run);     // 余接
void Arcsine(RunState& run);       // 逆正弦
void Arccosine(RunState& run);     // 逆余弦
void Arctangent(RunState& run);    // 逆正接
void Arcsecant(RunState& run);     // 逆正割
void Arccosecant(RunState& run);   // 逆余割
void Arccotangent(RunState& run);  // 逆余接

}  // namespace teku

#endif  // TEKU_OPERATIONS_TRIG_H_
