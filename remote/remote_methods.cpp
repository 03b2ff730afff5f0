#include "remote/remote_methods.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>

#include "app/default_settings.h"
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

const std::array<MethodInfo, kMethodCount> kTable = {{
    {0, "DLLVer", {}, R::Text},
    {1, "FND", {}, R::Int16},
    {2, "ReOpenUSB", {}, R::Text},
    {3, "FNDSN", {P::Text}, R::Int16},
    {4, "CloseVNA", {}, R::Text},
    {5, "InsDiag", {}, R::Text},
    {6, "ResetErr", {}, R::Text},
    {7, "InitVar", {}, R::Text},
    {8, "SelectKit", {P::Text, P::Int16}, R::Text},
    {9, "SelectSigGen", {}, R::None},
    {10, "InitialisePhaseMeter", {P::Variant, P::Variant}, R::Text},
    {11, "MeasurePhase", {P::Text, P::Text}, R::Text},
    {12, "SetSigGen", {P::Variant, P::Variant, P::Variant, P::Text}, R::Text},
    {13, "SetKit",
     {P::Text, P::Text, P::Variant, P::Variant, P::Variant, P::Variant, P::Variant, P::Variant,
      P::Variant, P::Variant, P::Variant, P::Int16, P::Text, P::Text, P::Text, P::Text},
     R::Text},
    {14, "SelectCal", {P::Text}, R::Text},
    {15, "SelectSOT", {}, R::Text},
    {16, "SOT_CopySweep", {P::Int16, P::Text}, R::Text},
    {17, "SOTMeasure", {P::Variant, P::Text, P::Text, P::Variant}, R::Text},
    {18, "SOT_SaveData", {P::Text, P::Text, P::Text, P::Text, P::Variant}, R::Text},
    {19, "SetCWmode", {P::Variant, P::Variant, P::Variant, P::Variant}, R::Variant},
    {20, "SetFreqPlan", {P::Variant, P::Variant, P::Variant, P::Variant, P::Variant}, R::Text},
    {21, "SetTrig", {P::Text, P::Variant}, R::Text},
    {22, "SetECal", {P::Text, P::Text}, R::Text},
    {23, "PulseTrigOut", {}, R::Text},
    {24, "GetInfo", {P::Text}, R::Text},
    {25, "SetEnhance", {P::Variant, P::Variant}, R::Text},
    {26, "GetData", {P::Variant, P::Variant, P::Variant}, R::Text},
    {27, "GetMem", {P::Variant, P::Variant, P::Variant}, R::Text},
    {28, "FndPt", {P::Variant, P::Variant, P::Variant, P::Variant}, R::Text},
    {29, "AppMemMath", {P::Variant, P::Variant}, R::Text},
    {30, "SaveToMem", {P::Variant}, R::Text},
    {31, "Measure", {P::Variant}, R::Text},
    {32, "SaveCal", {P::Variant}, R::Text},
    {33, "LoadCal", {P::Variant}, R::Text},
    {34, "MeasCal", {P::Text, P::Text}, R::Text},
    {35, "AppCal", {P::Text}, R::Text},
    {36, "SelectP1dB", {}, R::None},
    {37, "SelectAMPM", {}, R::None},
    {38, "SelectMixerFrm", {}, R::None},
    {39, "SelectSaveMeas", {}, R::None},
    {40, "SaveKit", {P::Variant, P::Int16}, R::Text},
    {41, "SetRefLoss", {P::Variant, P::Variant}, R::Text},
    {42, "SetRef", {P::Variant, P::Variant}, R::Text},
    {43, "DoP1dBCal", {P::Variant, P::Variant, P::Variant}, R::Text},
    {44, "DoP1dBMeas", {}, R::Text},
    {45, "DoAMPMCal", {P::Variant, P::Variant, P::Variant}, R::Text},
    {46, "DoAMPMMeas", {P::Variant}, R::Text},
    {47, "SetRXQ", {}, R::Text},
    {48, "SetSysZo", {P::Int16, P::Variant}, R::Text},
    {49, "SetLimits", {P::Int16, P::Text, P::Variant, P::Variant, P::Variant, P::Variant}, R::Text},
    {50, "ZConversion",
     {P::Variant, P::Variant, P::Variant, P::VariantRef, P::VariantRef, P::VariantRef,
      P::VariantRef, P::DoubleRef, P::DoubleRef, P::DoubleRef},
     R::Text},
    {51, "TestLimits", {P::Text, P::Variant, P::Variant, P::Variant}, R::Text},
    {52, "SelectPhaseMeter", {}, R::Text},
}};

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::atomic<bool (*)()> g_uiProbe{nullptr};

// The arguments of one call, converted to the method's parameter types.
struct Args {
  std::vector<VornVariant>& v;
  std::string Text(size_t k) const { return ToText(v[k]); }
  int16_t I16(size_t k) const { return static_cast<int16_t>(v[k].i); }
  const VornVariant& Var(size_t k) const { return v[k]; }
};

// The methods' implementations, by position.
VornVariant Run(Session& s, int position, const Args& a) {
  switch (position) {
    case 0: return VornVariant::Text("V1.5 Oct 2021");
    case 1: return VornVariant::Int16(FND(s));
    case 2: return VornVariant::Text(ReOpenUSB(s));
    case 3: return VornVariant::Int16(FNDSN(s, a.Text(0)));
    case 4: return VornVariant::Text(CloseVNA(s));
    case 5: return VornVariant::Text(InsDiag(s));
    case 6:
      s.lib().ErrorFlag = false;
      return VornVariant::Text("OK");
    case 7:
      SetDefaultVariables(s.state(), nullptr, s.services());
      s.traces().MemoryStored.fill(false);
      s.state().run.Measuring = false;
      s.state().run.MeasIdle = true;
      return VornVariant::Text("OK");
    case 8: return VornVariant::Text(SelectKit(s, a.Text(0), a.I16(1)));
    case 9:
      if (s.lib().InstrumentFound != 0) SelectSigGen(s);
      return {};
    case 10: return VornVariant::Text(InitialisePhaseMeter(s, a.Var(0), a.Var(1)));
    case 11: return VornVariant::Text(MeasurePhase(s, a.Text(0), a.Text(1)));
    case 15: return VornVariant::Text(SelectSOT(s));
    case 16: return VornVariant::Text(SOT_CopySweep(s, a.I16(0), a.Text(1)));
    case 17: {
      const std::string para = Upper(a.Text(2));
      // The library's own blocking measurement, or the one a test put in its place.
      const RemoteMeasure& measure = CurrentRemoteMeasure();
      std::function<std::string()> run = [&s, para] { return Measure(s, VornVariant::Text(para)); };
      if (measure) run = [&s, &measure, para] { return measure(s, para); };
      return VornVariant::Text(SOTMeasure(s, a.Var(0), a.Text(1), a.Text(2), a.Var(3), run));
    }
    case 18: return VornVariant::Text(SOT_SaveData(s, a.Text(0), a.Text(1), a.Text(2), a.Text(3), a.Var(4)));
    case 12: return VornVariant::Text(SetSigGen(s, a.Var(0), a.Var(1), a.Var(2), a.Text(3)));
    case 13:
      return VornVariant::Text(SetKit(s, a.Text(0), a.Text(1),
                                      {a.Var(2), a.Var(3), a.Var(4), a.Var(5), a.Var(6), a.Var(7), a.Var(8),
                                       a.Var(9), a.Var(10)},
                                      a.I16(11), a.Text(12), a.Text(13), a.Text(14), a.Text(15)));
    case 14: return VornVariant::Text(SelectCal(s, a.Text(0)));
    case 19: return VornVariant::Text(SetCWmode(s, a.Var(0), a.Var(1), a.Var(2), a.Var(3)));
    case 20: return VornVariant::Text(SetFreqPlan(s, a.Var(0), a.Var(1), a.Var(2), a.Var(3), a.Var(4)));
    case 21: return VornVariant::Text(SetTrig(s, a.Text(0), a.Var(1)));
    case 22: return VornVariant::Text(SetECal(s, a.Text(0), a.Text(1)));
    case 23: return VornVariant::Text(PulseTrigOut(s));
    case 24: return VornVariant::Text(GetInfo(s, a.Text(0)));
    case 25: return VornVariant::Text(SetEnhance(s, a.Var(0), a.Var(1)));
    case 26: return VornVariant::Text(GetData(s, a.Var(0), a.Var(1), a.Var(2)));
    case 27: return VornVariant::Text(GetMem(s, a.Var(0), a.Var(1), a.Var(2)));
    case 28: return VornVariant::Text(FndPt(s, a.Var(0), ToText(a.Var(1)), ToText(a.Var(2)), ToText(a.Var(3))));
    case 29: return VornVariant::Text(AppMemMath(s, ToText(a.Var(0)), ToText(a.Var(1))));
    case 30: return VornVariant::Text(SaveToMem(s, ToText(a.Var(0))));
    case 31: return VornVariant::Text(Measure(s, a.Var(0)));
    case 32: return VornVariant::Text(SaveCal(s, a.Text(0)));
    case 33: return VornVariant::Text(LoadCal(s, a.Text(0)));
    case 34: return VornVariant::Text(MeasCal(s, a.Text(0), a.Text(1)));
    case 35: return VornVariant::Text(AppCal(s, a.Text(0)));
    case 40: return VornVariant::Text(StoreKit(s, a.Text(0), a.I16(1)));
    case 41: return VornVariant::Text(SetRefLoss(s, a.Text(0), a.Var(1)));
    case 42: return VornVariant::Text(SetRef(s, a.Text(0), a.Var(1)));
    case 47: return VornVariant::Text(SetRXQ(s));
    case 48: return VornVariant::Text(SetSysZo(s, a.I16(0), a.Var(1)));
    case 49:
      return VornVariant::Text(
          SetLimits(s.lib().Limits, a.I16(0), a.Text(1), a.Var(2), a.Var(3), a.Var(4), a.Var(5)));
    case 50: return VornVariant::Text(ZConversion(a.Var(0), a.Var(1), &a.Var(2)));
    case 51: return VornVariant::Text(TestLimits(s.state(), s.traces(), s.lib().Limits, a.Text(0), a.Var(1), a.Var(2), a.Var(3)));
    case 36: SelectP1dB(s); return {};
    case 37: SelectAMPM(s); return {};
    case 38: SelectMixerFrm(s); return {};
    case 39: SelectSaveMeas(s); return {};
    case 43: return VornVariant::Text(DoP1dBCal(s, a.Var(0), a.Var(1), a.Var(2)));
    case 44: return VornVariant::Text(DoP1dBMeas(s));
    case 45: return VornVariant::Text(DoAMPMCal(s, a.Var(0), a.Var(1), a.Var(2)));
    case 46: return VornVariant::Text(DoAMPMMeas(s, a.Var(0)));
    case 52: return VornVariant::Text(SelectPhaseMeter(s));
    default: return VornVariant::Text(kNotImplemented);
  }
}

}  // namespace

const std::array<MethodInfo, kMethodCount>& MethodTable() { return kTable; }

const MethodInfo* FindMethod(std::string_view name) {
  for (const MethodInfo& m : kTable)
    if (SameName(m.name, name)) return &m;
  return nullptr;
}

const MethodInfo* FindMethod(int32_t dispatchId) {
  const int64_t position = static_cast<int64_t>(dispatchId) - kDispatchBase;
  if (position < 0 || position >= kMethodCount) return nullptr;
  return &kTable[static_cast<size_t>(position)];
}

VornCallStatus Invoke(Session& session, const MethodInfo& method, std::vector<VornVariant>& args,
                      VornVariant& result) {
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
      case ParamKind::VariantRef: break;
    }
  }
  try {
    result = Run(session, method.position, Args{converted});
  } catch (const CallFailure& f) {
    result = VornVariant();
    return f.status;
  } catch (const std::exception&) {
    return VORN_CALL_FAILED;
  }
  for (size_t k = 0; k < args.size(); ++k)
    if (method.params[k] == ParamKind::VariantRef || method.params[k] == ParamKind::DoubleRef)
      args[k] = converted[k];
  return VORN_CALL_OK;
}

void SetUserInterfaceProbe(bool (*probe)()) { g_uiProbe = probe; }

bool UserInterfaceAvailable() {
  bool (*probe)() = g_uiProbe.load();
  return probe && probe();
}

}  // namespace vorn::remote
