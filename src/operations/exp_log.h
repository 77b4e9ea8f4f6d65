// Exponentials, logarithms, square roots, roots and powers.
#ifndef TEKU_OPERATIONS_EXP_LOG_H_
#define TEKU_OPERATIONS_EXP_LOG_H_

#include "values/run_state.h"

namespace teku {

void Exponential(RunState& run);   // 指数
void SquareRoot(RunState& run);    // 平方根
void Root(RunState& run);          // 乗根
void Power(RunState& run);         // 乗
void NaturalLog(RunState& run);    // 自然対数
void CommonLog(RunState& run);     // 常用対数
void Logarithm(RunState& run);     // 対数

}  // namespace teku

#endif  // TEKU_OPERATIONS_EXP_LOG_H_
