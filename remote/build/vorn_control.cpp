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
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/live_handles.h"
#include "remote/remote_methods.h"
#include "remote/remote_session.h"

#define VORN_PASTE2(a, b) a##b
#define VORN_PASTE(a, b) VORN_PASTE2(a, b)
#define VORN_C(name) VORN_PASTE(VORN_CLASS, name)

namespace {

using vorn::remote::Apartment;
using vorn::remote::MethodTable;

// What one calling thread keeps of an object: the status of its latest call and the
// texts handed back to it, so that threads sharing an object never see each other's.
struct ThreadResults {
  VornCallStatus status = VORN_CALL_OK;
  std::string resultText;
  std::vector<std::string> argTexts;
};

// An object of the class or of the C interface: the library state it works on and,
// per calling thread, its results.
struct ObjectCore {
  std::shared_ptr<Apartment> apartment = vorn::remote::ThreadApartment();

  // The calling thread's results; only that thread reads or writes them.
  ThreadResults& Mine() {
    std::lock_guard<std::mutex> hold(mutex_);
    return perThread_[std::this_thread::get_id()];
  }
  VornCallStatus LastStatus() const {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = perThread_.find(std::this_thread::get_id());
    return it == perThread_.end() ? VORN_CALL_OK : it->second.status;
  }

private:
  mutable std::mutex mutex_;
  // Elements keep their place when others are added.
  std::unordered_map<std::thread::id, ThreadResults> perThread_;
};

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

VornVariant Call(ObjectCore& core, int position, std::vector<VornVariant> args) {
  VornVariant result;
  CallStatus(core, position, args, result);
  return result;
}

VornVariant V(const std::string& s) { return VornVariant::Text(s); }
VornVariant V(int16_t x) { return VornVariant::Int16(x); }
VornVariant V(const VornVariant& v) { return v; }

template <class... A>
std::string Text(ObjectCore& core, int position, const A&... a) {
  return Call(core, position, {V(a)...}).text;
}
template <class... A>
int16_t Int(ObjectCore& core, int position, const A&... a) {
  return static_cast<int16_t>(Call(core, position, {V(a)...}).i);
}
template <class... A>
void None(ObjectCore& core, int position, const A&... a) {
  Call(core, position, {V(a)...});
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

std::string VORN_CLASS::DLLVer() { return Text(Core(core_), 0); }
int16_t VORN_CLASS::FND() { return Int(Core(core_), 1); }
std::string VORN_CLASS::ReOpenUSB() { return Text(Core(core_), 2); }
int16_t VORN_CLASS::FNDSN(const std::string& SN) { return Int(Core(core_), 3, SN); }
std::string VORN_CLASS::CloseVNA() { return Text(Core(core_), 4); }
std::string VORN_CLASS::InsDiag() { return Text(Core(core_), 5); }
std::string VORN_CLASS::ResetErr() { return Text(Core(core_), 6); }
std::string VORN_CLASS::InitVar() { return Text(Core(core_), 7); }
std::string VORN_CLASS::SelectKit(const std::string& filename, int16_t port) {
  return Text(Core(core_), 8, filename, port);
}
void VORN_CLASS::SelectSigGen() { None(Core(core_), 9); }
std::string VORN_CLASS::InitialisePhaseMeter(const VornVariant& Fq, const VornVariant& B) {
  return Text(Core(core_), 10, Fq, B);
}
std::string VORN_CLASS::MeasurePhase(const std::string& Mode, const std::string& PhRef) {
  return Text(Core(core_), 11, Mode, PhRef);
}
std::string VORN_CLASS::SetSigGen(const VornVariant& Mode, const VornVariant& P1,
                                  const VornVariant& P2, const std::string& Prt) {
  return Text(Core(core_), 12, Mode, P1, P2, Prt);
}
std::string VORN_CLASS::SetKit(const std::string& name, const std::string& Ksex,
                               const VornVariant& Koff, const VornVariant& Koff2,
                               const VornVariant& CF0, const VornVariant& CF1,
                               const VornVariant& CF2, const VornVariant& CF3,
                               const VornVariant& ShortL, const VornVariant& OffLoss1,
                               const VornVariant& OffLoss2, int16_t port, const std::string& MData,
                               const std::string& filename, const std::string& TData,
                               const std::string& FileName2) {
  return Text(Core(core_), 13, name, Ksex, Koff, Koff2, CF0, CF1, CF2, CF3, ShortL, OffLoss1, OffLoss2,
              port, MData, filename, TData, FileName2);
}
std::string VORN_CLASS::SelectCal(const std::string& filename) { return Text(Core(core_), 14, filename); }
std::string VORN_CLASS::SelectSOT() { return Text(Core(core_), 15); }
std::string VORN_CLASS::SOT_CopySweep(int16_t Swp, const std::string& Trc) {
  return Text(Core(core_), 16, Swp, Trc);
}
std::string VORN_CLASS::SOTMeasure(const VornVariant& j, const std::string& Trg,
                                   const std::string& Para, const VornVariant& Tout) {
  return Text(Core(core_), 17, j, Trg, Para, Tout);
}
std::string VORN_CLASS::SOT_SaveData(const std::string& Fl, const std::string& Par,
                                     const std::string& frm, const std::string& Md,
                                     const VornVariant& f) {
  return Text(Core(core_), 18, Fl, Par, frm, Md, f);
}
VornVariant VORN_CLASS::SetCWmode(const VornVariant& f, const VornVariant& i, const VornVariant& U,
                                  const VornVariant& T) {
  return Call(Core(core_), 19, {f, i, U, T});
}
std::string VORN_CLASS::SetFreqPlan(const VornVariant& Fstart, const VornVariant& Fstep,
                                    const VornVariant& i, const VornVariant& P,
                                    const VornVariant& ub) {
  return Text(Core(core_), 20, Fstart, Fstep, i, P, ub);
}
std::string VORN_CLASS::SetTrig(const std::string& Para, const VornVariant& T) {
  return Text(Core(core_), 21, Para, T);
}
std::string VORN_CLASS::SetECal(const std::string& Para1, const std::string& Para2) {
  return Text(Core(core_), 22, Para1, Para2);
}
std::string VORN_CLASS::PulseTrigOut() { return Text(Core(core_), 23); }
std::string VORN_CLASS::GetInfo(const std::string& Para) { return Text(Core(core_), 24, Para); }
std::string VORN_CLASS::SetEnhance(const VornVariant& Para, const VornVariant& k) {
  return Text(Core(core_), 25, Para, k);
}
std::string VORN_CLASS::GetData(const VornVariant& Para, const VornVariant& MeasType,
                                const VornVariant& Pnt) {
  return Text(Core(core_), 26, Para, MeasType, Pnt);
}
std::string VORN_CLASS::GetMem(const VornVariant& Para, const VornVariant& MeasType,
                               const VornVariant& Pnt) {
  return Text(Core(core_), 27, Para, MeasType, Pnt);
}
std::string VORN_CLASS::FndPt(const VornVariant& Freq, const VornVariant& Para,
                              const VornVariant& MeasType, const VornVariant& Func) {
  return Text(Core(core_), 28, Freq, Para, MeasType, Func);
}
std::string VORN_CLASS::AppMemMath(const VornVariant& Para, const VornVariant& Func) {
  return Text(Core(core_), 29, Para, Func);
}
std::string VORN_CLASS::SaveToMem(const VornVariant& Para) { return Text(Core(core_), 30, Para); }
std::string VORN_CLASS::Measure(const VornVariant& Para) { return Text(Core(core_), 31, Para); }
std::string VORN_CLASS::SaveCal(const VornVariant& filename) { return Text(Core(core_), 32, filename); }
std::string VORN_CLASS::LoadCal(const VornVariant& filename) { return Text(Core(core_), 33, filename); }
std::string VORN_CLASS::MeasCal(const std::string& caltype, const std::string& Standard) {
  return Text(Core(core_), 34, caltype, Standard);
}
std::string VORN_CLASS::AppCal(const std::string& caltype) { return Text(Core(core_), 35, caltype); }
void VORN_CLASS::SelectP1dB() { None(Core(core_), 36); }
void VORN_CLASS::SelectAMPM() { None(Core(core_), 37); }
void VORN_CLASS::SelectMixerFrm() { None(Core(core_), 38); }
void VORN_CLASS::SelectSaveMeas() { None(Core(core_), 39); }
std::string VORN_CLASS::SaveKit(const VornVariant& filename, int16_t port) {
  return Text(Core(core_), 40, filename, port);
}
std::string VORN_CLASS::SetRefLoss(const VornVariant& Para, const VornVariant& k) {
  return Text(Core(core_), 41, Para, k);
}
std::string VORN_CLASS::SetRef(const VornVariant& Para, const VornVariant& k) {
  return Text(Core(core_), 42, Para, k);
}
std::string VORN_CLASS::DoP1dBCal(const VornVariant& Loss1, const VornVariant& Loss2,
                                  const VornVariant& Ftest) {
  return Text(Core(core_), 43, Loss1, Loss2, Ftest);
}
std::string VORN_CLASS::DoP1dBMeas() { return Text(Core(core_), 44); }
std::string VORN_CLASS::DoAMPMCal(const VornVariant& Loss1, const VornVariant& Loss2,
                                  const VornVariant& Ftest) {
  return Text(Core(core_), 45, Loss1, Loss2, Ftest);
}
std::string VORN_CLASS::DoAMPMMeas(const VornVariant& Ptest) { return Text(Core(core_), 46, Ptest); }
std::string VORN_CLASS::SetRXQ() { return Text(Core(core_), 47); }
std::string VORN_CLASS::SetSysZo(int16_t SysZo, const VornVariant& ExMatch) {
  return Text(Core(core_), 48, SysZo, ExMatch);
}
std::string VORN_CLASS::SetLimits(int16_t Segment, const std::string& Para,
                                  const VornVariant& FreqLow, const VornVariant& FreqHigh,
                                  const VornVariant& min, const VornVariant& max) {
  return Text(Core(core_), 49, Segment, Para, FreqLow, FreqHigh, min, max);
}
std::string VORN_CLASS::ZConversion(const VornVariant& ZoOld, const VornVariant& ZoNew,
                                    const VornVariant& A11R, VornVariant& A11I, VornVariant& A21R,
                                    VornVariant& A21I, VornVariant& A12R, double& A12I,
                                    double& A22R, double& A22I) {
  std::vector<VornVariant> args = {ZoOld, ZoNew, A11R, A11I, A21R, A21I, A12R,
                                   VornVariant::Double(A12I), VornVariant::Double(A22R),
                                   VornVariant::Double(A22I)};
  VornVariant result;
  if (CallStatus(Core(core_), 50, args, result) == VORN_CALL_OK) {
    A11I = args[3];
    A21R = args[4];
    A21I = args[5];
    A12R = args[6];
    A12I = args[7].d;
    A22R = args[8].d;
    A22I = args[9].d;
  }
  return result.text;
}
std::string VORN_CLASS::TestLimits(const std::string& Para, const VornVariant& FreqLow,
                                   const VornVariant& FreqHigh, const VornVariant& MeasType) {
  return Text(Core(core_), 51, Para, FreqLow, FreqHigh, MeasType);
}
std::string VORN_CLASS::SelectPhaseMeter() { return Text(Core(core_), 52); }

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
    ThreadResults& mine = obj->Mine();
    mine.argTexts.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      const auto kind = method->params[static_cast<size_t>(k)];
      if (kind == vorn::remote::ParamKind::VariantRef || kind == vorn::remote::ParamKind::DoubleRef)
        ToC(in[static_cast<size_t>(k)], mine.argTexts[static_cast<size_t>(k)], args[k]);
    }
    ToC(out, mine.resultText, *result);
    return VORN_CALL_OK;
  } catch (...) {
    return VORN_CALL_FAILED;
  }
}

thread_local std::string t_lastPrompt;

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
    const std::shared_ptr<Apartment> apartment = vorn::remote::ThreadApartment();
    std::lock_guard<std::recursive_mutex> hold(apartment->calls());
    const auto& log = apartment->session().prompter().log;
    t_lastPrompt = log.empty() ? std::string() : log.back();
  } catch (...) {
    t_lastPrompt.clear();
  }
  return t_lastPrompt.c_str();
}

void VORN_C(_UseDriverForTests)(void* driver, void* clock) {
  try {
    vorn::remote::UseDriverForNewSessions(static_cast<vorn::FtDriver*>(driver),
                                          static_cast<vorn::Clock*>(clock));
  } catch (...) {
  }
}

}  // extern "C"
