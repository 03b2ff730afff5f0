#pragma once
// The two fixed lists of the instrument window: LO sources and power meters. The mixer
// files store an entry's index, so the order never changes.

#include <array>
#include <cstdint>
#include <string>

namespace vorn {

struct LoSourceEntry {
  const char* text;
  const char* model;  // LOSourceModel
  const char* link;   // LOSourceIF: "DLL", "USB_COM" or "GPIB"
  double lowestHz, highestHz;
  float highestDBm, lowestDBm;
};

inline constexpr std::array<LoSourceEntry, 7> kLoSources{{
    {"Mini Circuits SSG-15G-RC, 50M - 15G (USB)", "SSG-15G-RC", "DLL", 50e6, 15e9, 16.0f, -35.0f},
    {"Mini Circuits SSG-15G-RC, 10M - 50M (USB)", "SSG-15G-RC", "DLL", 10e6, 50e6, 8.0f, -35.0f},
    {"Mini Circuits SSG-6001RC (USB)", "SSG-6001RC", "DLL", 1e6, 6e9, 15.0f, -35.0f},
    {"Mini Circuits SSG-6000RC (USB)", "SSG-6000RC", "DLL", 25e6, 6e9, 14.0f, -35.0f},
    {"Vorn Technology QS506", "vornsynth", "DLL", 300e3, 8e9, 17.0f, -15.0f},
    {"TTi TGR6000 (USB COM)", "TGR6000", "USB_COM", 10e6, 6e9, 7.0f, -35.0f},
    {"TTi TGR6000 (GPIB)", "TGR6000", "GPIB", 10e6, 6e9, 7.0f, -35.0f},
}};

struct PowerMeterEntry {
  const char* text;
  const char* link;     // PwrMeterIF: "USB" or "Internal"
  const char* address;  // PwrMeterAdrs: a VISA resource expression or "Internal"
};

inline constexpr std::array<PowerMeterEntry, 8> kPowerMeters{{
    {"Agilent U8480 series sensor", "USB", "USB?*::0x0957::0x?*18::?*INSTR"},
    {"Agilent U2000 series sensor", "USB", "USB?*::0x0957::0x?*18::?*INSTR"},
    {"Keysight U8480 series sensor", "USB", "USB?*::0x2A8D::0x?*18::?*INSTR"},
    {"Keysight U2000 series sensor", "USB", "USB?*::0x2A8D::0x?*18::?*INSTR"},
    {"Rohde & Schwarz NRP18S series sensor", "USB", "USB?*::0x0AAD::0x013?::?*INSTR"},
    {"Rohde & Schwarz NRP8SN sensor", "USB", "USB?*::0x0AAD::0x0137::?*INSTR"},
    {"Rohde & Schwarz NRP8S sensor", "USB", "USB?*::0x0AAD::0x00E2::?*INSTR"},
    {"Internal level calibration", "Internal", "Internal"},
}};

// The remote library's older list: one more sensor before the internal entry.
inline constexpr std::array<PowerMeterEntry, 9> kLibraryPowerMeters{{
    kPowerMeters[0], kPowerMeters[1], kPowerMeters[2], kPowerMeters[3], kPowerMeters[4],
    kPowerMeters[5], kPowerMeters[6],
    {"Rohde & Schwarz NRPZ91 sensor", "USB", "USB?*::0x0AAD::0x0021::?*INSTR"},
    kPowerMeters[7],
}};

// The external-instrument selection every mixer window reads and the mixer files
// restore. Flags are -1 for true and 0 for false.
struct ExtInstrumentState {
  std::string LOSourceModel;
  std::string LOSourceIF;
  std::array<double, 2> LOFreqLimits{0.0, 0.0};    // lowest, highest (Hz)
  std::array<float, 2> LOLevelLimits{0.0f, 0.0f};  // highest, lowest (dBm)
  std::array<int16_t, 2> ExtInstrFound{0, 0};      // LO source, power meter
  int16_t ExtInstrReady = 0;
  std::string PwrMeterAdrs;
  std::string PwrMeterIF;
};

}  // namespace vorn
