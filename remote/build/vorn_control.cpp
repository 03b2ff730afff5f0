// One build of the remote-control library: the class VORN_CLASS and its C interface,
// forwarding every method to the library state of the thread that created the object. Compiled once per
// build with VORN_CLASS and VORN_CLASS_HEADER set; everything else of the library is
// hidden inside each shared object, so the builds never share state.

#include VORN_CLASS_HEADER

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "base/live_handles.h"
#include "base/per_thread_values.h"
#include "remote/remote_methods.h"
#include "remote/remote_session.h"

#define VORN_PASTE2(a, b) a##b
#define VORN_PASTE(a, b) VORN_PASTE2(a, b)
#define VORN_C(name) VORN_PASTE(VORN_CLASS, name)

namespace {

using vorn::remote::Apartment;
using vorn::remote::MethodTable;

// What one calling thread keeps of an object of the class: the status of its latest
// call, so that threads sharing an object never see each other's.
struct ThreadResults {
  VornCallStatus status = VORN_CALL_OK;
};

// An object of the class or of the C interface: the library state it works on and,
// per calling thread, its status (freed when that thread ends).
struct ObjectCore {
  std::shared_ptr<Apartment> apartment = vorn::remote::ThreadApartment();

  // The calling thread's results; only that thread reads or writes them.
  ThreadResults& Mine() { return results_->Mine(); }
  VornCallStatus LastStatus() const {
    const ThreadResults* mine = results_->FindMine();
    return mine ? mine->status : VORN_CALL_OK;
  }

private:
  std::shared_ptr<vorn::PerThreadValues<ThreadResults>> results_ =
      std::make_shared<vorn::PerThreadValues<ThreadResults>>();
};

// The texts a C call hands back (its result, its by-reference arguments) belong to the
// calling thread, not to the object: they stay valid until that thread's next call into
// this build, whichever thread releases the object meanwhile.
struct CallTexts {
  std::string result;
  std::vector<std::string> args;
  std::string prompt;  // the latest LastPrompt answer
};

thread_local bool t_textsEnded = false;  // trivial: readable to the thread's very end

struct ThreadTextsHolder {
  CallTexts texts;
  ~ThreadTextsHolder() { t_textsEnded = true; }
};

// The calling thread's texts. A call from one of the thread's last destructors, after
// the texts have ended, gets texts of its own that are kept to the end of the process.
CallTexts& ThreadTexts() {
  if (t_textsEnded) {
    thread_local CallTexts* late = nullptr;
    if (!late) late = new CallTexts;
    return *late;
  }
  thread_local ThreadTextsHolder holder;
  return holder.texts;
}

ObjectCore& Core(const std::shared_ptr<void>& core) { return *static_cast<ObjectCore*>(core.get()); }

// A method on an apartment's state; calls from several threads take turns.
VornCallStatus InvokeIn(Apartment& apartment, const vorn::remote::MethodInfo& method,
                        std::vector<VornVariant>& args, VornVariant& result) {
  std::lock_guard<std::recursive_mutex> hold(apartment.calls());
  return vorn::remote::Invoke(apartment.session(), method, args, result);
}

// A call of the C++ class; its status is kept for the calling thread.
VornCallStatus CallStatus(ObjectCore& core, int position, std::vector<VornVariant>& args, VornVariant& result) {
  VornCallStatus status = VORN_CALL_FAILED;
  try {
    status = InvokeIn(*core.apartment, MethodTable()[static_cast<size_t>(position)], args, result);
  } catch (const std::exception&) {
    status = VORN_CALL_FAILED;
  }
  try {
    core.Mine().status = status;
  } catch (...) {
  }
  return status;
}

VornVariant V(const std::string& s) { return VornVariant::Text(s); }
VornVariant V(int16_t x) { return VornVariant::Int16(x); }
VornVariant V(double x) { return VornVariant::Double(x); }
VornVariant V(const VornVariant& v) { return v; }

// What a call hands back through a parameter: by-reference variants and 64-bit floats
// take the value the method left; parameters by value keep theirs.
void WriteBack(VornVariant& to, const VornVariant& from) { to = from; }
void WriteBack(double& to, const VornVariant& from) { to = from.d; }
template <class T>
void WriteBack(const T&, const VornVariant&) {}

// A method of the class: its arguments as variants, the call, the by-reference
// arguments written back when it ran, and the result as the method's result type.
template <class Result, class... A>
Result Forward(ObjectCore& core, int position, A&... a) {
  std::vector<VornVariant> args = {V(a)...};
  VornVariant result;
  if (CallStatus(core, position, args, result) == VORN_CALL_OK) {
    [[maybe_unused]] size_t k = 0;
    (WriteBack(a, args[k++]), ...);
  }
  if constexpr (std::is_void_v<Result>) {
    return;
  } else if constexpr (std::is_same_v<Result, std::string>) {
    return result.text;
  } else if constexpr (std::is_same_v<Result, int16_t>) {
    return static_cast<int16_t>(result.i);
  } else {
    return result;
  }
}

}  // namespace

VORN_CLASS::VORN_CLASS() : core_(std::make_shared<ObjectCore>()) {}
VORN_CLASS::~VORN_CLASS() = default;

VornCallStatus VORN_CLASS::LastCallStatus() const {
  try {
    return Core(core_).LastStatus();
  } catch (...) {
    return VORN_CALL_FAILED;
  }
}

// The 53 methods, from the list in vorn_methods.h.
#define VORN_AND_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define VORN_DEFINE_METHOD(position, name, result, params, args) \
  result VORN_CLASS::name params { return Forward<result>(Core(core_), position VORN_AND_ARGS args); }
VORN_METHODS(VORN_DEFINE_METHOD)
#undef VORN_DEFINE_METHOD
#undef VORN_AND_ARGS

// ---------------------------------------------------------------------------------
// The C interface

namespace {

// The C objects handed out; a handle that is not among them is refused.
vorn::LiveHandles<ObjectCore>& LiveObjects() {
  // Never ended: an object the client did not release keeps its library state, which is
  // not to be taken down while the process ends.
  static auto* live = new vorn::LiveHandles<ObjectCore>;
  return *live;
}

// A C value as the variant it declares; a value outside its declared type (a 16-bit
// integer or Boolean beyond 16 bits, a finite 32-bit float beyond the float range) is an
// overflow, an unknown type code a type mismatch.
VornCallStatus FromC(const VornCVariant& c, VornVariant& v) {
  const bool fits16 = c.i >= INT16_MIN && c.i <= INT16_MAX;
  switch (c.type) {
    case VORN_VT_EMPTY: v = VornVariant(); return VORN_CALL_OK;
    case VORN_VT_I2:
      if (!fits16) return VORN_CALL_OVERFLOW;
      v = VornVariant::Int16(static_cast<int16_t>(c.i));
      return VORN_CALL_OK;
    case VORN_VT_I4: v = VornVariant::Int32(c.i); return VORN_CALL_OK;
    case VORN_VT_R4:
      if (std::isfinite(c.d) && std::fabs(c.d) > std::numeric_limits<float>::max()) return VORN_CALL_OVERFLOW;
      v = VornVariant::Single(static_cast<float>(c.d));
      return VORN_CALL_OK;
    case VORN_VT_R8: v = VornVariant::Double(c.d); return VORN_CALL_OK;
    case VORN_VT_BSTR: v = VornVariant::Text(c.text ? c.text : ""); return VORN_CALL_OK;
    case VORN_VT_BOOL:
      if (!fits16) return VORN_CALL_OVERFLOW;
      v = VornVariant::Bool(c.i != 0);
      return VORN_CALL_OK;
    default: return VORN_CALL_TYPE_MISMATCH;
  }
}

void ToC(const VornVariant& v, std::string& storage, VornCVariant& c) {
  c.type = v.type;
  c.i = v.i;
  c.d = v.d;
  storage = v.text;
  c.text = v.type == VORN_VT_BSTR ? storage.c_str() : nullptr;
}

int32_t InvokeC(void* object, const vorn::remote::MethodInfo* method, VornCVariant* args,
                int32_t count, VornCVariant* result) {
  if (!object || !result || count < 0 || (count > 0 && !args)) return VORN_CALL_BAD_HANDLE;
  try {
    const std::shared_ptr<ObjectCore> obj = LiveObjects().Find(object);
    if (!obj) return VORN_CALL_BAD_HANDLE;
    if (!method) return VORN_CALL_UNKNOWN_METHOD;
    std::vector<VornVariant> in(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
      if (const VornCallStatus st = FromC(args[k], in[static_cast<size_t>(k)]); st != VORN_CALL_OK) return st;
    VornVariant out;
    const VornCallStatus st = InvokeIn(*obj->apartment, *method, in, out);
    if (st != VORN_CALL_OK) return st;
    CallTexts& mine = ThreadTexts();
    mine.args.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      const auto kind = method->params[static_cast<size_t>(k)];
      if (kind == vorn::remote::ParamKind::VariantRef || kind == vorn::remote::ParamKind::DoubleRef)
        ToC(in[static_cast<size_t>(k)], mine.args[static_cast<size_t>(k)], args[k]);
    }
    ToC(out, mine.result, *result);
    return VORN_CALL_OK;
  } catch (...) {
    return VORN_CALL_FAILED;
  }
}

}  // namespace

extern "C" {

void* VORN_C(_Create)(void) {
  try {
    return LiveObjects().Add(std::make_shared<ObjectCore>());
  } catch (...) {
    return nullptr;
  }
}

void VORN_C(_Release)(void* object) {
  try {
    LiveObjects().Remove(object);
  } catch (...) {
  }
}

int32_t VORN_C(_Invoke)(void* object, const char* method, VornCVariant* args, int32_t count,
                        VornCVariant* result) {
  return InvokeC(object, method ? vorn::remote::FindMethod(std::string_view(method)) : nullptr, args,
                 count, result);
}

int32_t VORN_C(_InvokeId)(void* object, int32_t dispatchId, VornCVariant* args, int32_t count,
                          VornCVariant* result) {
  return InvokeC(object, vorn::remote::FindMethod(dispatchId), args, count, result);
}

int32_t VORN_C(_DispatchId)(const char* method) {
  const vorn::remote::MethodInfo* m = method ? vorn::remote::FindMethod(std::string_view(method)) : nullptr;
  return m ? vorn::remote::kDispatchBase + m->position : -1;
}

void VORN_C(_SetPromptCallback)(VornPromptCallback callback, void* user) {
  try {
    const std::shared_ptr<Apartment> apartment = vorn::remote::ThreadApartment();
    std::lock_guard<std::recursive_mutex> hold(apartment->calls());
    auto& prompter = apartment->session().prompter();
    if (!callback) {
      prompter.callback = nullptr;
      return;
    }
    prompter.callback = [callback, user](const std::string& text, const std::string& title, int buttons) {
      return static_cast<int>(callback(user, text.c_str(), title.c_str(), buttons));
    };
  } catch (...) {
  }
}

const char* VORN_C(_LastPrompt)(void) {
  try {
    std::string& prompt = ThreadTexts().prompt;
    try {
      const std::shared_ptr<Apartment> apartment = vorn::remote::ThreadApartment();
      std::lock_guard<std::recursive_mutex> hold(apartment->calls());
      const auto& log = apartment->session().prompter().log;
      prompt = log.empty() ? std::string() : log.back();
    } catch (...) {
      prompt.clear();
    }
    return prompt.c_str();
  } catch (...) {
    return "";
  }
}

#ifdef VORN_TEST_DRIVER_DOOR
// The test builds only: new library states use this USB driver and clock (the library's
// FtDriver and Clock interfaces); null restores the real ones.
__attribute__((visibility("default"))) void VORN_C(_UseDriverForTests)(void* driver, void* clock);
void VORN_C(_UseDriverForTests)(void* driver, void* clock) {
  try {
    vorn::remote::UseDriverForNewSessions(static_cast<vorn::FtDriver*>(driver),
                                          static_cast<vorn::Clock*>(clock));
  } catch (...) {
  }
}
#endif

}  // extern "C"
