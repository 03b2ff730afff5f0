/*
 * Builds the window controllers, their file commands and the host callbacks as one fixture, and
 * fills the stored state so that a field lost or swapped in a file shows up. The controllers share
 * the rig's state, selection and set-up, so a fill for one page also changes plan values the
 * others see. Choose queues the path for a file prompt, while Put and Slurp write and read file
 * bytes without going through the commands. What the commands ask of the host is kept in bwSent
 * and levelPlansSent.
 */
#pragma once
// The three mixer windows with their file commands on the simulated set-up, a folder
// of the test's own, and states filled with values that tell every field apart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text_file.h"
#include "mixer/mix_result_files.h"
#include "mixer/mixer_files_commands.h"
#include "mixer/tests/mixer_setup_sim.h"

namespace vorn::test {

struct MixerFilesRig : MixerDialogRig {
  MixerFilesRig()
      : dlg1(rig.state, rig.ext, *rig.sel, rig.svc.Get()),
        cal(rig.state, dlg1, setup, nullptr, rig.svc.Get()),
        meas(rig.state, rig.ext, dlg1, cal, level, *rig.sel, setup, g1, g2, rig.svc.Get()),
        iso(rig.state, rig.ext, *rig.sel, setup, g1, rig.svc.Get()),
        comp(rig.state, rig.ext, *rig.sel, setup, g1, rig.svc.Get()),
        files(rig.state, rig.ext, *rig.sel, Host(), rig.svc.Get()),
        f1(files, dlg1, cal, meas, level),
        f2(files, iso),
        f3(files, comp) {
    dlg1.Form_Load();
    iso.Form_Load();
    comp.Form_Load();
    rig.ext.ExtInstrReady = -1;
    rig.ext.ExtInstrFound = {-1, -1};
    // Non-null only while a test is running, so the rig has to be created inside a test body or
    // fixture.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("vorn_mixfiles_") + std::to_string(::getpid()) + "_" + info->name());
    // The process id and test name keep concurrent runs apart; a folder left under the same name
    // is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Drops whatever was shown during construction, so a test sees only its own prompts.
    rig.svc.prompter.shown.clear();
  }
  ~MixerFilesRig() { std::filesystem::remove_all(dir); }

  MixerFileHost Host() {
    MixerFileHost h;
    // The bandwidth is recorded and also put into the shared plan, whereas the level plan below is
    // only recorded. Both callbacks use vectors declared after files, so they may run only once
    // the rig is fully built.
    h.SetIFBandwidth = [this](int i) {
      bwSent.push_back(i);
      rig.state.plan.BandwidthIndex = i;
    };
    h.SetPort1LevelPlan = [this](int b) { levelPlansSent.push_back(b); };
    return h;
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string Slurp(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }
  static void Put(const std::string& path, const std::string& bytes) { WriteFileReplacing(path, bytes); }
  void Choose(const std::string& path) { rig.svc.prompter.files.push_back(path); }

  // Distinct values in every stored field of every window.
  void FillPage1(int n) {
    rig.state.plan.Port1Level = -5;
    rig.state.plan.BandwidthIndex = 4;
    dlg1.Text[7].Text = std::to_string(n);
    // Clicked before the loop writes its values, so nothing the click does to the plan can
    // overwrite them.
    dlg1.Command2_Click();
    MixPlanState& p = dlg1.plan;
    dlg1.flags.MixThruDone = dlg1.flags.MixLevelCalDone = true;
    // The plan counts from 1 and the result arrays from 0: n = 21 fills MixPlan[1] to MixPlan[21]
    // and slots 0 to 20.
    for (int i = 1; i <= n; ++i) {
      MixPlanPoint& q = p.MixPlan[static_cast<std::size_t>(i)];
      // Sevenths and thirds mostly have no finite decimal form, and the small factors below need
      // an exponent or many digits, so rounding in a file would show.
      q.RFVolts = 0.5 + i / 7.0;
      q.IFVolts = -i / 3.0;
      q.ThruIFMag = 1e-5 * i;
      q.LevelRefRe = i * 1.25;
      q.LevelRefIm = -i * 1e-7;
      q.Reserved1 = static_cast<int16_t>(i);
      const int k = i - 1;
      const auto u = static_cast<std::size_t>(k);
      meas.results.MixRFSource[u] = i / 9.0;
      meas.results.MixIFSource[u] = i / 11.0;
      meas.results.MixIFRead[u] = i / 13.0;
      meas.results.MixRFIncident[u] = i / 17.0;
      meas.results.MixRFRefl.Set(k, {0.01 * i, -0.02 * i});
      meas.results.MixIFRefl.Set(k, {-0.03 * i, 0.04 * i});
      cal.terms.MixConvLossDB[u] = -6.5 - i / 19.0;
      cal.terms.MixIFRxGain[u] = 0.8 + i / 23.0;
      level.MixMeterReflRF.Set(k, {i / 29.0, 1.0 / i});
      level.MixMeterReflIF.Set(k, {-i / 31.0, 2.0 / i});
      // Restarts at each point and steps once per array, so no two arrays match there. Braced
      // values are evaluated left to right, so both parts use the same m: at i = 1 LoadP1RF gets 1
      // + 1/37 and -1 - 1/41.
      int m = 0;
      for (MixComplexArray* a : {&cal.raw.LoadP1RF, &cal.raw.ThruS11RF, &cal.raw.ThruS11IF, &cal.raw.LoadP1IF,
                                 &cal.raw.ThruS22IF, &cal.raw.LoadP2IF, &cal.raw.ShortP1RF, &cal.raw.ShortP1IF,
                                 &cal.raw.OpenP2IF, &cal.raw.OpenP1RF, &cal.raw.OpenP1IF, &cal.raw.ShortP2IF,
                                 &cal.terms.SpareA1, &cal.terms.SpareA2, &cal.terms.SpareB1, &cal.terms.SpareB2,
                                 &cal.terms.SpareC1, &cal.terms.SpareC2})
        a->Set(k, {++m + i / 37.0, -m - i / 41.0});
      // m carries on from the 18 arrays above, so these nine take 19 to 27; at i = 1 the first
      // real part is 19/43 + 1, about 1.442.
      for (MixTermSet* s : {&cal.terms.P1RF, &cal.terms.P1IF, &cal.terms.P2IF})
        for (MixComplexArray* a : {&s->e11, &s->e22, &s->e121}) a->Set(k, {++m / 43.0 + i, -m / 47.0 - i});
    }
    dlg1.graph.MixGraphXMin = 10.5;
    dlg1.graph.MixGraph2XMax = 5999.75;
    dlg1.graph.MixGraph1YMin = -33;
    rig.sel->Set_P2_CableLoss(1.25);
  }

  void FillPage2(int n) {
    rig.state.plan.Port1Level = -7;
    rig.state.plan.BandwidthIndex = 6;
    iso.Check1 = true;
    iso.Text[7] = std::to_string(n);
    iso.Command3_Click();
    for (int k = 0; k < n; ++k) {
      const auto u = static_cast<std::size_t>(k);
      // The case for k = 0 avoids a negative zero, which -1e-5 * 0 would give and which may be
      // written differently from 0.
      iso.iso.RFtoIF.Set(k, {0.5 / (k + 1), k == 0 ? 0.0 : -1e-5 * k});
      iso.iso.LOtoIF[u] = 0.01 * (k + 1);
      iso.iso.LOtoRF[u] = 0.003 / (k + 1);
      iso.iso.RFCal.Set(k, {0.9 - k / 99.0, 0.1 + k / 97.0});
      iso.iso.LOCalMag[u] = 0.07 * (k + 1);
    }
    // Set by hand, since no calibration is run here.
    iso.iso.RFCalDone = iso.iso.LOCalDone = true;
    rig.sel->Set_P2_CableLoss(0.75);
  }

  void FillPage3() {
    rig.state.plan.BandwidthIndex = 3;
    comp.Text[4] = "-17";
    comp.Text[5] = "-15";
    comp.Command1_Click();
    // The count is taken from the controller after the click rather than worked out from the two
    // texts.
    const int n = comp.comp.CompNumLevels;
    for (int i = 1; i <= n; ++i) {
      comp.comp.CompPlan[static_cast<std::size_t>(i)].RFVolts = 0.01 * i + 1.0 / 3.0;
      // Falls with the square of the level number, -0.01, -0.04, -0.09, so a shift by one slot
      // changes every value.
      comp.comp.CompLoss[static_cast<std::size_t>(i - 1)] = -0.01 * i * i;
    }
    comp.comp.RefGain = 0.125;
    comp.comp.MeterCorrection = -0.35;
    comp.comp.Comp01In = -12.25;
    // One point holds a level and the other the not-found marker, so a single file covers both
    // cases.
    comp.comp.Comp1In = kCompNotFound;
    comp.comp.CompThruDone = comp.comp.CompPowerDone = true;
    rig.sel->Set_P2_CableLoss(2.5);
  }

  // Members are constructed in this order, whatever the initializer list says, and later ones take
  // references to earlier ones: dlg1 goes to cal, both to meas, and files to f1, f2 and f3. Keep
  // each below what it uses. meas, iso and comp share g1.
  TraceGraph g1, g2;
  MixLevelCal level;
  ConversionLossController dlg1;
  MixerCalibration cal;
  ConversionLossMeasurement meas;
  IsolationController iso;
  CompressionController comp;
  MixerFileCommands files;
  ConversionLossFiles f1;
  IsolationFiles f2;
  CompressionFiles f3;
  std::vector<int> bwSent, levelPlansSent;
  std::filesystem::path dir;
};

}  // namespace vorn::test
