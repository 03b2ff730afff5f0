#pragma once
// What the methods' bodies share: the failed call (a value a method had to convert and
// could not, reported to the client as the automation conversion error), upper-casing,
// and the conversions of variant arguments that fail the call.

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"
#include "remote/remote_values.h"

namespace vorn::remote {

// Thrown by a method body; Invoke answers the status and no result.
struct CallFailure {
  VornCallStatus status = VORN_CALL_FAILED;
};

inline VornCallStatus ConversionStatus(ConvError e) {
  return e == ConvError::Overflow ? VORN_CALL_OVERFLOW : VORN_CALL_TYPE_MISMATCH;
}

// The converted value, or the call fails with the conversion's status.
template <class T>
T Must(const Converted<T>& c) {
  if (!c.ok()) throw CallFailure{ConversionStatus(c.error)};
  return c.value;
}

std::string Upper(std::string text);

// Whether the analyser failed to answer the last setting sent to it.
inline bool NoAnswer(Session& s) { return s.state().run.NoResponse; }

inline constexpr const char* kNoResponse = "No Response";

}  // namespace vorn::remote
