// The electronic calibration module from the library, against the simulated module on
// the second USB slot: SelectKit with port 0 makes its stored data the kit of both ports,
// SetECal switches its standards, and a calibration made with them finds the error
// model the simulated analyser applies.

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

#include "calibration/calibration_controller.h"
#include "calibration/error_term_computations.h"
#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "remote/remote_connection.h"
#include "remote/remote_kits.h"
#include "remote/tests/remote_rig.h"
#include "sim/analyser_sweep.h"
#include "sim/ecal_sim.h"
#include "sweep/correction.h"
#include "sweep/point_readers.h"

namespace vorn::remote::test {
namespace {

// The module's reply, its name part and its serial as the kit names carry them.
constexpr const char* kModuleName = "KT52-93-58";

// A module that stops answering after `limit` reply bytes (a pulled cable).
class FadingModule : public sim::EcalSim {
public:
  size_t HostRead(uint8_t* buf, size_t n) override {
    if (sent_ >= limit) return 0;
    n = std::min(n, limit - sent_);
    const size_t got = EcalSim::HostRead(buf, n);
    sent_ += got;
    return got;
  }
  size_t Available() const override { return sent_ >= limit ? 0 : std::min(EcalSim::Available(), limit - sent_); }
  size_t limit = SIZE_MAX;

private:
  size_t sent_ = 0;
};

struct ModuleRig : RemoteRig {
  ModuleRig() {
    driver.Attach(module);
    Session& s = *session;
    s.kitDialogs().calibration.Text4 = [this](const std::string& t) { calNames[0] = t; };
    s.kitDialogs().calibration.Text5 = [this](const std::string& t) { calNames[1] = t; };
    s.kitDialogs().calibration.LockEnhancedIso = [this] { ++locks; };
  }
  ~ModuleRig() { driver.Detach(module); }
  void SetBlock(int k, const std::string& text) {
    for (int i = 0; i < 11; ++i)
      module.memory[(k - 1) * 11 + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
  }
  void SetBlockSingle(int k, float v) { std::memcpy(&module.memory[(k - 1) * 11], &v, 4); }

  FadingModule module;
  std::string calNames[2];
  int locks = 0;
};

std::string Select(Session& s, const char* file) { return Call(s, "SelectKit", {T(file), D(0)}); }

TEST(RemoteEcal, SelectingTheModuleMakesBothKitsInEachOrientation) {
  struct Row {
    const char* file;
    const char* connectors;  // identity block 7
    std::string answer;
    bool male1, male2;
    const char* suffix1;
    const char* suffix2;
  };
  const Row rows[] = {
      {"MODE=1", "F-F", "OK, 1", false, false, "_A_", "_B_"},
      {"mode=2", "F-F", "OK, 2", false, true, "_A_", "_BA_"},
      {"Mode=3", "M-M", "OK, 3", false, true, "_BA_", "_A_"},
      {"MODE=1", "M-M", "OK, 1", true, true, "_A_", "_B_"},
      {"MODE=2", "M-F", "OK, 2", false, true, "_A_", "_BA_"},  // neither pair: "F-F"
      {"kit.kit", "F-F", "OK, 1", false, false, "_A_", "_B_"},  // any other text: orientation 1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " " + row.connectors);
    ModuleRig r;
    Session& s = *r.session;
    r.SetBlock(7, row.connectors);
    EXPECT_EQ(Select(s, row.file), row.answer);
    const KitState& kit = s.state().kit;
    const std::string serial = r.module.Model().serial.substr(0, 7);
    EXPECT_EQ(kit.P1().Name, kModuleName + std::string(row.suffix1) + serial);
    EXPECT_EQ(kit.P2().Name, kModuleName + std::string(row.suffix2) + serial);
    EXPECT_EQ(r.calNames[0], kit.P1().Name);
    EXPECT_EQ(r.calNames[1], kit.P2().Name);
    EXPECT_EQ(kit.P1().Male, row.male1);
    EXPECT_EQ(kit.P2().Male, row.male2);
    for (const CalKitDef& k : kit.Port) {
      EXPECT_TRUE(k.LoadDataAvail && k.LoadDataRead && k.ShortOpenByData && k.ShortOpenDataAvail);
      EXPECT_EQ(k.C0 + k.C1 + k.C2 + k.C3 + k.ShortL + k.ShortLoss + k.OpenLoss, 0.0);
      EXPECT_NE(k.ShortOffset, 0.0f);
      EXPECT_EQ(k.FMin, 300000.0);
      EXPECT_EQ(k.FMax, static_cast<double>(static_cast<float>(300000.0 + 200 * 42.5e6)));
    }
    EXPECT_TRUE(kit.ThruDataAvail);
    EXPECT_TRUE(s.state().ecal.UseEcal && s.state().ecal.EcalLoaded);
    EXPECT_EQ(r.locks, 1);
    EXPECT_EQ(s.kitDialogs().ecalBox.Text1.Caption, std::string(kModuleName) + "  SN:" + serial);
    EXPECT_FALSE(s.kitDialogs().ecalLink.EcalPortOpen);
    EXPECT_EQ(r.module.defaults.size(), 2u) << "the module's default settings were sent";
  }
}

TEST(RemoteEcal, TheThruLengthCountsOnlyInsideItsOrientationsWindow) {
  struct Row {
    int mode;
    float block5mm, block6mm;
    double len1, len2;
  };
  const Row rows[] = {
      {1, 155.0f, 155.0f, 0.0, 0.0},      // 0.155 m is beyond orientation 1's window
      {1, 120.0f, 155.0f, 0.12, 0.0},
      {2, 120.0f, 155.0f, 0.0, 0.155},    // record 6 serves orientations 2 and 3
      {3, 120.0f, 165.0f, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    ModuleRig r;
    r.SetBlockSingle(5, row.block5mm);
    r.SetBlockSingle(6, row.block6mm);
    const std::string file = "MODE=" + std::to_string(row.mode);
    ASSERT_EQ(Select(*r.session, file.c_str()), "OK, " + std::to_string(row.mode));
    EXPECT_NEAR(r.session->state().ecal.EcalThruLen1, row.len1, 1e-6);
    EXPECT_NEAR(r.session->state().ecal.EcalThruLen2, row.len2, 1e-6);
  }
}

// No module, another device's identity, or a module that stops half-way: the answer
// says so and the kits stay as they were. Only a wrong identity shows a message.
TEST(RemoteEcal, AModuleThatCannotBeReadChangesNoKit) {
  struct Row {
    const char* what;
    bool attached;
    std::string identity;
    size_t replyBytes;
    std::vector<std::string> messages;
  };
  const Row rows[] = {
      {"no module", false, "KT52-93-58\n", SIZE_MAX, {}},
      {"another identity", true, "KT99-00-00\n", SIZE_MAX, {"No ECal box found. (KT99-00-00\n)"}},
      {"stops in the identity records", true, "KT52-93-58\n", 11 + 2 + 60, {}},
      {"stops in the thru", true, "KT52-93-58\n", 11 + 2 + 165 + 6 * 1608 + 3000, {}},
      {"stops in the last isolation standard", true, "KT52-93-58\n", 11 + 2 + 165 + 20904 - 8, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ModuleRig r;
    Session& s = *r.session;
    if (!row.attached) r.driver.Detach(r.module);
    r.module.identity = row.identity;
    r.module.limit = row.replyBytes;
    s.state().kit.P1().Name = "Mine";
    s.state().ecal.UseEcal = true;
    const KitState before = s.state().kit;
    EXPECT_EQ(Select(s, "MODE=1"), "Error. Zentrix not found.");
    EXPECT_TRUE(s.state().kit.P1() == before.P1());
    EXPECT_TRUE(s.state().kit.P2() == before.P2());
    EXPECT_TRUE(s.state().kit.ThruData == before.ThruData);
    EXPECT_FALSE(s.state().ecal.UseEcal) << "the module is no longer the kit";
    EXPECT_EQ(std::vector<std::string>(s.prompter().log.begin(), s.prompter().log.end()), row.messages);
    EXPECT_FALSE(s.kitDialogs().ecalLink.EcalPortOpen);
    if (!row.attached) r.driver.Attach(r.module);
  }
}

TEST(RemoteEcal, SetECalSwitchesBothPortsAndLeavesTheAnalyserAlone) {
  ModuleRig r;
  Session& s = *r.session;
  ASSERT_EQ(FND(s), 123);
  struct Row {
    const char* a;
    const char* b;
    char standardA, standardB;
  };
  for (const Row& row : {Row{"open", "short", 'O', 'S'}, Row{"LOAD", "Open", 'L', 'O'}, Row{"Thru", "thru", 'T', 'T'},
                         Row{"SHORT", "LOAD", 'S', 'L'}}) {
    SCOPED_TRACE(row.a);
    r.sim.ClearCommands();
    EXPECT_EQ(Call(s, "SetECal", {T(row.a), T(row.b)}), "OK");
    EXPECT_EQ(r.module.standardA, row.standardA);
    EXPECT_EQ(r.module.standardB, row.standardB);
    EXPECT_FALSE(s.kitDialogs().ecalLink.EcalPortOpen);
    EXPECT_TRUE(r.sim.Commands().empty());
  }
  r.module.identity = "XX\n";
  EXPECT_EQ(Call(s, "SetECal", {T("LOAD"), T("LOAD")}), "No ECal found.");
  EXPECT_EQ(r.module.standardA, 'S') << "a module of another identity is not switched";
}

// The whole road: the module's data as the kit, SetECal for each standard, the hidden
// calibration dialog's acquisitions through the analyser, and the one-port computation.
// The terms found are the error model the simulated analyser puts in front of port 1.
TEST(RemoteEcal, ACalibrationWithTheModuleFindsTheAnalysersErrorModel) {
  for (int orientation : {1, 3}) {
    SCOPED_TRACE(orientation);
    ModuleRig r;
    Session& s = *r.session;
    VnaState& st = s.state();
    sim::AnalyserSweep sweep;
    sim::AttachSweep(r.sim, sweep);
    sweep.plan = [&st] { return sim::ViewOfPlan(st.plan); };
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    sweep.renderer.connection = r.module.AsConnection(orientation);
    ASSERT_EQ(FND(s), 123);
    st.factory.MiscCorrOff = true;
    InitLowFreqFilter(st.rd.LowFreqFIR);
    // Every other stored point of the module, from 42.8 MHz.
    ASSERT_EQ(Call(s, "SetFreqPlan", {D(42.8), D(85), D(51), D(0), D(1000)}), "OK");
    const std::string file = "MODE=" + std::to_string(orientation);
    ASSERT_EQ(Select(s, file.c_str()), "OK, " + std::to_string(orientation));

    UsbLinkStream stream(s.link());
    PointReaders readers(st, stream, s.services());
    LinkCalInstrument instrument(s.link(), s.settings(), s.plan(), readers);
    MissingTermComputer none;
    CalibrationController cal(st, s.services(), instrument, none);
    // The module port on analyser port 1: A, or B in orientation 3.
    auto on1 = [&](const char* standard) {
      return orientation == 3 ? Call(s, "SetECal", {T("LOAD"), T(standard)})
                              : Call(s, "SetECal", {T(standard), T("LOAD")});
    };
    ASSERT_EQ(on1("LOAD"), "OK");
    cal.Match_Cal();
    ASSERT_EQ(on1("SHORT"), "OK");
    cal.Short_Cal();
    ASSERT_EQ(on1("OPEN"), "OK");
    cal.Open_Cal();
    ASSERT_EQ(Compute_OnePortTerms(st, s.prompter()), "OK");

    double worst = 0.0;
    for (int k = 0; k < st.plan.NumPoints; ++k) {
      const double f = st.plan.FreqOfPoint(k + 1);
      const sim::TwelveTerms want = sweep.renderer.errorModel(f).Terms();
      const TwelveTerms got = TwelveTermsAt(st.err, k);
      auto c = [](const Cplx& p) { return std::complex<double>(p.re, p.im); };
      worst = std::max({worst, std::abs(c(got.Df) - want.Df), std::abs(c(got.Sf) - want.Sf),
                        std::abs(c(got.Rf) - want.Rf)});
    }
    // Single-precision stored data and the receivers' quantisation.
    EXPECT_LT(worst, 1e-5);
  }
}

}  // namespace
}  // namespace vorn::remote::test
