// Placeholder until the family is written.
#include "operations/trig.h"

#include "values/extended.h"

namespace teku {
Extended HalfPi() { return FromBits(0x3FFF, 0xC90FDAA22168C235); }
Extended Sign(Extended v) {
  if (v > 0) return 1;
  if (v < 0) return -1;
  return 0;
}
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
