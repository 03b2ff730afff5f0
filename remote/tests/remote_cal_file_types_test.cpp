// Every calibration type the library makes, through its own file: MeasCal and AppCal on
// the simulated analyser, SaveCal, then LoadCal in a new object on the same analyser.
// The new object names the same calibration (GetInfo "CALTYPE") and corrects every
// device as the session that made it: a calibration the file turns into another type,
// or an isolation it replaces with terms nobody measured, shows in the devices that pass
// little (a 100 dB attenuator, an open/short pair).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "remote/tests/remote_calibration_rig.h"
#include "state/cal_in_force.h"

namespace vorn::remote::test {
namespace {

using Kind = sim::OneportStandard::Kind;
using Connect = std::function<void(RemoteCalRig&)>;

using namespace cal_devices;

// One MeasCal: the type it is measured as, the standard, and what is connected for it.
struct Step {
  const char* type;
  const char* standard;
  Connect connect;
};

struct TypeCase {
  const char* name;
  bool twoBox;  // the two-box error model (no switch terms) that unknown thru and TRL assume
  std::vector<Step> steps;
  const char* apply;
  const char* measure;  // the Measure parameter
};

std::vector<TypeCase> Cases() {
  const Connect loads = On(Kind::Load, Kind::Load);
  const std::vector<Step> pairs = {{"ALLN", "SHORTP1OPENP2", On(Kind::Short, Kind::Open)},
                                   {"ALLN", "OPENP1SHORTP2", On(Kind::Open, Kind::Short)},
                                   {"ALLN", "LOADP1SHORTP2", On(Kind::Load, Kind::Short)},
                                   {"ALLN", "LOADP2SHORTP1", On(Kind::Short, Kind::Load)},
                                   {"ALLN", "THRU", Across(FlushThru)}};
  std::vector<Step> oneKitPlain = pairs;
  // A plain isolation for the one-kit type: measured as the two-kit type measures it.
  oneKitPlain.push_back({"ALL", "ISOLATION0", loads});
  std::vector<Step> unknownThru = pairs;
  for (Step& s : unknownThru) s.type = "ALLUT";
  unknownThru.back().connect = Across(LossyLine);
  const std::vector<Step> twoKit = {{"ALL", "OPEN", On(Kind::Open, Kind::Open)},
                                    {"ALL", "SHORT", On(Kind::Short, Kind::Short)},
                                    {"ALL", "LOAD", loads},
                                    {"ALL", "THRU", Across(FlushThru)}};
  std::vector<Step> twoKitPlain = twoKit, twoKitEnhanced = twoKit;
  twoKitPlain.push_back({"ALL", "ISOLATION0", loads});
  twoKitEnhanced.push_back({"ALL", "ISOLATION1", On(Kind::Short, Kind::Open)});
  return {
      {"one-port", false,
       {{"S11", "OPEN", On(Kind::Open, Kind::Load)}, {"S11", "SHORT", On(Kind::Short, Kind::Load)},
        {"S11", "LOAD", loads}},
       "S11", "S11"},
      {"response", false, {{"S21", "THRU", Across(FlushThru)}, {"S21", "ISOLATION", loads}}, "S21", "S21"},
      {"one-path", false,
       {{"S11+S21", "OPEN", On(Kind::Open, Kind::Load)},
        {"S11+S21", "SHORT", On(Kind::Short, Kind::Load)},
        {"S11+S21", "LOAD", loads},
        {"S11+S21", "THRU", Across(FlushThru)}},
       "S11+S21", "S11+S21"},
      {"two kits, plain isolation", false, twoKitPlain, "ALL", "ALL"},
      {"two kits, enhanced isolation", false, twoKitEnhanced, "ALL", "ALL"},
      {"one kit, enhanced isolation", false, pairs, "ALLN", "ALL"},
      {"one kit, plain isolation", false, oneKitPlain, "ALLN", "ALL"},
      {"unknown thru", true, unknownThru, "ALLUT", "ALL"},
      {"TRL with its isolation", true,
       {{"TRL", "THRU", Across(FlushThru)},
        {"TRL", "LINE1", Across(QuarterWave)},
        {"TRL", "REFLECT", On(Kind::Short, Kind::Short)},
        {"TRL", "LOAD", loads},
        {"TRL", "ISOLATION", loads}},
       "ALLTRL", "ALL"},
  };
}

// A session on the analyser with the narrowest bandwidth, which keeps the receivers'
// rounding below 1e-8 of a reading, and the kit's thru flush.
struct Bench : RemoteCalRig {
  explicit Bench(bool twoBox) : RemoteCalRig(twoBox ? TwoBoxErrorModel() : sim::TypicalErrorModel()) {
    EXPECT_EQ(Call(s(), "SetFreqPlan", {D(10), D(19.8), D(51), D(0), D(10)}), "OK");
    KitState& k = st().kit;
    k.ThruDataAvail = true;
    for (int r = 0; r < kKitTableRows; ++r) {
      k.ThruData.Freq[r] = static_cast<float>(300e3 + r * 42.5e6);
      k.ThruData.S21Re[r] = k.ThruData.S12Re[r] = 1.0f;
    }
    KitLineBands& b = st().kitLines;
    b.KitLine1FMin = 10e6;  // the TRL line covers the whole plan
    b.KitLine1FMax = 2e9;
  }
};

// The devices, each with the corrected data of one Measure.
using Corrected = std::array<std::vector<sim::Cplx>, 4>;

std::vector<std::pair<const char*, std::function<sim::SMatrix(double)>>> Devices(const KitState& kit) {
  return {
      {"100 dB attenuator", [](double) { return sim::Attenuator(100.0); }},
      {"open on port 1, short on port 2",
       [&kit](double f) {
         return sim::SMatrix{sim::StandardGamma(KitStandard(kit.P1(), Kind::Open), f), 0.0, 0.0,
                             sim::StandardGamma(KitStandard(kit.P1(), Kind::Short), f)};
       }},
      {"device", Dut},
  };
}

Corrected MeasureDevice(RemoteCalRig& rig, const char* para, const std::function<sim::SMatrix(double)>& device) {
  rig.Device(device);
  EXPECT_EQ(Call(rig.s(), "Measure", {T(para)}), "OK");
  const PointData& d = rig.st().data;
  Corrected c;
  for (std::size_t i = 0; i < static_cast<std::size_t>(rig.st().plan.NumPoints); ++i) {
    c[0].emplace_back(d.CorrS11Re[i], d.CorrS11Im[i]);
    c[1].emplace_back(d.CorrS21Re[i], d.CorrS21Im[i]);
    c[2].emplace_back(d.CorrS12Re[i], d.CorrS12Im[i]);
    c[3].emplace_back(d.CorrS22Re[i], d.CorrS22Im[i]);
  }
  return c;
}

// The largest distance of two measurements over the parameters the calibration gives.
double Apart(const Corrected& a, const Corrected& b, const CalMeasures& m) {
  const bool given[] = {m.S11, m.S21, m.S12, m.S22};
  double worst = 0.0;
  for (std::size_t p = 0; p < 4; ++p) {
    if (!given[p]) continue;
    if (a[p].size() != b[p].size()) return 1e9;
    for (std::size_t i = 0; i < a[p].size(); ++i) worst = std::max(worst, std::abs(a[p][i] - b[p][i]));
  }
  return worst;
}

TEST(RemoteCalFileTypes, EveryTypeComesBackFromTheLibrarysFileAsItWasMade) {
  std::vector<std::string> covered;
  for (const TypeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bench made(c.twoBox);
    for (const Step& step : c.steps) {
      step.connect(made);
      ASSERT_EQ(made.MeasCal(step.type, step.standard), "OK") << step.type << " " << step.standard;
    }
    ASSERT_EQ(made.AppCal(c.apply), "OK");
    const CalInForce inForce = CalInForceOf(made.st().cal);
    covered.push_back(CalInForceText(inForce, CalTextStyle::Library));
    const std::string caltype = Call(made.s(), "GetInfo", {T("CALTYPE")});
    const auto devices = Devices(made.st().kit);
    std::vector<Corrected> before;
    for (const auto& [name, device] : devices) before.push_back(MeasureDevice(made, c.measure, device));
    const std::string path = (made.docs.Path() / "made.cal").string();
    ASSERT_EQ(Call(made.s(), "SaveCal", {T(path.c_str())}), "OK");

    Bench loaded(c.twoBox);
    ASSERT_EQ(Call(loaded.s(), "LoadCal", {T(path.c_str())}), "OK");
    EXPECT_EQ(Call(loaded.s(), "GetInfo", {T("CALTYPE")}), caltype);
    for (std::size_t i = 0; i < devices.size(); ++i) {
      SCOPED_TRACE(devices[i].first);
      EXPECT_LT(Apart(MeasureDevice(loaded, c.measure, devices[i].second), before[i], MeasuredBy(inForce)), 1e-6);
    }
  }
  const std::vector<std::string> expected = {"S11",     "S21",     "S11+S21", "12 Term",          "12 Term",
                                             "12 Term", "12 Term", "12 Term (U/T)", "TRL"};
  EXPECT_EQ(covered, expected);
}

}  // namespace
}  // namespace vorn::remote::test
