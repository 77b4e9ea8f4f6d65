// Between the public types of include/teku/teku.h and teku's own.
#ifndef TEKU_API_CONVERT_H_
#define TEKU_API_CONVERT_H_

#include "teku/teku.h"
#include "text/encoding.h"
#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

Encoding Internal(TextEncoding e);
TextEncoding Public(Encoding e);
Report Public(StopCause c);

Value ToValue(Extended v);
Extended FromValue(const Value& v);

}  // namespace teku

#endif  // TEKU_API_CONVERT_H_
