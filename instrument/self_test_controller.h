#pragma once
// The "Hardware Diagnostics" dialog without its window: the four verdict boxes of the
// self-test, its progress bar, the two diagnostic-file commands and the two service
// switches. Created once; later openings only show it again.
//
// When the analyser stops answering, the self-test stops: the test in progress and the
// tests after it read "No Response".

#include <functional>
#include <string>
#include <utility>

#include "instrument/diagnostic_files.h"
#include "instrument/self_test.h"
#include "controls/service_controls.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class PlanUploader;
class PointStream;
class UsbLink;

inline constexpr const char* kDiagnosticFileFilter =
    "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";

// Tools > "Diagnostic Tests": true when the dialog may be shown; otherwise the refusal
// has been shown.
bool MayOpenDiagnostics(const VnaState& state, Prompter& prompter);

// What the dialog takes from the layers around it.
struct DiagnosticsHooks {
  SelfTestHooks selfTest;
  // ReadPointRaw8 of one two-direction point: false when the point came short.
  std::function<bool(RawPoint16& values, int bwIndex, int lowFreq, int point)> readPointRaw8;
  // LowFreqPoint of plan point j + 1 (j from 0).
  std::function<int(int j)> lowFreqPoint;
  // The remote library computes the factory correction terms for the plan before the
  // receiver-data sweep.
  std::function<void()> computeFactoryTerms;
  // The switches' program-wide values: MiscCorrOff (true = corrections OFF) and
  // ReturnToStart (1 or 0).
  bool* miscCorrOff = nullptr;
  int* returnToStart = nullptr;
  // The current date (short-date format) and time, for the diagnostic log.
  std::function<std::pair<std::string, std::string>()> dateTime;
  // Called when a test run has gone through every test (the remote library's InsDiag
  // reports "Tests completed" after it).
  std::function<void()> testsFinished;
};

// The hooks the instrument layer can fill: the self-test's one-point upload and single
// readings, the plan's low-frequency flags, the factory terms of the plan and the two
// switches' values in the state. ReadPointRaw8 (the sweep engine's) and the date and
// time are left to the program.
DiagnosticsHooks MakeDiagnosticsHooks(VnaState& state, PlanUploader& uploader, PointStream& stream,
                                      Prompter& prompter);

class DiagnosticsTestsController {
public:
  DiagnosticsTestsController(VnaState& state, UsbLink& link, const Services& services,
                             DiagnosticsHooks hooks);

  // Shows the dialog; the first time runs Form_Load.
  void Show();
  void Form_Load();
  void Command1_Click();  // "Start Tests"
  void Command2_Click();  // "Close"
  void Command3_Click();  // "Cal Terms"
  void Command4_Click();  // "Receiver data"
  void Option1_Click();   // corrections "ON"
  void Option2_Click();   // corrections "OFF"
  void Option3_Click();   // return to start "Yes"
  void Option4_Click();   // return to start "No"

  // The diagnostic log that Start Tests appends to.
  std::string LogFilePath() const;

  DialogControl Form{"Hardware Diagnostics"};  // hidden until shown
  DialogControl Frame1{"Tests"};
  DialogControl Label1{"Synthesiser Range"};
  DialogControl Label3{"Test Signal Levels"};
  DialogControl Label4{"Receiver Levels"};
  DialogControl Label5{"Receiver Crosstalk"};
  DialogControl Text1{kNotTestedText};
  DialogControl Text3{kNotTestedText};
  DialogControl Text4{kNotTestedText};
  DialogControl Text5{kNotTestedText};
  ProgressField ProgressBar1;
  DialogControl Command1{"Start Tests", "Click to begin diagnostic tests"};
  DialogControl Command2{"Close", "Click to close the daignostic tests form"};
  DialogControl Command3{"Cal Terms", "Click to save current calibration terms to disk"};
  DialogControl Command4{
      "Receiver data",
      "Click to perform a sweep and save all receiver raw data to a hardisk file"};
  DialogControl Frame{"Miscellaneous corrections"};
  DialogControl Option1{"ON", "Select to enable software enhancements to know hardware errors",
                         true};
  DialogControl Option2{
      "OFF", "Select to disable software enhancements to know hardware errors (not recommended)"};
  DialogControl Frame2{"Return to start after sweep"};
  DialogControl Option3{"Yes", "Select to force a return to start at the end of the sweep"};
  DialogControl Option4{"No", "Select to leave test signal frequency at the last test frequency",
                         true};

private:
  void TemperatureTimer(bool on);
  void AppendLog();
  // The folder of the file dialogs is there (the program makes it when missing).
  bool DiagnosticFolderReady();
  void RunTests();

  VnaState& state_;
  UsbLink& link_;
  Services svc_;
  DiagnosticsHooks hooks_;
  bool loaded_ = false;
};

}  // namespace vorn
