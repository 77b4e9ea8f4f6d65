// Placeholder until the family is written.
#include "operations/hyperbolic.h"

namespace teku {
Extended HyperbolicTangent(Extended) { return 0; }
void HyperbolicSine(RunState&) {  }
void HyperbolicCosine(RunState&) {  }
void HyperbolicTangentWord(RunState&) {  }
void HyperbolicCotangent(RunState&) {  }
void HyperbolicSecant(RunState&) {  }
void HyperbolicCosecant(RunState&) {  }
void InverseHyperbolicSine(RunState&) {  }
void InverseHyperbolicCosine(RunState&) {  }
void InverseHyperbolicTangent(RunState&) {  }
void InverseHyperbolicSecant(RunState&) {  }
void InverseHyperbolicCosecant(RunState&) {  }
void InverseHyperbolicCotangent(RunState&) {  }
}  // namespace teku
