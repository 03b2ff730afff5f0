#pragma once
// The "Compare data" dialog without its window: a full two-port measurement (the
// corrected data of the last sweep) judged point by point against a reference (the
// memory traces of channels 1 to 4: S11, S21, S12, S22) within the root-sum-square of
// the instrument's and the reference's uncertainty; the results shown page by page and
// saved as a text report.
//
// The results carry the plan they were computed on: each Compare clears the rows of
// the one before, and the pages and the report show that comparison's points.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/dialog_control.h"
#include "measfiles/meas_export.h"
#include "measfiles/uncertainty_file.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kUncertaintyFilter = "All Files (*.*)|*.*|dat_files(*.dat)|*.dat|";
inline constexpr const char* kCompareReportFilter = "All Files (*.*)|*.*|text_files(*.txt)|*.txt|";
inline constexpr int kCompareSlotsPerPage = 27;

// Utilities > "Compare Data": true when channels 1 to 4 hold memory traces of S11, S21,
// S12 and S22; otherwise the message has been shown.
bool MayOpenCompareData(const VnaState& state, Prompter& prompter);

class CompareDataController {
public:
  CompareDataController(VnaState& state, Prompter& prompter, DateTimeSource dateTime = {});

  void Show() { Form.Visible = true; }
  // The main window's colour scheme reaches the dialog: both load buttons lose the
  // highlight of a good load.
  void SetDefaultScheme() { Command1.Colour = Command2.Colour = SchemeColour::Button; }
  void Command1_Click();  // the instrument's uncertainty file
  void Command2_Click();  // the reference's uncertainty file
  void Check1_Click(bool ticked);  // "Ignore reference uncertainty"
  void Command3_Click();  // "Compare"
  void Command4_Click();  // "Close"
  void Command5_Click() { ShowNextResultsPage(); }  // "Page down"
  void Command6_Click();  // "Save results"
  void Command7_Click() { ShowPrevResultsPage(); }  // "Page up"

  void ShowNextResultsPage();
  void ShowPrevResultsPage();

  // The look-ups of the four tables.
  void GetInstReflUncty(double f, double re, double im, float& mag, float& phase) const;
  void GetInstTransUncty(double f, double re, double im, float& mag, float& phase) const;
  void GetRefReflUncty(double f, double re, double im, float& mag, float& phase) const;
  void GetRefTransUncty(double f, double re, double im, float& mag, float& phase) const;

  DialogControl Form{"Compare data", {}, false, false};
  DialogControl Frame1{"Set Measurement Uncertainty"};
  DialogControl Label1{"This instrument"};
  DialogControl Command1{"Select file holding data",
                         "Click to load file holding measurement undetainty definition for this instrument"};
  DialogControl Label2{"Reference measurement"};
  DialogControl Command2{"Select file holding data",
                         "Click to load file holding measurement undetainty definition for thie reference measurement"};
  DialogControl Check1{"Ignore reference uncertainty", {}, true};
  DialogControl Frame2{"Enter heading to add to displayed comparison results"};
  DialogControl Text2{};  // the heading: its Caption is the text typed
  DialogControl Command3{"Compare", "Click to perform measurement comparison and display results"};
  DialogControl Command6{"Save results"};
  DialogControl Command4{"Close", "Click to close the form and exit"};
  DialogControl Command5{"Page down", {}, false, true, false};
  DialogControl Command7{"Page up", {}, false, true, false};
  DialogControl Text1{"- no data -\r\n"};  // the results page: its Caption is the text shown

  UncertaintyTable InstReflTable, InstTransTable, RefReflTable, RefTransTable;
  bool InstUncertaintyLoaded = false;

  // Result lines of the last comparison per parameter (S11, S21, S12, S22), point i at
  // index i - 1, each ending with CR LF.
  std::array<std::vector<std::string>, 4> ResultRows;
  bool AllPassed = false;
  int32_t PagePosition = 1;
  int32_t LastPageSpan = 0;
  // The points of the last comparison: 0 before the first.
  int ResultPoints() const { return resultPoints_; }

  // One result line (exposed for the report's layout).
  static std::string ResultLine(int parameter, double freqMHz, double mRe, double mIm, double rRe,
                                double rIm, float instMag, float instPh, float refMag, float refPh,
                                bool& passed);

private:
  void LoadUncertainty(bool instrument);
  std::string ComposePage(int32_t& p, bool pageUp, int& placed) const;

  VnaState& state_;
  Prompter& prompter_;
  DateTimeSource dateTime_;
  int resultPoints_ = 0;
};

}  // namespace vorn
