// Placeholder until the family is written.
#include "operations/trig.h"

namespace teku {
Extended HalfPi() { return 0; }
Extended Sign(Extended) { return 0; }
bool TangentGuard(RunState&, Extended) { return false; }
bool CotangentGuard(RunState&, Extended) { return false; }
void Sine(RunState&) {  }
void Cosine(RunState&) {  }
void Tangent(RunState&) {  }
void Secant(RunState&) {  }
void Cosecant(RunState&) {  }
void Cotangent(RunState&) {  }
void Arcsine(RunState&) {  }
void Arccosine(RunState&) {  }
void Arctangent(RunState&) {  }
void Arcsecant(RunState&) {  }
void Arccosecant(RunState&) {  }
void Arccotangent(RunState&) {  }
}  // namespace teku
