#pragma once
// The kit selection dialog "Calibration Kit Parameters", without its window: reads a
// kit file into port 1 or port 2 of the kit in force, shows the kit, takes the edited
// boxes back on Apply and warns when the kits do not cover the sweep.
//
// Controls are fields (a text box's text is its Caption, a check box's or option's
// state its Value); handlers are methods. The dialog is hidden, never unloaded.

#include <functional>
#include <string>

#include "calkit/kit_file.h"
#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// What the kit dialog does to the other dialogs. An empty entry is skipped.
struct KitFormLinks {
  // The calibration dialog: its kit-name boxes (Text4 port 1, Text5 port 2), whether
  // "Non-insertable DUT (1 cal kit)" is selected, selecting "Insertable DUT(2 cal
  // kits)", enabling its "Enhanced isolation" box and its refresh.
  std::function<void(const std::string&)> CalibrationText4, CalibrationText5;
  std::function<bool()> CalibrationNonInsertable;
  std::function<void()> CalibrationSelectInsertable;
  std::function<void(bool)> CalibrationEnhancedIsoEnabled;
  std::function<void()> CalibrationRefresh;
  // The mixer dialog's kit-name box.
  std::function<void(const std::string&)> MixerText8;
  // "Cal Kit Editor": shows the kit editor.
  std::function<void()> ShowKitEditor;
  // "Elecronic Cal Kit": looks for the module, then shows its dialog modally.
  std::function<void()> IdentifyEcal;
  std::function<void()> ShowEcalBox;
};

class CalKitFormController {
public:
  CalKitFormController(VnaState& state, Services services, KitFormLinks links = {});

  void Form_Load();
  void Command1_Click();  // Load P1 Kit
  void Command5_Click();  // Load P2 Kit
  void Command4_Click();  // Apply
  void Command2_Click();  // Cal Kit Editor
  void Command3_Click();  // Close
  void Command6_Click();  // Elecronic Cal Kit
  // The window's close box: refused, the dialog is hidden instead. Returns true (cancel).
  bool Form_QueryUnload();
  // Option pairs: clicking one selects it and clears its partner.
  void Option_Click(int k);

  // The transfer of Apply without the range warning. Always "OK".
  std::string Remote_CalKitApply();
  // Shows the first range warning that applies, if any.
  void CheckKitFreq();

  // The kit names of the kit in force into the calibration and mixer dialogs.
  void ShowKitNamesElsewhere();
  // The boxes after the electronic module's data became the kit: offsets, zero lumped
  // values and losses, every data box ticked, names and sexes.
  void ShowModuleKit();

  // Reads a kit file into a port (1 or 2) as Load P1/P2 Kit do after the file dialog.
  // Returns true when the file was read; a failure has been shown.
  bool ReadKitFile(int port, const std::string& path);
  // The remote library's read of a kit file into port 1 (port 1) or port 2 (any other
  // port), shown in the boxes. Nothing is shown on a failure, and the kit stays as it
  // was. "OK" or "Error".
  std::string RemLoadKitFile(int port, const std::string& path);
  // The other windows this dialog writes; the program sets them once its dialogs exist.
  KitFormLinks& Links() { return links_; }

  DialogControl Form{"Calibration Kit Parameters"};
  // Port 1: name, open offset, C0..C3, inductance, thru length, short offset, losses.
  DialogControl Text1, Text2, Text4, Text5, Text6, Text7, Text13, Text15, Text16, Text18, Text19;
  // Port 2.
  DialogControl Text3, Text8, Text9, Text10, Text11, Text12, Text14, Text17, Text20, Text21;
  // TRL line boxes of the port-1 frame (Text24..27, reflect Text28) and port-2 frame.
  DialogControl Text24, Text25, Text26, Text27, Text28;
  DialogControl Text30, Text31, Text34, Text35, Text33;
  DialogControl Option1{"Female"}, Option2{"Male"}, Option3{"Female"}, Option4{"Male"};
  DialogControl Check1{"Load data available"}, Check2{"Load data available"};
  DialogControl Check3{"Thru data available"};
  DialogControl Check4{"Short and Open data avaiable"}, Check5{"Short and Open data available"};
  DialogControl Command1{"Load P1 Kit"}, Command5{"Load P2 Kit"}, Command4{"Apply"};
  DialogControl Command2{"Cal Kit Editor"}, Command3{"Close"}, Command6{"Elecronic Cal Kit"};

  static constexpr const char* kMinWarnP1 = "Warning: Port 1 kit minimum frequency above the minimum set in sweep.";
  static constexpr const char* kMinWarnP2 = "Warning: Port 2 kit minimum frequency above the minimum set in sweep.";
  static constexpr const char* kMaxWarnP1 = "Warning: Port 1 kit maximum frequency below the maximum set in sweep.";
  static constexpr const char* kMaxWarnP2 = "Warning: Port 2 kit maximum frequency below the maximum set in sweep.";

private:
  struct PortBoxes;
  PortBoxes Boxes(int port);
  void LoadKit(int port);
  bool Commit(int port, const KitFileContents& c);
  // The port's boxes from the kit in force; the open offset with `openMask`.
  void ShowPort(int port, const char* openMask);
  void ShowThruLength();
  void ShowTrl();
  void ApplyPort(int port);
  void Transfer();

  VnaState& state_;
  Services services_;
  KitFormLinks links_;
};

}  // namespace vorn
