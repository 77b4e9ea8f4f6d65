// The hyperbolic words and their inverses.
#ifndef TEKU_OPERATIONS_HYPERBOLIC_H_
#define TEKU_OPERATIONS_HYPERBOLIC_H_

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// The hyperbolic tangent through one exponential of a value that is not
// positive; the result lies in [-1, 1].
Extended HyperbolicTangent(Extended v);

void HyperbolicSine(RunState& run);         // 双曲線正弦
void HyperbolicCosine(RunState& run);       // 双曲線余弦
void HyperbolicTangentWord(RunState& run);  // 双曲線正接
void HyperbolicCotangent(RunState& run);    // 双曲線余接
void HyperbolicSecant(RunState& run);       // 双曲線正割
void HyperbolicCosecant(RunState& run);     // 双曲線余割
void InverseHyperbolicSine(RunState& run);       // 逆双曲線正弦
void InverseHyperbolicCosine(RunState& run);     // 逆双曲線余弦
void InverseHyperbolicTangent(RunState& run);    // 逆双曲線正接
void InverseHyperbolicSecant(RunState& run);     // 逆双曲線正割
void InverseHyperbolicCosecant(RunState& run);   // 逆双曲線余割
void InverseHyperbolicCotangent(RunState& run);  // 逆双曲線余接

}  // namespace teku

#endif  // TEKU_OPERATIONS_HYPERBOLIC_H_
