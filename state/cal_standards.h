#pragma once
// The calibration being made: what its steps measure before Apply Cal turns it into
// the error terms of the calibration in force (the averaged raw readings of each
// standard per point, the thru and isolation transmissions included), the step state
// of the calibration dialog with the flags the steps decide, the unknown thru's length
// and permittivity, and the electronic calibration module's use and orientation.
//
// The steps write only here; the calibration in force (`ErrorTermSet`, `CalFlags`)
// changes when Apply Cal commits the terms it computed from these readings.
//
// Each measured quantity is a complex pair of per-point arrays (point i at index i - 1).

#include <array>
#include <string>

#include "state/kit_state.h"
#include "state/point_array.h"

namespace vorn {

struct CplxPointArray {
  PointArray Re, Im;
  bool operator==(const CplxPointArray&) const = default;
};

// X(name): every measured-standard quantity, in groups: the reflection standards per
// port, the thru's reflections and transmissions, the isolation step's reflections and
// transmissions, the base isolation (the load step's crosstalk, or a plain isolation
// kept as the base), the crosstalk of each pair of standards (port 1 / port 2: S =
// short, O = open, L = load) and the TRL/TRM sets.
#define VORN_CAL_STANDARDS(X) \
  X(CalLoadP1) X(CalLoadP2) X(CalShortP1) X(CalShortP2) X(CalOpenP1) X(CalOpenP2) \
  X(CalThruS11) X(CalThruS22) X(CalThruS21) X(CalThruS12) X(CalIsoS11) X(CalIsoS22) \
  X(CalIsoS21) X(CalIsoS12) X(CalIsoBaseS21) X(CalIsoBaseS12) \
  X(CalIsoSSS21) X(CalIsoSSS12) X(CalIsoOOS21) X(CalIsoOOS12) X(CalIsoSOS21) X(CalIsoSOS12) \
  X(CalIsoOSS21) X(CalIsoOSS12) X(CalIsoLSS21) X(CalIsoLSS12) X(CalIsoSLS21) X(CalIsoSLS12) \
  X(CalIsoLLS21) X(CalIsoLLS12) \
  X(TrlThruS11) X(TrlThruS21) X(TrlThruS12) X(TrlThruS22) X(TrlThruRefS11) \
  X(TrlLine1S11) X(TrlLine1S21) X(TrlLine1S12) X(TrlLine1S22) \
  X(TrlLine2S11) X(TrlLine2S21) X(TrlLine2S12) X(TrlLine2S22) \
  X(TrlMatchS11) X(TrlMatchS21) X(TrlMatchS12) X(TrlMatchS22) \
  X(TrlReflS11) X(TrlReflS21) X(TrlReflS12) X(TrlReflS22)

struct CalStandards {
#define VORN_DECLARE_STANDARD(n) CplxPointArray n;
  VORN_CAL_STANDARDS(VORN_DECLARE_STANDARD)
#undef VORN_DECLARE_STANDARD
};

// The calibration dialog's step state. The stored forms are -1/0; here bool.
struct CalStepState {
  bool CalLoadDone = false;
  bool CalShortDone = false;
  bool CalOpenDone = false;
  bool CalIsoDone = false;
  bool CalThruStepDone = false;
  bool CalLineDone = false;     // TRL/TRM
  bool CalReflectDone = false;  // TRL/TRM
  bool CalMatchDone = false;    // TRL/TRM
  bool CalZoWarnPending = true;  // the note on a system impedance other than 50 ohms is due
  bool CalCWChanged = false;
  bool CalStepRunning = false;   // a step button's acquisition runs
  bool AbortCal = false;         // Apply Cal ("Abort Cal" meanwhile) asked the step to stop
  int CalNumAverages = 1;        // the averaging of the last step
  // What the steps decide about the calibration being made; Apply Cal commits them to
  // the flags of the same names in `CalFlags`.
  bool ThruCalDone = false;      // the thru step reached its end
  int EnhancedIso = 0;           // 1: the isolation step measured the enhanced standards
  bool EnhIsoMeasured = false;   // an isolation step ran since the last thru step
};

// The unknown thru's approximate length (mm) and effective permittivity.
struct UnknownThruState {
  double UTLength = 0.0;
  double UTEpsEff = 1.0;
};

// One of the module's stored isolation tables: 201 points of frequency (Hz), real and
// imaginary part.
struct EcalIsoTable {
  std::array<double, 201> Freq{}, Re{}, Im{};
  bool operator==(const EcalIsoTable&) const = default;
};

// The electronic calibration module as the kit in use.
struct EcalState {
  bool UseEcal = false;     // the module is the kit in use
  bool EcalLoaded = false;  // its standard data are loaded into the kit model
  int EcalMode = 1;         // orientation 1 to 3
  double EcalThruLen1 = 0.0, EcalThruLen2 = 0.0;  // m
  std::string EcalConnectorSex;                   // "F-F" or "M-M"
  EcalIsoTable EcalIsoSO, EcalIsoLL, EcalIsoOS;   // short/open, load/load, open/short
  bool EcalWarned = false;  // the connection hint was shown in this calibration
};

}  // namespace vorn
