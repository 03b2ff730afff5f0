#pragma once
// The reference-plane extension of the enhancement dialog's "Ref Plane (applies to
// active channel)" frame: the entry read by Apply, Auto Ref (the mean delay from the
// phase slope of the active parameter, and with "Enhanced" the per-point plane that
// brings the trace to 1 at 0 degrees), and the display rule used when the active
// channel changes. The measurement loop applies what is stored here.

#include <string>
#include <string_view>

#include "controls/dialog_control.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// kSpeedOfLight (c, m/s) comes with the kit state.

// The units list: "cm", "mm", "ns", "ps" at indices 0 to 3.
inline constexpr const char* kRefPlaneUnits[4] = {"cm", "mm", "ns", "ps"};

struct RefPlaneFrame {
  int ListRefPlaneInput = 1;  // selected unit, -1 none
  DialogControl ListRefPlaneInputCtl{"", "Select units of reference plane"};
  std::string TimeInput = "0";
  DialogControl TimeInputCtl{"", "Value of measurement reference plane extension"};
  DialogControl Command1{"Auto Ref", "Click to move reference plane (refer to users manual)"};
  DialogControl Check5{"Enhanced", "Check to include loss to auto reference"};
  DialogControl Option3{"Eff dielectric"};
  DialogControl Option4{"Velocity factor"};
  std::string Text4 = "1.0";
  DialogControl Text4Ctl{"", "Value applied reference plane settings and time domain markers' time and distance readouts"};
  std::string Text6 = "1.0";
  DialogControl Text6Ctl;
  std::string Text7 = "0";
  DialogControl Text7Ctl{"", "Value of loss of reference plane extension. Only valid with reference plane extension > 0"};

  RefPlaneFrame() {
    Option3.Value = true;
    Text6Ctl.Enabled = false;
  }
};

// The stored extension of one parameter; null members for a name that is none of the
// four.
struct ParamPlane {
  double* length = nullptr;
  double* delay = nullptr;
  double* loss = nullptr;
  PointArray* enLen = nullptr;
  PointArray* enDelay = nullptr;
  PointArray* enLoss = nullptr;
  bool valid() const { return length != nullptr; }
};
ParamPlane PlaneOf(EnhancementState& e, std::string_view parameter);

// The Parameter of the active display channel: of channels 1 to 4 the last one whose
// IsActive is set; empty when none is.
std::string ActiveParameter(const DisplayState& d);

// The largest effective dielectric constant the dielectric boxes take.
inline constexpr double kMaxEffDielectric = 625.0;

// Dielectric entry as Apply and Auto Ref read it ("Eff dielectric" 1..625 or
// "Velocity factor" 0.04..1); both boxes rewritten.
void ReadDielectric(EnhancementState& e, RefPlaneFrame& f);
// The same rule on any pair of boxes: the dielectric constant the entry gives, both
// boxes rewritten "#0.00".
float ReadDielectricBoxes(bool dielectricSelected, std::string& dielectricBox, std::string& velocityBox);

// The reference-plane step of Apply: unit, dielectric, length, delay, loss; stored for
// the active parameter.
void ApplyRefPlane(VnaState& s, RefPlaneFrame& f);

// Auto Ref. Refusals are shown through the prompter and change nothing.
void AutoRef(VnaState& s, RefPlaneFrame& f, Prompter& prompter);

// The refined length (m) of point j (from 1) of parameter p for the trial length L;
// 0 for a name that is none of the four.
double GetEnRefPlane(const VnaState& s, int j, std::string_view p, double L);

// "Enhanced" clicked: unticked returns to the plain plane at once.
void RefPlaneCheck5_Click(VnaState& s, RefPlaneFrame& f);
// "Eff dielectric" (3) / "Velocity factor" (4) selected.
void RefPlaneOption_Click(RefPlaneFrame& f, int option);

// The display rule after a change of the active channel: "mm", the parameter's stored
// length shown, and its length and delay loaded into RefPlaneLength / RefPlaneDelay.
void ShowActiveChannelPlane(VnaState& s, RefPlaneFrame& f);
// The display rule alone (the dialog's load): "mm" and the active parameter's stored
// length shown; RefPlaneLength / RefPlaneDelay keep what they hold.
void ShowStoredPlane(VnaState& s, RefPlaneFrame& f);

inline constexpr const char* kAutoRefTitle = "AutoRef";
inline constexpr const char* kNoCalibrationText = "No Calibration";
inline constexpr const char* kNoCalForGraphText = "Warning: No Cal for Active Graph";
inline constexpr const char* kRefPlaneNotZeroText = "Set Ref Plane value to 0mm and Apply first";
inline constexpr const char* kRefPlaneNotZeroTitle = "AutoRef Start Value";

}  // namespace vorn
