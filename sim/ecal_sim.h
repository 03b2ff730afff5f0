#pragma once
// The simulated electronic calibration module: a SimUsbDevice on the second USB slot
// ("FT240X USB FIFO") with its memory image and its byte commands:
//   "*IDN?"                  -> 11 bytes, "KT52-93-58" and one more
//   'P' n addrHi addrLo      -> n bytes of memory from the address (zeros past the end)
//   'S'/'O'/'L'/'T' port     -> 1 byte; port 1 = A, 2 = B switched to that standard
//   'C' v(2 bytes)           -> 1 byte (a default setting, recorded)
//   'D' v(8 bytes)           -> 1 byte (a default setting, recorded)
// A byte that starts no command is dropped.
//
// The memory image is rendered from RF models (ModuleModel): the stored data of every
// standard are exactly what the module's standards are, at the 201 stored points. As a
// device across the analyser's ports (Device), the module shows the standards switched
// in last, in the orientation it is connected in.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/usb/sim_usb_device.h"
#include "sim/rf_models.h"

namespace vorn::sim {

inline constexpr size_t kEcalMemorySize = 37240;
inline constexpr int kEcalPoints = 201;
inline constexpr double kEcalFirstHz = 300000.0;
inline constexpr double kEcalStepHz = 42.5e6;

// What the module is made of.
struct ModuleModel {
  OneportStandard shortA, openA, loadA, shortB, openB, loadB;
  LineSpec thru;     // port A to port B
  LineSpec adaptor;  // fitted to port B: its port 1 at the module, port 2 outward
  // Isolation data as stored (small leakage values, linear in frequency).
  Cplx isoSO{1e-4, -2e-5}, isoLL{2e-5, 1e-5}, isoOS{-5e-5, 3e-5};
  std::string serial = "ZX41577-0001";  // block 2
  float thruLenMm = 120.0f;             // block 5
  float adaptorThruLenMm = 135.0f;      // block 6
  std::string connectors = "F-F";       // block 7

  // A plausible module: offset shorts and opens with loss and capacitance, near-50-ohm
  // loads, a lossy thru of 0.12 m and an adaptor of 15 mm.
  static ModuleModel Typical();

  // What each stored standard is at frequency f.
  Cplx Reflection(int port, char standard, bool withAdaptor, double f) const;  // port 1 = A
  SMatrix ThruS(bool withAdaptor, double f) const;
  Cplx Isolation(int which, double f) const;  // 0 SO, 1 LL, 2 OS
};

// The memory image of the model (identity blocks and both data sets).
std::vector<uint8_t> MakeEcalImage(const ModuleModel& m);

// The stored point frequency of point i (0..200).
inline double EcalPointHz(int i) { return kEcalFirstHz + i * kEcalStepHz; }

class EcalSim : public SimUsbDevice {
public:
  explicit EcalSim(ModuleModel model = ModuleModel::Typical());

  std::string Description() const override { return "FT240X USB FIFO"; }
  std::string SerialNumber() const override { return "ZX000001"; }
  void HostWrite(const uint8_t* data, size_t n) override;
  size_t Available() const override { return out_.size(); }
  size_t HostRead(uint8_t* buf, size_t n) override;
  void Purge(uint32_t mask) override;
  void Reset() override;

  // The module across the analyser's ports: orientation 1 (A at port 1, B at port 2),
  // 2 (A at port 1, B with adaptor at port 2), 3 (B with adaptor at port 1, A at port 2).
  Connection AsConnection(int orientation) const;
  SMatrix Device(int orientation, double f) const;

  const ModuleModel& Model() const { return model_; }
  std::vector<uint8_t> memory;
  // The identity answer (tests may shorten or change it).
  std::string identity = "KT52-93-58\n";
  // The standard switched in on port A and port B ('S', 'O', 'L', 'T'), as last selected.
  char standardA = 'L', standardB = 'L';
  // Every command received, as its bytes.
  std::vector<std::string> log;
  std::vector<std::string> defaults;  // the 'C' and 'D' commands received

private:
  void Parse();
  ModuleModel model_;
  std::string in_;
  std::deque<uint8_t> out_;
};

}  // namespace vorn::sim
