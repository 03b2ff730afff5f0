#pragma once
// What a complete read of a calibration or status file puts into the controls of the
// dialogs that show the loaded state: the calibration, kit, module, enhancement,
// display set-up, time-domain options, limit and label dialogs. Computed from the state
// just read; the dialogs' controllers take them over (CalFileHost::ShowLoadedControls).
// An empty optional leaves that control as it was.

#include <array>
#include <optional>
#include <string>

#include "state/cal_in_force.h"

namespace vorn {

struct KitPortControls {
  std::string Name;
  bool Male = true;                      // "Male" selected, else "Female"
  std::string ShortMm, OpenMm;           // "#0.000"
  std::string OpenLoss, ShortLoss;       // "#0.00"
  std::array<std::string, 4> C;          // C0 / 1e-15 .. C3 / 1e-45, "#0.00"
  std::string ShortLpH;                  // "#0.00"
  bool LoadDataCheck = false;            // "Load data available"
  bool ShortOpenCheck = false;           // "Short and Open data avai(l)able"
};

// One call of the display set-up dialog's list setting for one channel.
struct DisplayParaLists {
  std::optional<int> UnitsIndex;      // "ps" 0 .. "deg" 6
  std::optional<int> ParameterIndex;  // "S11" 0, "S21" 1, "S12" 2, "S22" 3
  std::optional<int> GraphTypeIndex;  // "LogMag" 0 .. "Polar linear" 9
  std::string RefText, ScaleText;     // leading blank when not negative
  int RefPositionIndex = 0;           // the list's entries 0..9
  std::optional<int> LayoutOption;    // 1 "ALL", 2 "CH1", 3 "CH1, CH2", 4 "CH3, CH4"
};

// The calibration dialog's type option that a loaded calibration chooses: 3 S11, 4 S21,
// 6 S11+S21, 5 the two-kit type for 12 terms, 9 unknown thru, 10 TRL; 0 for none.
constexpr int CalTypeOptionOf(CalInForce k) {
  switch (k) {
    case CalInForce::None: return 0;
    case CalInForce::S11: return 3;
    case CalInForce::S21: return 4;
    case CalInForce::S11S21: return 6;
    case CalInForce::TwelveTerm: return 5;
    case CalInForce::UnknownThru: return 9;
    case CalInForce::TRL: return 10;
  }
  return 0;
}

struct LoadedControls {
  // Calibration dialog.
  bool EnhancedIsoCheck = false;       // "Enhanced isolation"; ticked disables "Isolation"
  std::string KitBoxP1, KitBoxP2;      // Text4, Text5
  std::optional<int> CalTypeOption;    // 9 unknown thru, 10 TRL (chosen by the read)
  std::string LevelText;               // "#0.0", also the enhancement dialog's level box
  std::optional<int> PointsListIndex;  // PntsCombo
  std::optional<std::array<std::string, 3>> FreqTexts;  // start, stop, step boxes
  bool CWCheck = false;                // Check2; also enables the CW time box

  // Kit dialog and module dialog.
  KitPortControls Port1, Port2;
  bool ThruDataCheck = false;
  std::optional<std::array<std::string, 4>> TrlBandTexts;  // GHz, "#0.00"
  std::string TrlReflect;
  int EcalOrientationOption = 1;  // 1 A(f)-B(f), 2 A(f)-B(m), 3 B(m)-A(f)

  // Enhancement dialog.
  bool EnhancedRefPlaneCheck = false;  // "Enhanced"
  std::string RefPlaneLossText;        // "#0.00"
  std::string SmoothingText;           // "#0"
  std::string AveragesText;            // "##0"
  int BandwidthListIndex = 0;
  std::string SmoothApertureText;      // "##0"
  std::optional<int> RefPlaneUnitsIndex;  // "cm" 0, "mm" 1, "ns" 2, "ps" 3
  std::string RefPlaneValueText;
  std::string EffDielectricText;       // "#0.00"; the "Eff dielectric" option is selected
  std::string VelocityFactorText;      // 1 / sqrt(EffDielectric), "#0.00"
  std::string SystemZoText;            // "##0"
  bool ConvertZoCheck = false;
  bool ExternalZoCheck = false;

  // Display set-up dialog: the active-channel list and the four list settings in the
  // order applied (channels 1 to 4; the lists end holding channel 4's).
  int ActiveChannelIndex = 0;
  std::array<DisplayParaLists, 4> ChannelLists;
  bool ShowGraphValuesTick = false;  // ticks "Display values on graph"; false leaves it

  // Time-domain options.
  std::optional<int> TDTerminationOption;  // 6 Auto, 7 Open, 8 Short
  std::optional<int> TDWindowOption;       // 1 Rect, 2 Hanning, 3 Kaiser Bessel
  std::string KaiserOrderText;             // "##", with "Kaiser Bessel" only
  std::string T1Text, T2Text;
};

}  // namespace vorn
