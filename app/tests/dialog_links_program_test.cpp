// The dialogs of the assembled program writing into each other on a simulated analyser:
// "TDR Opts" opens the TDR sweep calculator, whose plan the calibration dialog applies;
// the plan entry writes the time-domain, enhancement and memory dialogs; a level
// changed in one dialog survives the other's Apply; the kit and module dialogs set the
// calibration dialog's kit names, type and "Enhanced isolation"; and after File > Load
// Cal and Status every dialog loaded before shows the loaded state, so its Apply
// changes nothing.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/gui/marker_limit_tools.h"
#include "app/gui/setup_output_tools.h"
#include "calkit/gui/kit_dialogs.h"
#include "base/format_mask.h"
#include "calfile/cal_file_writer.h"
#include "calkit/kit_file.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "setup/enhancement/td_settings.h"
#include "sim/ecal_sim.h"
#include "simulated_program.h"

namespace vorn::test {
namespace {

// The titles of the windows shown while it is installed.
struct ShownWindows final : QObject {
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) titles.push_back(w->windowTitle().toStdString());
    return false;
  }
  std::vector<std::string> titles;
};

struct DialogLinks : SimulatedProgram {
  DialogLinks() : SimulatedProgram("vorn_dialog_links_") {}

  // Runs `call`; each pass of the event loop meanwhile hands the modal dialog on top to
  // `drive` (which closes it).
  static void DrivingModals(const std::function<void()>& call, const std::function<void(QDialog&)>& drive) {
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&drive] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) drive(*modal);
    });
    timer.start();
    call();
    timer.stop();
  }

  // The program with no calibration to keep (the plan entry asks nothing) and the
  // calibration dialog shown.
  std::unique_ptr<Program> StartUncalibrated() {
    auto p = StartProgram();
    p->State().cal = {};
    Cal(*p).Controller().Show();
    return p;
  }
  static EnhancementController& Enhancement(Program& p) { return GroupOf<SetupOutputTools>(p).Enhancement(); }

  // A plan typed into the calibration dialog and applied.
  static void ApplyPlan(CalibrationController& cal, const char* start, const char* stop, int pointsIndex) {
    cal.Text1.Caption = start;
    cal.Text2.Caption = stop;
    cal.SelectPoints(pointsIndex);
    cal.Command1_Click();
  }
};

TEST_F(DialogLinks, TdrOptsOpensTheSweepCalculatorWhosePlanTheCalibrationDialogApplies) {
  auto p = StartUncalibrated();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  TdrSweepController& tdr = GroupOf<SetupOutputTools>(*p).TdrSweep();
  std::string opened;
  DrivingModals([&] { cal.Command2_Click(); },
                [&](QDialog& d) {
                  opened = d.windowTitle().toStdString();
                  tdr.SelectPoints(512);
                  tdr.StartText = "10";
                  tdr.CalculateRange_Click();
                  tdr.ApplyParameters_Click();
                  tdr.Exit_Click();
                });
  EXPECT_EQ(opened, "TDR Sweep settings");
  EXPECT_EQ(cal.Text1.Caption, "10.00000");
  EXPECT_EQ(cal.Text2.Caption, "5120.00000");
  EXPECT_EQ(cal.Text3.Caption, "10.00000");
  EXPECT_EQ(cal.PntsComboIndex, 4);  // "512 (TDR)"
  EXPECT_EQ(cal.Command2.Colour, SchemeColour::Button);

  // Apply: the harmonic plan, and the time-domain dialog shows the plan's -5 to 50 ns,
  // which its own Apply keeps.
  prompter.shown.clear();
  cal.Command1_Click();
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(s.plan.NumPoints, 512);
  EXPECT_EQ(s.plan.StartFreq, 10e6);
  EXPECT_EQ(s.plan.StepFreq, 10e6);
  TdOptionsController& td = GroupOf<SetupOutputTools>(*p).TdOptions();
  EXPECT_EQ(td.Text1, "-5.00");
  EXPECT_EQ(td.Text2, "50.00");
  EXPECT_TRUE(td.Option5.Value);
  td.Command1_Click();
  EXPECT_EQ(s.td.TDStartNs, -5.0);
  EXPECT_EQ(s.td.TDStopNs, 50.0);
}

// The TDR calculator writes a dielectric of 4 into the enhancement dialog (4.00, velocity
// 0.50); a load of a file at another dielectric shows that file's in both boxes, so
// that "Velocity factor" and Apply keep the loaded dielectric.
TEST_F(DialogLinks, AfterALoadTheVelocityBoxAgreesWithTheLoadedDielectric) {
  auto p = StartUncalibrated();
  VnaState& s = p->State();
  TdrSweepController& tdr = GroupOf<SetupOutputTools>(*p).TdrSweep();
  EnhancementController& enh = Enhancement(*p);
  tdr.DielectricText = "4";
  tdr.CalculateRange_Click();
  tdr.ApplyParameters_Click();
  ASSERT_EQ(enh.Ref.Text4, "4.00");
  ASSERT_EQ(enh.Ref.Text6, "0.50");

  prompter.files = {(BuiltDemoFolder() / "DefCal4.cal").string()};
  p->OnCommand("LoadCal");
  const float loaded = s.enh.EffDielectric;
  ASSERT_NE(loaded, 4.0f);
  EXPECT_EQ(enh.Ref.Text4, FormatMask(loaded, "#0.00"));
  EXPECT_EQ(enh.Ref.Text6, FormatMask(1 / std::sqrt(static_cast<double>(loaded)), "#0.00"));
  enh.Option4_Click();
  enh.ApplyEnhance_Click();
  EXPECT_NEAR(s.enh.EffDielectric, loaded, 0.03 * loaded) << "the velocity box's two decimals only";
}

TEST_F(DialogLinks, ALevelChangedInOneDialogSurvivesTheOthersApply) {
  auto p = StartUncalibrated();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  EnhancementController& enh = Enhancement(*p);
  enh.Show();

  // The calibration dialog's plan entry first, then the enhancement dialog's Apply.
  cal.Text6.Caption = "-7";
  ApplyPlan(cal, "100", "1000", 1);
  ASSERT_EQ(s.plan.Port1Level, -7.0f);
  EXPECT_EQ(enh.Text2, "-7.0");
  enh.ApplyEnhance_Click();
  EXPECT_EQ(s.plan.Port1Level, -7.0f);

  // The reverse.
  enh.Text2 = "-3";
  enh.ApplyEnhance_Click();
  ASSERT_EQ(s.plan.Port1Level, -3.0f);
  EXPECT_EQ(cal.Text6.Caption, "-3.0");
  cal.Command1_Click();
  EXPECT_EQ(s.plan.Port1Level, -3.0f);

  // A CW plan's time per point reaches the enhancement dialog's CW time box too.
  cal.SetCheck(cal.Check2, true);
  cal.Text7.Caption = "20";
  cal.Command1_Click();
  ASSERT_TRUE(s.plan.CWMode);
  EXPECT_EQ(enh.Text3, "20");
}

TEST_F(DialogLinks, ANewPlanTurnsTheTraceHoldOffAndApplyCalClearsTheReferencePlaneBox) {
  auto p = StartUncalibrated();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  MemorySetupController& memory = GroupOf<MarkerLimitTools>(*p).Memory();
  EnhancementController& enh = Enhancement(*p);
  p->OnCommand("SetMemory");
  memory.SelectHold(1);  // "Max "
  ApplyPlan(cal, "100", "1000", 1);
  EXPECT_TRUE(memory.Holdoff.Value);
  EXPECT_FALSE(memory.Holdmax.Value);
  EXPECT_EQ(s.display.MemoryHold, 0);

  // A one-port calibration applied: the enhancement dialog's plane box reads 0, and its
  // Apply leaves the cleared plane alone.
  enh.Show();
  enh.Ref.TimeInput = "12.5";
  cal.Select(cal.Option3);
  const std::pair<sim::OneportStandard, std::function<void()>> steps[] = {
      {sim::IdealLoad(), [&cal] { cal.M_Cal_Click(); }},
      {sim::IdealShort(), [&cal] { cal.S_Cal_Click(); }},
      {sim::IdealOpen(), [&cal] { cal.O_Cal_Click(); }}};
  for (const auto& [standard, step] : steps) {
    sweep.renderer.connection = sim::ConnectStandards(standard, standard);
    step();
  }
  Apply(cal);
  ASSERT_TRUE(s.cal.CalS11);
  EXPECT_EQ(enh.Ref.TimeInput, "0");
  enh.ApplyEnhance_Click();
  EXPECT_EQ(s.enh.RefPlaneLength, 0.0f);
}

TEST_F(DialogLinks, ANewActiveChannelShowsItsPlaneInTheEnhancementDialogWhoseApplyKeepsIt) {
  auto p = StartProgram();
  VnaState& s = p->State();
  EnhancementController& enh = Enhancement(*p);
  DisplaySetupController& display = GroupOf<MarkerLimitTools>(*p).Display();
  s.display.DisplayChannels[1].Parameter = "S21";
  s.enh.RefPlaneLengthS21 = 0.012;  // 12 mm
  enh.Show();
  ASSERT_EQ(enh.Ref.TimeInput, "0");
  // Channel 2 made active in the display dialog, all four shown.
  p->OnCommand("SetDisplay");
  display.SelectLayout(0);
  display.ActChSel.ListIndex = 1;
  prompter.shown.clear();
  display.ApplyDisplay_Click();
  ASSERT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  ASSERT_EQ(s.display.ActiveChannel, 2);
  EXPECT_EQ(enh.Ref.ListRefPlaneInput, 1);  // "mm"
  EXPECT_EQ(enh.Ref.TimeInput, "12");
  enh.ApplyEnhance_Click();
  EXPECT_NEAR(s.enh.RefPlaneLengthS21, 0.012, 1e-9);
}

TEST_F(DialogLinks, TheKitAndModuleDialogsSetTheCalibrationDialogsKitControls) {
  sim::EcalSim module;
  driver.Attach(module);
  auto p = StartProgram();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  CalKitFormController& kitForm = p->Kits().KitForm();
  cal.Show();

  // A port-1 kit without thru data while the one-kit type is selected: the two-kit type,
  // and the kit's name in the calibration dialog.
  s.kit.ThruDataAvail = true;  // the kit in force has its thru
  cal.Select(cal.Option7);
  ASSERT_TRUE(cal.Option7.Value);
  KitFileContents kit;
  kit.kit.Name = "Lab kit 3.5";
  const fs::path path = folders.DataFolder() / "nothru.kit";
  {
    std::ofstream out(path, std::ios::binary);
    out << WriteEditorKitFile(kit);
  }
  ASSERT_TRUE(kitForm.ReadKitFile(1, path.string()));
  EXPECT_TRUE(cal.Option5.Value);
  EXPECT_FALSE(cal.Option7.Value);
  kitForm.Command4_Click();  // Apply
  EXPECT_EQ(cal.Text4.Caption, "Lab kit 3.5");
  EXPECT_EQ(cal.Text5.Caption, s.kit.P2().Name);

  // The module's standards as the kit: "Enhanced isolation" ticked and locked, the
  // module's names in the kit boxes.
  ASSERT_NE(p->Kits().EcalBox(), nullptr);
  ASSERT_EQ(p->Kits().EcalBox()->Load_Ecal(1), "OK");
  EXPECT_TRUE(cal.Check3.Value);
  EXPECT_FALSE(cal.Check3.Enabled);
  EXPECT_EQ(cal.Text4.Caption, s.kit.P1().Name);
  EXPECT_NE(cal.Text4.Caption, "Lab kit 3.5");
  // A kit file in its place frees the box again.
  ASSERT_TRUE(kitForm.ReadKitFile(1, path.string()));
  EXPECT_TRUE(cal.Check3.Enabled);
  driver.Detach(module);
}

TEST_F(DialogLinks, TheEnhancementDialogShowsItsNoticeWhileItAppliesALongSweep) {
  auto p = StartUncalibrated();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  EnhancementController& enh = Enhancement(*p);
  struct Case {
    int pointsIndex, points;
    bool notice;
  } cases[] = {{10, 3001, true}, {1, 101, false}};
  for (const Case& c : cases) {
    ApplyPlan(cal, "100", "1000", c.pointsIndex);
    ASSERT_EQ(s.plan.NumPoints, c.points);
    enh.Show();
    ShownWindows shown;
    enh.ApplyEnhance_Click();
    const bool noticed =
        std::find(shown.titles.begin(), shown.titles.end(), "Enhancement Updating") != shown.titles.end();
    EXPECT_EQ(noticed, c.notice) << c.points;
  }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// What the display set-up and the time-domain options store, channel by channel.
std::string DisplayedSettings(const VnaState& s) {
  std::string out = s.display.ChannelLayout + " active " + std::to_string(s.display.ActiveChannel);
  for (const DisplayChannel& c : s.display.DisplayChannels)
    out += " | " + c.Parameter + " " + c.GraphType + " " + c.Units + " " + std::to_string(c.RefValue) + " " +
           std::to_string(c.ScalePerDiv) + " " + std::to_string(c.RefPosition);
  const TimeDomainState& t = s.td;
  out += " | TD " + std::to_string(t.TDStartNs) + " " + std::to_string(t.TDStopNs) + " " +
         std::to_string(t.TDStepNs) + " " + t.TDTermination + " " + t.TDWindow + " " + std::to_string(t.KaiserOrder);
  return out;
}

TEST_F(DialogLinks, AfterLoadCalAndStatusEveryDialogShowsTheLoadedStateAndItsApplyChangesNothing) {
  auto p = StartProgram();
  VnaState& s = p->State();
  CalibrationController& cal = Cal(*p).Controller();
  DisplaySetupController& display = GroupOf<MarkerLimitTools>(*p).Display();
  MemorySetupController& memory = GroupOf<MarkerLimitTools>(*p).Memory();
  TdOptionsController& td = GroupOf<SetupOutputTools>(*p).TdOptions();
  // Every dialog loaded once before the load, the calibration dialog on another type
  // and kit.
  cal.Show();
  for (const char* command : {"SetDisplay", "SetDomain", "SetMemory"}) p->OnCommand(command);
  cal.Select(cal.Option3);
  cal.Text4.Caption = cal.Text5.Caption = "Kit of before";

  // The demo's time-domain set: channel 1 shows S11 in time, channels 1 and 2 shown.
  prompter.files = {(BuiltDemoFolder() / "DefCal4.cal").string()};
  prompter.shown.clear();
  p->OnCommand("LoadCal");
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  ASSERT_EQ(s.display.DisplayChannels[0].GraphType, "TD");
  ASSERT_TRUE(s.cal.Cal12Term && !s.cal.CalUT && !s.cal.CalTRL);

  // The calibration dialog: the loaded type with its step buttons, kits and plan.
  EXPECT_TRUE(cal.Option5.Value);
  EXPECT_FALSE(cal.Option3.Value);
  EXPECT_TRUE(cal.Iso_Cal.Enabled && cal.Thru_Cal.Enabled);
  EXPECT_EQ(cal.Text4.Caption, s.kit.P1().Name);
  EXPECT_EQ(cal.Text5.Caption, s.kit.P2().Name);
  EXPECT_EQ(cal.PntsComboIndex, PointsChoiceIndex(s.plan.NumPoints));
  EXPECT_EQ(cal.Text6.Caption, FormatMask(s.plan.Port1Level, "#0.0"));

  // Display Set Up and Time Domain Options show what was loaded ...
  EXPECT_EQ(display.ListGraphType.Text(), "TD");
  EXPECT_EQ(display.ListParameters.Text(), "S11");
  EXPECT_TRUE(display.LayoutOption[2].Value);  // "CH1, CH2"
  EXPECT_TRUE(td.Option5.Value);               // "Enter T1, T2"
  EXPECT_TRUE(td.Option2.Value);               // "Hanning"
  EXPECT_EQ(td.Text1, "-1");
  EXPECT_EQ(td.Text2, "4");
  // The windows as shown (kept when VORN_KEEP_PICTURES names a folder).
  for (const char* command : {"SetDisplay", "SetDomain"}) p->OnCommand(command);
  if (const char* keep = std::getenv("VORN_KEEP_PICTURES"))
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->windowTitle() == "Time Domain Options" || w->windowTitle() == "Display Set Up"))
        w->grab().save(QString(keep) + "/loaded_" + w->windowTitle().replace(' ', '_') + ".png");
  // ... and their Apply stores it as it is.
  const std::string loaded = DisplayedSettings(s);
  display.ApplyDisplay_Click();
  td.Command1_Click();
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(DisplayedSettings(s), loaded);

  // A status file saved with "Divide": the memory dialog shows it after the load.
  memory.SelectMath(2);
  const fs::path status = folders.DataFolder() / "divide.sta";
  {
    std::ofstream out(status, std::ios::binary);
    out << WriteStatusFile(s);
  }
  memory.SelectMath(0);
  memory.SelectHold(2);
  prompter.files = {status.string()};
  p->OnCommand("LoadCal");
  ASSERT_EQ(s.display.MemoryMathOp, "Divide");
  EXPECT_TRUE(memory.DivideSelect.Value);
  EXPECT_FALSE(memory.PlusSelect.Value);
  EXPECT_EQ(memory.Holdmin.Value, s.display.MemoryHold == 2);
}

}  // namespace
}  // namespace vorn::test
