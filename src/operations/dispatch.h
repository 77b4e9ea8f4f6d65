// Execute: the one dispatcher from an OpCode to its operation.
#ifndef TEKU_OPERATIONS_DISPATCH_H_
#define TEKU_OPERATIONS_DISPATCH_H_

#include "values/run_state.h"

namespace teku {

// Performs the operation of OpCode op (1 ... 83). `line` holds the text after
// the word; only 表示 looks at it.
void Execute(RunState& run, LineBuffer& line, int op);

}  // namespace teku

#endif  // TEKU_OPERATIONS_DISPATCH_H_
