#pragma once
// The calibration dialog ("Calibration"): the sweep plan entry, the choice of the
// calibration type, the step buttons with the acquisition of the reflection standards,
// and Apply Cal with its log line. UI-free: the fields are the dialog's controls, the
// methods its handlers; the Qt view mirrors the fields and forwards the clicks, the
// remote library drives it hidden.
//
// Setting an option button or a check box from code to a new value runs its click
// handler as a user click does (Select / SetCheck); setting the value it already has
// runs nothing.

#include <array>
#include <string>
#include <vector>

#include "calibration/calibration_ports.h"
#include "calibration/plan_entry.h"
#include "controls/dialog_control.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/moving_average.h"

namespace vorn {

// The 19 entries of the points list and the counts they stand for.
inline constexpr int kNumPointsChoices = 19;
extern const std::array<const char*, kNumPointsChoices> kPointsChoiceTexts;
extern const std::array<int, kNumPointsChoices> kPointsChoiceCounts;
// The list position of a count: 51 -> 0, 0 and 101 -> 1, another listed count its own
// position; -1 for a count not in the list.
int PointsChoiceIndex(int numPoints);
bool IsTimeDomainCount(int numPoints);

// The calibration log's file name: serial number as "0000" + "-log.txt".
std::string CalLogFileName(int serialNumber);
// One line of the calibration log, CR LF ended.
std::string CalLogLine(const std::string& panel3, const std::string& panel5,
                       const std::string& date, const std::string& time);

// The progress bar of the dialog (0..100, a 32-bit value shown whole).
class CalProgressBar final : public Progress {
public:
  void SetValue(int value) override { value_ = static_cast<float>(value); }
  int Value() const override { return static_cast<int>(value_); }
  void SetExact(float v) { value_ = v; }
  float Exact() const { return value_; }

private:
  float value_ = 0.0f;
};

// Which of the seven types is selected.
enum class CalKind { S11, S21, S11S21, TwoKit, OneKit, UnknownThru, TRL };

class CalibrationController {
public:
  CalibrationController(VnaState& state, const Services& services, CalInstrument& instrument,
                        CalTermComputer& terms, CalWindowHooks hooks = {},
                        CalOtherSteps* otherSteps = nullptr, GraphPort* graph = nullptr);
  // Its plan entry works on its own members.
  CalibrationController(const CalibrationController&) = delete;
  CalibrationController& operator=(const CalibrationController&) = delete;

  // --- controls ----------------------------------------------------------------
  // Frame "Set Sweep Frequency"
  DialogControl Option1, Option2, Option8;  // "MHz", "kHz", "GHz"
  DialogControl Check1;                     // "Centre/Span format"
  DialogControl Label1, Label2, Label3, Label4;
  DialogControl Text1, Text2, Text3;        // start, stop, step (Caption = text)
  int PntsComboIndex = -1;                  // selected entry of PntsCombo, -1 none
  std::vector<std::string> PntsComboItems;
  DialogControl Command2;                   // "TDR Opts"
  DialogControl Label6, Label11, Text6;     // level
  DialogControl Label12, Label13, Check2;   // CW mode
  DialogControl Label10, Text7;             // CW time per point
  DialogControl Command1;                   // "Apply"
  // Frame "Cal Kit Loaded"
  DialogControl Label5, Text4, Label7, Text5;
  // Frame "Measurement"
  DialogControl Option3, Option4, Option6, Option5, Option7, Option9, Option10, Label8;
  // Frames "Reflection" and "Transmission"
  DialogControl M_Cal, S_Cal, O_Cal, Iso_Cal, Thru_Cal, Check3, Command3;
  CalProgressBar ProgressBar1;
  DialogControl App_Cal, Cls_Cal;
  std::string Caption = "Calibration";
  // The step dialogs' buttons, as their own dialogs leave them.
  StepDialogButtons MatchCal, ShortCal, OpenCal, ThruCalForm;

  // --- dialog state kept with the dialog -----------------------------------------
  bool CalCommsError = false;
  int IsoMethod = 0;
  bool Loaded = false;
  MovingAver CalAverS11, CalAverS21, CalAverS22, CalAverS12;

  // --- handlers ---------------------------------------------------------------------
  void Form_Load();
  // Shows the dialog: loads it on first use.
  void Show();
  void Option3_Click();
  void Option4_Click();
  void Option5_Click();
  void Option6_Click();
  void Option7_Click();
  void Option9_Click();
  void Option10_Click();
  void Check3_Click();
  void Command3_Click();
  void Cls_Cal_Click();
  // The title bar's close box: refused, does what "Close" does.
  void Form_QueryUnload();
  // Sweep frame
  void Command1_Click();
  void Check1_Click();
  void Check2_Click();
  void Option1_Click();
  void Option2_Click();
  void Option8_Click();
  void Command2_Click();
  // Apply Cal / Abort Cal
  void App_Cal_Click();
  // Step buttons
  void M_Cal_Click();
  void S_Cal_Click();
  void O_Cal_Click();
  void Iso_Cal_Click();
  void Thru_Cal_Click();

  // Apply Cal once its completeness checks passed: the error terms of the type, the
  // calibration flags and texts, the step state, the reference planes and the storing of
  // the calibration. False when the computation refused; nothing was changed then.
  bool ApplyCalibration(CalKind kind);
  // The remote library's TRL isolation readings (TrlReflS21, TrlReflS12) set to zero over
  // the plan's points; the entries beyond the plan keep their values.
  void TRL_ClearIsolation();
  // Why the last acquisition ended before its end ("Sweep Not Set", "No Response",
  // "Comms error, repeat cal step", "Aborted"); empty after one that ran to its end.
  std::string StepFailure;

  // Relabels the step buttons for the selected type.
  void SetCalTypeButtons();
  // After a calibration file is loaded: the buttons of the type in force.
  void SetCalButtons();
  void UpdateCalFreqParameters();
  bool TestAbortCal() const { return state_.calStep.AbortCal; }

  // Selects an option button of the type frame or the unit frame, running its handler
  // when it changes; ticks or unticks a check box likewise.
  void Select(DialogControl& option);
  void SetCheck(DialogControl& box, bool value);
  void SelectPoints(int index) { PntsComboIndex = index; }

  CalKind SelectedKind() const;
  // Whether the step controls can be clicked now (false while a step runs, except
  // "Abort Cal").
  bool StepControlsEnabled() const { return !state_.calStep.CalStepRunning; }

  // --- the acquisitions of the reflection standards ------------------------------------
  void Match_Cal();
  void Short_Cal();
  void Open_Cal();
  void Match_Cal3();
  void Short_Cal3();
  void Open_Cal3();
  void Match_Cal2();
  void Short_Cal2();
  void Open_Cal2();
  void Match_Cal4(bool p1Flag);
  void Match_Cal5(bool p1Flag);
  void ShortOpen_Cal(bool p1Flag);
  void ShortOpen_Cal2(bool p1Flag);
  void Open_Cal4(bool p1Flag);
  // The thru and isolation standards.
  void ThruCal();
  void ThruCal2();
  void ThruCal3();
  void ThruCal4();
  void ThruCal5();
  void Isolation_Cal();
  void Isolation_Cal3();
  void Isolation_Cal4();
  // plainIsBase: without enhanced isolation the readings are kept as the base terms too
  // (the one-kit type, whose base terms nothing else measures), so that the isolation
  // stays in force after its thru step and after its calibration file is read.
  void Isolation_Cal4(bool plainIsBase);
  void Isolation_Cal5();
  // The TRL/TRM standards (the argument of the thru and the reflect is not used).
  void TRL_ThruCal(const std::string& arg);
  void TRL_LineCal(const std::string& standard);
  void TRL_ReflectCal(const std::string& arg);
  // The remote library's TRL isolation step: terminations on both ports, the forward and
  // reverse transmissions of every point (averaged over NumAverages sweeps) into
  // TrlReflS21 and TrlReflS12, stored only when every point of every sweep arrived.
  void TRL_IsolationCal();

  VnaState& State() { return state_; }
  // The other windows this dialog writes; the program sets them once its dialogs exist.
  CalWindowHooks& Hooks() { return hooks_; }

private:
  struct Member;  // one acquisition's table row
  void RunAcquisition(const Member& m);
  void DelCal();
  void SetStepCaptionsPlain();
  void ClearStepFlags();
  void Panel(int panel, const std::string& text);
  MsgResult Say(const std::string& text, const std::string& title = {},
                MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None);
  void Yield();
  void InterpolateFactory();
  bool Lib() const { return state_.IsLibrary(); }
  void StepButton(DialogControl& button, const char* title, int which);
  bool RouteStep(int which);
  bool LineSteps();
  void FinishStep(DialogControl& button, int which);
  bool ComputeTerms(CalKind kind);
  void AppendCalLog(const std::string& panel3);
  void SelectType(DialogControl& option);
  DialogControl* SelectedTypeOption();

  VnaState& state_;
  Services svc_;
  CalInstrument& inst_;
  CalTermComputer& terms_;
  CalWindowHooks hooks_;
  CalOtherSteps* other_;
  GraphPort* graph_;
  bool cwWarnArmed_ = false;
  std::string panel3Text_;  // library: the calibration text that panel 3 would show
  // The sweep frame's Apply, on this dialog's boxes; the calibration it keeps, restores,
  // interpolates or deletes through PlanPort().
  PlanCalibrationPort PlanPort();
  PlanEntry plan_{state_, svc_, inst_, hooks_, graph_,
                  {Option1, Option2, Option8, Check1, Check2, Text1, Text2, Text3, Text6, Text7, PntsComboIndex},
                  PlanPort()};
};

}  // namespace vorn
