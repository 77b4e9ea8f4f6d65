// Placeholder until the family is written.
#include "operations/exp_log.h"

namespace teku {
void Exponential(RunState&) {  }
void SquareRoot(RunState&) {  }
void Root(RunState&) {  }
void Power(RunState&) {  }
void NaturalLog(RunState&) {  }
void CommonLog(RunState&) {  }
void Logarithm(RunState&) {  }
}  // namespace teku
