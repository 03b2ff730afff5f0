#pragma once
// The calibration kit in use: one record per port (the open, short and load standards
// and their optional measured tables) and the kit-wide data (calibrated thru table, TRL
// reflect standard; the TRL line bands are in KitLineBands).
//
// Flags are bool here; the kit and calibration files keep their stored forms.

#include <array>
#include <string>

namespace vorn {

inline constexpr int kKitTableRows = 201;

// Frequency (Hz), real and imaginary part of one standard's reflection coefficient, in
// ascending frequency. Single precision, as the files hold them.
struct StandardDataTable {
  std::array<float, kKitTableRows> Freq{}, Re{}, Im{};
  bool operator==(const StandardDataTable&) const = default;
};

// Frequency (Hz) and the four S-parameters of the calibrated thru.
struct ThruDataTable {
  std::array<float, kKitTableRows> Freq{};
  std::array<float, kKitTableRows> S11Re{}, S11Im{}, S21Re{}, S21Im{};
  std::array<float, kKitTableRows> S12Re{}, S12Im{}, S22Re{}, S22Im{};
  bool operator==(const ThruDataTable&) const = default;
};

inline constexpr double kSpeedOfLight = 299792458.0;

// One port's kit. Lengths in metres (single precision), delays in seconds (length / c),
// open capacitance polynomial in F, F/Hz, F/Hz^2, F/Hz^3, short inductance in H, offset
// losses in Gohm/s (0 = lossless).
struct CalKitDef {
  std::string Name = "Default";
  bool Male = true;
  float ShortOffset = 0.0f;
  double ShortDelay = 0.0;
  float OpenOffset = 0.0f;
  double OpenDelay = 0.0;
  double C0 = 2.5e-15;
  double C1 = 2.9e-25;
  double C2 = -1e-35;
  double C3 = 2.4e-46;
  double ShortL = 0.0;
  double ShortLoss = 0.0;
  double OpenLoss = 0.0;
  bool LoadDataAvail = false;  // the models use LoadData in place of an ideal match
  bool LoadDataRead = false;   // LoadData was filled by a read
  StandardDataTable LoadData;
  bool ShortOpenByData = false;     // the kit file declared short and open data
  bool ShortOpenDataAvail = false;  // both tables read: the models use them
  StandardDataTable ShortData;
  StandardDataTable OpenData;
  double FMin = 300000.0;  // the range the kit covers (the range warning only)
  double FMax = 8.5e9;

  bool operator==(const CalKitDef&) const = default;
};

struct KitState {
  // Index 0 is port 1 (KitNameP1, ...), index 1 port 2. Port 1 is male, port 2 female.
  std::array<CalKitDef, 2> Port = MakeDefaultPorts();
  bool ThruDataAvail = false;  // KitThruData
  ThruDataTable ThruData;      // KitThruTable
  std::string TRLReflectType;  // "Short" or "Open"; empty counts as "Short"

  CalKitDef& P1() { return Port[0]; }
  CalKitDef& P2() { return Port[1]; }
  const CalKitDef& P1() const { return Port[0]; }
  const CalKitDef& P2() const { return Port[1]; }

  static std::array<CalKitDef, 2> MakeDefaultPorts() {
    std::array<CalKitDef, 2> p{};
    p[1].Male = false;
    return p;
  }
};

}  // namespace vorn
