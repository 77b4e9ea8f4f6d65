#include "api/convert.h"

#include <new>

#include "values/format.h"

namespace teku {

Encoding Internal(TextEncoding e) {
  return e == TextEncoding::kShiftJis ? Encoding::kShiftJis : Encoding::kUtf8;
}

TextEncoding Public(Encoding e) {
  return e == Encoding::kShiftJis ? TextEncoding::kShiftJis : TextEncoding::kUtf8;
}

Report Public(StopCause c) {
  switch (c) {
    case StopCause::kNone: return Report::kNone;
    case StopCause::kEmptyStack: return Report::kEmptyStack;
    case StopCause::kMalformedNumber: return Report::kMalformedNumber;
    case StopCause::kOutOfRange: return Report::kOutOfRange;
    case StopCause::kOutOfMemory: return Report::kOutOfMemory;
    case StopCause::kShowAll: return Report::kShowAll;
    case StopCause::kLimit: return Report::kLimit;
  }
  return Report::kNone;
}

Value ToValue(Extended v) {
  ExtendedBits b = ToBits(v);
  return Value::FromBits(b.sign_exponent, b.significand);
}

Extended FromValue(const Value& v) { return FromBits(v.sign_exponent(), v.significand); }

double Value::ToDouble() const noexcept { return static_cast<double>(FromValue(*this)); }

std::string Value::Text() const noexcept {
  try {
    return FormatValue(FromValue(*this));
  } catch (...) {
    return std::string();
  }
}

}  // namespace teku
