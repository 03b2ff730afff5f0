/*
 * Turns the one method list, VORN_METHODS, into what is needed to call a method by name or number:
 * a table of parameter and result kinds, a compile-time check of the positions, and an array of
 * bodies. A caller gets a MethodInfo from either FindMethod and hands it to Invoke. Invoke
 * converts the arguments into a copy, runs the body picked by position, and copies by-reference
 * arguments back once the body has returned normally. The bodies are thin: they unpack Args, call
 * the routine that does the work, and wrap its answer in a variant.
 */
#include "remote/remote_methods.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <iterator>
#include <type_traits>

#include "app/default_settings.h"
#include "remote/include/vorn_methods.h"
#include "remote/remote_cal_files.h"
#include "remote/remote_calibration.h"
#include "remote/remote_call.h"
#include "remote/remote_connection.h"
#include "remote/remote_data.h"
#include "remote/remote_enhance.h"
#include "remote/remote_info.h"
#include "remote/remote_kit_store.h"
#include "remote/remote_limits.h"
#include "remote/remote_measure.h"
#include "remote/remote_plan.h"
#include "remote/remote_reference.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_ecal.h"
#include "remote/remote_kits.h"
#include "remote/remote_phase_meter.h"
#include "remote/remote_power_tests.h"
#include "remote/remote_sot.h"
#include "remote/remote_values.h"

namespace vorn::remote {
namespace {

using P = ParamKind;
using R = ResultKind;

// A parameter's kind from its type in the list.
template <class T>
constexpr ParamKind KindOf() {
  // The match is on the exact type, reference and const included, so a plain double does not
  // compile while double& does. A new kind needs a branch here and a case in the switch of Invoke.
  if constexpr (std::is_same_v<T, const std::string&>) return P::Text;
  else if constexpr (std::is_same_v<T, int16_t>) return P::Int16;
  else if constexpr (std::is_same_v<T, const VornVariant&>) return P::Variant;
  else if constexpr (std::is_same_v<T, VornVariant&>) return P::VariantRef;
  else if constexpr (std::is_same_v<T, double&>) return P::DoubleRef;
  else static_assert(sizeof(T) == 0, "a parameter type the methods do not take");
}

template <class F>
struct Params;
// The list gives the parameters as a parenthesised group, so "void" put before it forms a function
// type. This specialisation takes that type apart and keeps the parameters in their order.
template <class... A>
struct Params<void(A...)> {
  static std::vector<ParamKind> Kinds() { return {KindOf<A>()...}; }
};

template <class T>
constexpr ResultKind ResultOf() {
  // A void method maps to None; its body still returns a variant, an empty one, because the bodies
  // share one signature.
  if constexpr (std::is_same_v<T, std::string>) return R::Text;
  else if constexpr (std::is_same_v<T, int16_t>) return R::Int16;
  else if constexpr (std::is_same_v<T, VornVariant>) return R::Variant;
  else if constexpr (std::is_void_v<T>) return R::None;
  else static_assert(sizeof(T) == 0, "a result type the methods do not have");
}

// The list holds the methods in the order of their positions.
#define VORN_POSITION(position, name, result, params, args) position,
constexpr int kPositions[] = {VORN_METHODS(VORN_POSITION)};
#undef VORN_POSITION
constexpr bool InOrder() {
  for (int k = 0; k < kMethodCount; ++k)
    if (kPositions[k] != k) return false;
  return true;
}
// The table and the body array are both indexed by position, so entry k must have position k. A
// gap, a duplicate or two swapped entries in the list stop the build here instead of running the
// wrong method.
static_assert(std::size(kPositions) == kMethodCount && InOrder());

#define VORN_METHOD_INFO(position, name, result, params, args) \
  MethodInfo{position, #name, Params<void params>::Kinds(), ResultOf<result>()},
// Never ended: the C interface looks methods up while the process ends.
const std::array<MethodInfo, kMethodCount>& kTable =
    *new std::array<MethodInfo, kMethodCount>{{VORN_METHODS(VORN_METHOD_INFO)}};
#undef VORN_METHOD_INFO

bool SameName(std::string_view a, std::string_view b) {
  // The lengths are compared first, so the walk over a cannot run past the end of b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which a plain char above 127
           // can become; hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Null until a probe is set, which counts as no user interface. Atomic because the setter and a
// call may be on different threads.
std::atomic<bool (*)()> g_uiProbe{nullptr};

// The arguments of one call, converted to the method's parameter types.
struct Args {
  // Refers to the converted copy made by Invoke, not to the caller's own arguments, so it is valid
  // only during that call.
  std::vector<VornVariant>& v;
  std::string Text(size_t k) const { return ToText(v[k]); }
  // Reads the integer field without converting, so it may be used only for a parameter of kind
  // Int16, which Invoke has already converted. Text, in contrast, converts whatever kind it finds.
  int16_t I16(size_t k) const { return static_cast<int16_t>(v[k].i); }
  const VornVariant& Var(size_t k) const { return v[k]; }
};

// The methods' bodies, one function a method, named after it.
VornVariant RunDLLVer(Session&, const Args&) { return VornVariant::Text("V1.5 Oct 2021"); }
VornVariant RunFND(Session& s, const Args&) { return VornVariant::Int16(FND(s)); }
VornVariant RunReOpenUSB(Session& s, const Args&) { return VornVariant::Text(ReOpenUSB(s)); }
VornVariant RunFNDSN(Session& s, const Args& a) { return VornVariant::Int16(FNDSN(s, a.Text(0))); }
VornVariant RunCloseVNA(Session& s, const Args&) { return VornVariant::Text(CloseVNA(s)); }
VornVariant RunInsDiag(Session& s, const Args&) { return VornVariant::Text(InsDiag(s)); }

VornVariant RunResetErr(Session& s, const Args&) {
  s.lib().ErrorFlag = false;
  return VornVariant::Text("OK");
}

// Besides the defaults, the stored-memory flags are cleared and the engine is marked idle.
// MeasureDispatch answers with an empty text unless MeasIdle is true and Measuring is false, so
// both flags are set here.
VornVariant RunInitVar(Session& s, const Args&) {
  SetDefaultVariables(s.state(), nullptr, s.services());
  s.traces().MemoryStored.fill(false);
  s.state().run.Measuring = false;
  s.state().run.MeasIdle = true;
  return VornVariant::Text("OK");
}

VornVariant RunSelectKit(Session& s, const Args& a) {
  return VornVariant::Text(SelectKit(s, a.Text(0), a.I16(1)));
}

// With no analyser found the call does nothing and still succeeds; the result is empty either way.
VornVariant RunSelectSigGen(Session& s, const Args&) {
  if (s.lib().InstrumentFound != 0) SelectSigGen(s);
  return {};
}

VornVariant RunInitialisePhaseMeter(Session& s, const Args& a) {
  return VornVariant::Text(InitialisePhaseMeter(s, a.Var(0), a.Var(1)));
}

VornVariant RunMeasurePhase(Session& s, const Args& a) {
  return VornVariant::Text(MeasurePhase(s, a.Text(0), a.Text(1)));
}

VornVariant RunSetSigGen(Session& s, const Args& a) {
  return VornVariant::Text(SetSigGen(s, a.Var(0), a.Var(1), a.Var(2), a.Text(3)));
}

// Arguments 2 to 10 are nine variants gathered into one braced value, so their order here must
// agree with both the list and the type SetKit takes.
VornVariant RunSetKit(Session& s, const Args& a) {
  return VornVariant::Text(SetKit(s, a.Text(0), a.Text(1),
                                  {a.Var(2), a.Var(3), a.Var(4), a.Var(5), a.Var(6), a.Var(7), a.Var(8),
                                   a.Var(9), a.Var(10)},
                                  a.I16(11), a.Text(12), a.Text(13), a.Text(14), a.Text(15)));
}

VornVariant RunSelectCal(Session& s, const Args& a) { return VornVariant::Text(SelectCal(s, a.Text(0))); }
VornVariant RunSelectSOT(Session& s, const Args&) { return VornVariant::Text(SelectSOT(s)); }

VornVariant RunSOT_CopySweep(Session& s, const Args& a) {
  return VornVariant::Text(SOT_CopySweep(s, a.I16(0), a.Text(1)));
}

VornVariant RunSOTMeasure(Session& s, const Args& a) {
  const std::string para = Upper(a.Text(2));
  // The library's own blocking measurement, or the one a test put in its place.
  const RemoteMeasure& measure = CurrentRemoteMeasure();
  // The default goes through Measure, so the parameter is checked against the calibration in force
  // on each run. SOTMeasure gets the text as the client wrote it, while the callback uses the
  // upper-case copy.
  std::function<std::string()> run = [&s, para] { return Measure(s, VornVariant::Text(para)); };
  // The replacement is captured by reference together with the session, so the callback is meant
  // for use within this call only.
  if (measure) run = [&s, &measure, para] { return measure(s, para); };
  return VornVariant::Text(SOTMeasure(s, a.Var(0), a.Text(1), a.Text(2), a.Var(3), run));
}

VornVariant RunSOT_SaveData(Session& s, const Args& a) {
  return VornVariant::Text(SOT_SaveData(s, a.Text(0), a.Text(1), a.Text(2), a.Text(3), a.Var(4)));
}

VornVariant RunSetCWmode(Session& s, const Args& a) {
  return VornVariant::Text(SetCWmode(s, a.Var(0), a.Var(1), a.Var(2), a.Var(3)));
}

VornVariant RunSetFreqPlan(Session& s, const Args& a) {
  return VornVariant::Text(SetFreqPlan(s, a.Var(0), a.Var(1), a.Var(2), a.Var(3), a.Var(4)));
}

VornVariant RunSetTrig(Session& s, const Args& a) { return VornVariant::Text(SetTrig(s, a.Text(0), a.Var(1))); }

VornVariant RunSetECal(Session& s, const Args& a) {
  return VornVariant::Text(SetECal(s, a.Text(0), a.Text(1)));
}

VornVariant RunPulseTrigOut(Session& s, const Args&) { return VornVariant::Text(PulseTrigOut(s)); }
VornVariant RunGetInfo(Session& s, const Args& a) { return VornVariant::Text(GetInfo(s, a.Text(0))); }

VornVariant RunSetEnhance(Session& s, const Args& a) {
  return VornVariant::Text(SetEnhance(s, a.Var(0), a.Var(1)));
}

VornVariant RunGetData(Session& s, const Args& a) {
  return VornVariant::Text(GetData(s, a.Var(0), a.Var(1), a.Var(2)));
}

VornVariant RunGetMem(Session& s, const Args& a) {
  return VornVariant::Text(GetMem(s, a.Var(0), a.Var(1), a.Var(2)));
}

VornVariant RunFndPt(Session& s, const Args& a) {
  return VornVariant::Text(FndPt(s, a.Var(0), ToText(a.Var(1)), ToText(a.Var(2)), ToText(a.Var(3))));
}

VornVariant RunAppMemMath(Session& s, const Args& a) {
  return VornVariant::Text(AppMemMath(s, ToText(a.Var(0)), ToText(a.Var(1))));
}

VornVariant RunSaveToMem(Session& s, const Args& a) {
  return VornVariant::Text(SaveToMem(s, ToText(a.Var(0))));
}

VornVariant RunMeasure(Session& s, const Args& a) { return VornVariant::Text(Measure(s, a.Var(0))); }
VornVariant RunSaveCal(Session& s, const Args& a) { return VornVariant::Text(SaveCal(s, a.Text(0))); }
VornVariant RunLoadCal(Session& s, const Args& a) { return VornVariant::Text(LoadCal(s, a.Text(0))); }

VornVariant RunMeasCal(Session& s, const Args& a) {
  return VornVariant::Text(MeasCal(s, a.Text(0), a.Text(1)));
}

VornVariant RunAppCal(Session& s, const Args& a) { return VornVariant::Text(AppCal(s, a.Text(0))); }

VornVariant RunSelectP1dB(Session& s, const Args&) {
  SelectP1dB(s);
  return {};
}

VornVariant RunSelectAMPM(Session& s, const Args&) {
  SelectAMPM(s);
  return {};
}

VornVariant RunSelectMixerFrm(Session& s, const Args&) {
  SelectMixerFrm(s);
  return {};
}

VornVariant RunSelectSaveMeas(Session& s, const Args&) {
  SelectSaveMeas(s);
  return {};
}

// The body must be called RunSaveKit because the runner macro builds its name from the list,
// although the routine behind it is StoreKit.
VornVariant RunSaveKit(Session& s, const Args& a) {
  return VornVariant::Text(StoreKit(s, a.Text(0), a.I16(1)));
}

VornVariant RunSetRefLoss(Session& s, const Args& a) {
  return VornVariant::Text(SetRefLoss(s, a.Text(0), a.Var(1)));
}

VornVariant RunSetRef(Session& s, const Args& a) { return VornVariant::Text(SetRef(s, a.Text(0), a.Var(1))); }

VornVariant RunDoP1dBCal(Session& s, const Args& a) {
  return VornVariant::Text(DoP1dBCal(s, a.Var(0), a.Var(1), a.Var(2)));
}

VornVariant RunDoP1dBMeas(Session& s, const Args&) { return VornVariant::Text(DoP1dBMeas(s)); }

VornVariant RunDoAMPMCal(Session& s, const Args& a) {
  return VornVariant::Text(DoAMPMCal(s, a.Var(0), a.Var(1), a.Var(2)));
}

VornVariant RunDoAMPMMeas(Session& s, const Args& a) { return VornVariant::Text(DoAMPMMeas(s, a.Var(0))); }
VornVariant RunSetRXQ(Session& s, const Args&) { return VornVariant::Text(SetRXQ(s)); }

VornVariant RunSetSysZo(Session& s, const Args& a) {
  return VornVariant::Text(SetSysZo(s, a.I16(0), a.Var(1)));
}

// The limits live in the session's library flags, so they last from one call to the next, and
// RunTestLimits reads the same array.
VornVariant RunSetLimits(Session& s, const Args& a) {
  return VornVariant::Text(
      SetLimits(s.lib().Limits, a.I16(0), a.Text(1), a.Var(2), a.Var(3), a.Var(4), a.Var(5)));
}

VornVariant RunZConversion(Session&, const Args& a) {
  return VornVariant::Text(ZConversion(a.Var(0), a.Var(1), &a.Var(2)));
}

VornVariant RunTestLimits(Session& s, const Args& a) {
  return VornVariant::Text(TestLimits(s.state(), s.traces(), s.lib().Limits, a.Text(0), a.Var(1), a.Var(2), a.Var(3)));
}

VornVariant RunSelectPhaseMeter(Session& s, const Args&) { return VornVariant::Text(SelectPhaseMeter(s)); }

// The bodies in the order of the list, so by position.
using Runner = VornVariant (*)(Session&, const Args&);
#define VORN_RUNNER(position, name, result, params, args) &Run##name,
// A listed method without a matching Run function, or with one of another signature, fails to
// compile here.
constexpr Runner kRunners[] = {VORN_METHODS(VORN_RUNNER)};
#undef VORN_RUNNER

VornVariant Run(Session& s, int position, const Args& a) {
  // Entries of the table always pass this test. It protects the array access against a MethodInfo
  // filled in by hand with some other position.
  if (position < 0 || position >= kMethodCount) return VornVariant::Text(kNotImplemented);
  return kRunners[static_cast<size_t>(position)](s, a);
}

}  // namespace

const std::array<MethodInfo, kMethodCount>& MethodTable() { return kTable; }

// The pointer stays valid for the rest of the process, since the table is never destroyed.
const MethodInfo* FindMethod(std::string_view name) {
  for (const MethodInfo& m : kTable)
    if (SameName(m.name, name)) return &m;
  return nullptr;
}

const MethodInfo* FindMethod(int32_t dispatchId) {
  // Widened to 64 bits first, as a negative identifier minus the base could overflow 32 bits. For
  // example 0x60030005 gives position 5, while 0x60030035 gives 53, one past the last, and is
  // refused.
  const int64_t position = static_cast<int64_t>(dispatchId) - kDispatchBase;
  if (position < 0 || position >= kMethodCount) return nullptr;
  return &kTable[static_cast<size_t>(position)];
}

VornCallStatus Invoke(Session& session, const MethodInfo& method, std::vector<VornVariant>& args,
                      VornVariant& result) {
  // Cleared before the first check, so each early return leaves an empty result and not one from a
  // previous call.
  result = VornVariant();
  if (args.size() != method.params.size()) return VORN_CALL_BAD_ARG_COUNT;
  const SessionInCall inCall(session);
  // Convert every argument first: a failing one leaves the state as it was.
  std::vector<VornVariant> converted = args;
  for (size_t k = 0; k < args.size(); ++k) {
    switch (method.params[k]) {
      case ParamKind::Text: converted[k] = VornVariant::Text(ToText(args[k])); break;
      case ParamKind::Int16: {
        const Converted<int16_t> c = ToInt16(args[k]);
        // Returning here leaves args untouched as well, since only the copy has been changed so
        // far.
        if (!c.ok()) return ConversionStatus(c.error);
        converted[k] = VornVariant::Int16(c.value);
        break;
      }
      case ParamKind::DoubleRef: {
        const Converted<double> c = ToDouble(args[k]);
        if (!c.ok()) return ConversionStatus(c.error);
        converted[k] = VornVariant::Double(c.value);
        break;
      }
      case ParamKind::Variant:
      // Passed on as it came; converting it is up to the body, as InitialisePhaseMeter does with
      // its frequency. Such a failure therefore shows up only once the body is running.
      case ParamKind::VariantRef: break;
    }
  }
  // A CallFailure brings its own status, such as the type mismatch thrown by SelectPhaseMeter;
  // other standard exceptions become the general failure status.
  try {
    result = Run(session, method.position, Args{converted});
  } catch (const CallFailure& f) {
    result = VornVariant();
    return f.status;
  } catch (const std::exception&) {
    // The assignment from Run never took place, so result is still the empty value set at the top.
    return VORN_CALL_FAILED;
  }
  // Reached only after a normal return, so a failed call never alters the caller's arguments. A
  // DoubleRef argument comes back as a Double even if it went in as another type.
  for (size_t k = 0; k < args.size(); ++k)
    if (method.params[k] == ParamKind::VariantRef || method.params[k] == ParamKind::DoubleRef)
      args[k] = converted[k];
  return VORN_CALL_OK;
}

void SetUserInterfaceProbe(bool (*probe)()) { g_uiProbe = probe; }

bool UserInterfaceAvailable() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces the probe
  // in between.
  bool (*probe)() = g_uiProbe.load();
  return probe && probe();
}

}  // namespace vorn::remote
