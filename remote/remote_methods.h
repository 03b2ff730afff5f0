#pragma once
// The 53 methods of the remote-control class as clients see them: position, name,
// parameter and result kinds, dispatch identifier 0x60030000 + position, and the call
// of a method on the calling thread's session with variant arguments.
//
// Arguments are converted as the method's parameters say: a text parameter takes the
// text of any value, a 16-bit parameter the value rounded to a whole number, a variant
// parameter the value as it is; by-reference parameters are written back. A value that
// cannot be converted fails the call with a status, as the automation binding does, and
// the method is not run. Nothing throws out of a call.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

enum class ParamKind { Text, Int16, Variant, VariantRef, DoubleRef };
enum class ResultKind { Text, Int16, Variant, None };

struct MethodInfo {
  int position = 0;
  std::string_view name;
  std::vector<ParamKind> params;
  ResultKind result = ResultKind::Text;
};

inline constexpr int kMethodCount = 53;
inline constexpr int32_t kDispatchBase = 0x60030000;

inline constexpr const char* kNotImplemented = "Error. Not implemented";
inline constexpr const char* kNoUserInterface = "Error. No user interface";

const std::array<MethodInfo, kMethodCount>& MethodTable();
// By name, in any letter case; null when there is none.
const MethodInfo* FindMethod(std::string_view name);
// By dispatch identifier; null when there is none.
const MethodInfo* FindMethod(int32_t dispatchId);

// Runs the method on the session. args must hold one value per parameter; by-reference
// ones are updated. result is set to the method's result (empty for a method without
// one). The status is VORN_CALL_OK when the method ran.
VornCallStatus Invoke(Session& session, const MethodInfo& method, std::vector<VornVariant>& args,
                      VornVariant& result);

// Whether a user interface can be shown (a Qt application exists); set by the builds.
void SetUserInterfaceProbe(bool (*probe)());
bool UserInterfaceAvailable();

}  // namespace vorn::remote
