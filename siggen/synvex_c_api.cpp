// The C interface of the library: objects, invoke by name or dispatch id, text results.
// Nothing throws across it.

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/live_handles.h"
#include "siggen/include/synvex01_vorn.h"
#include "siggen/synvex_dispatch.h"

// Clients see only a pointer to this type, so the C++ class inside can change without touching the
// C interface.
struct Synvex01Object {
  Synvex_01_vorn object;
};

namespace {

using vorn::SynvexMethod;

// The objects handed out; a handle that is not among them is refused.
vorn::LiveHandles<Synvex01Object>& LiveObjects() {
  // Never ended: a client thread may still call while the process ends, after the exit
  // handlers would have taken down a table that ends with the library.
  static auto* live = new vorn::LiveHandles<Synvex01Object>;
  return *live;
}

// Both invoke entry points end here. The return value is the length of the full text, or a status
// code. An unknown method arrives as null and is left to InvokeSynvex, so a bad handle or argument
// type is reported before it.
int Invoke(Synvex01Object* handle, const SynvexMethod* method, const Synvex01Arg* args,
           int argCount, char* result, int resultSize) {
  if (handle == nullptr || argCount < 0 || (argCount > 0 && args == nullptr))
    return SYNVEX01_E_NULL;
  try {
    // Holding this share keeps the object alive until the call ends, even if another thread
    // releases the handle meanwhile.
    const std::shared_ptr<Synvex01Object> object = LiveObjects().Find(handle);
    if (!object) return SYNVEX01_E_NULL;
    std::vector<Synvex01Variant> values;
    values.reserve(static_cast<size_t>(argCount));
    for (int i = 0; i < argCount; ++i) {
      switch (args[i].type) {
        case SYNVEX01_ARG_EMPTY: values.emplace_back(); break;
        case SYNVEX01_ARG_NUMBER: values.emplace_back(args[i].number); break;
        case SYNVEX01_ARG_TEXT: values.emplace_back(args[i].text); break;
        default: return SYNVEX01_E_TYPE_MISMATCH;
      }
    }
    const vorn::SynvexOutcome out = vorn::InvokeSynvex(object->object, method, values);
    if (out.status != 0) return out.status;
    // A short buffer gets a cut but terminated text: "Locked" with resultSize 4 stores "Loc" and
    // still returns 6, so a return value of resultSize or more tells the caller that text is
    // missing. Without a buffer the method runs all the same and only the length comes back.
    if (result != nullptr && resultSize > 0) {
      const size_t n = std::min(out.text.size(), static_cast<size_t>(resultSize - 1));
      std::memcpy(result, out.text.data(), n);
      result[n] = '\0';
    }
    // A longer text would not fit an int, and its length could come out negative and be read as an
    // error.
    return out.text.size() > 0x7FFFFFFF ? SYNVEX01_E_INTERNAL : static_cast<int>(out.text.size());
  } catch (...) {
    return SYNVEX01_E_INTERNAL;
  }
}

}  // namespace

extern "C" {

SYNVEX01_API Synvex01Object* Synvex01_Create(void) {
  try {
    return static_cast<Synvex01Object*>(LiveObjects().Add(std::make_shared<Synvex01Object>()));
  } catch (...) {
    return nullptr;
  }
}

SYNVEX01_API void Synvex01_Release(Synvex01Object* object) {
  try {
    // Drops only the table's share; a call still running on the object holds its own. The catch
    // keeps exceptions from crossing into C code.
    LiveObjects().Remove(object);
  } catch (...) {
  }
}

SYNVEX01_API long Synvex01_GetDispId(const char* name) {
  // Valid ids start at SYNVEX01_DISPID_BASE, so -1 cannot be mistaken for one.
  if (name == nullptr) return -1;
  const SynvexMethod* m = vorn::FindSynvexMethod(name);
  return m ? vorn::SynvexDispId(*m) : -1;
}

SYNVEX01_API int Synvex01_Invoke(Synvex01Object* object, const char* method,
                                 const Synvex01Arg* args, int argCount, char* result,
                                 int resultSize) {
  if (method == nullptr) return SYNVEX01_E_NULL;
  return Invoke(object, vorn::FindSynvexMethod(method), args, argCount, result, resultSize);
}

SYNVEX01_API int Synvex01_InvokeDispId(Synvex01Object* object, long dispId,
                                       const Synvex01Arg* args, int argCount, char* result,
                                       int resultSize) {
  return Invoke(object, vorn::SynvexMethodByDispId(dispId), args, argCount, result, resultSize);
}

SYNVEX01_API const char* Synvex01_StatusText(int status) {
  switch (status) {
    case SYNVEX01_E_NULL: return "Invalid pointer";
    case SYNVEX01_E_UNKNOWN_METHOD: return "Unknown name";
    case SYNVEX01_E_ARG_COUNT: return "Invalid number of parameters";
    case SYNVEX01_E_TYPE_MISMATCH: return "Type mismatch";
    case SYNVEX01_E_OVERFLOW: return "Overflow";
    case SYNVEX01_E_INTERNAL: return "Unexpected failure";
    // Zero and positive values are text lengths from a successful invoke, hence "OK".
    default: return status >= 0 ? "OK" : "Unknown status";
  }
}

}  // extern "C"
