#pragma once
// The simulated VornSource synthesizer: a SimUsbDevice that speaks the synthesizer's
// byte commands, holds its calibration memory (identity records, firmware version,
// level tables made by the level model) and its point memory, keeps its mode state
// (point in force, phase word, trigger and list mode, lists run) and decodes every
// record it runs back into frequencies and levels through its own band rules and
// tables: the oracle of the library's tests.
//
// Commands (multi-byte fields big-endian): "Q" -> alive byte; "H"; "V" -> 3 version
// bytes; "P" n a2 -> n bytes of calibration memory (0xFF past its end); "W" n a3 data;
// "YI" a3 runs the record at a3; "YQ" w2; "YT" m; "Y9" -> status byte; "YA" m;
// "YB"/"Yb"/"X"/"x"/"YD"/"Yd" a3 n2 d2; "YR" w2 w2 d2; "YS" and the 4096 words of
// the external-AM table (8192 bytes, high byte first); "Z" 8 bytes. A byte that
// begins no command is logged as unknown and dropped. Faults (a failed open, a short
// reply, a failed write, an unplug) come from SimDriver.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usb/sim_usb_device.h"
#include "sim/analyser_sim.h"

namespace vorn {

// One 14-byte record as the device reads it.
struct SynthSimPoint {
  std::array<uint8_t, 14> bytes{};
  double f1Hz = 0.0;  // output frequency
  double f2Hz = 0.0;  // second synthesizer
  int code1 = 0;      // band code (high nibble of byte 5)
  int code2 = 0;
  int level1Word = 0;
  int level2Word = 0;
  double level1Dbm = 0.0;
  double level2Dbm = 0.0;
  // The frequency lies inside its band code's range (a wrong code would lock the
  // synthesizer elsewhere or not at all).
  bool bandOk = false;
};

// The last list run ("YB", "Yb", "X", "x", "YD", "Yd").
struct SynthSimListRun {
  std::string prefix;
  uint32_t address = 0;
  int count = 0;
  int dwell = 0;
};

class SynthSim : public SimUsbDevice {
public:
  static constexpr size_t kCalMemorySize = 65536;
  static constexpr size_t kPointMemorySize = size_t{1} << 18;
  static constexpr int kIdentityRecords = 15;
  static constexpr int32_t kCwPoint = 130064;

  // Identity "VornSource", serial 1234, version "2.1", model tables, alive 'R'.
  SynthSim();

  std::string Description() const override { return "VornSource Series Synthesizer"; }
  std::string SerialNumber() const override { return usbSerial_; }
  void HostWrite(const uint8_t* data, size_t n) override;
  size_t Available() const override { return out_.size(); }
  size_t HostRead(uint8_t* buf, size_t n) override;
  void Purge(uint32_t mask) override;
  void Reset() override;

  void SetUsbSerialNumber(std::string serial) { usbSerial_ = std::move(serial); }
  // Identity record i (1..15), cut or padded with blanks to 11 bytes.
  void SetIdentityRecord(int i, std::string_view text);
  std::string IdentityRecord(int i) const;
  // Record 2 as the serial number, a blank and the batch ("1234 B0007").
  void SetSerialNumber(int serial);
  void SetVersion(std::string version) { version_ = std::move(version); }
  // The byte answered to "Q"; nothing: no answer.
  void SetAliveReply(std::optional<char> c) { alive_ = c; }
  void SetStatusByte(std::optional<uint8_t> b) { status_ = b; }

  std::vector<uint8_t>& CalMemory() { return cal_; }
  // Table A (output 1) or B (output 2) as the device holds it.
  std::string CalTable(int output) const;

  // Decoding.
  SynthSimPoint Decode(std::string_view record) const;
  SynthSimPoint PointAt(uint32_t address) const;
  std::string PointBytes(uint32_t address, size_t n) const;

  // Mode state.
  bool Running() const { return running_; }
  // The record run last by "YI" (decoded when it was run).
  const SynthSimPoint& Output() const { return output_; }
  uint32_t RunAddress() const { return runAddress_; }
  int PhaseWord() const { return phaseWord_; }
  int TriggerMode() const { return triggerMode_; }
  int ListMode() const { return listMode_; }
  size_t PointWrites() const { return pointWrites_; }
  const SynthSimListRun& LastListRun() const { return listRun_; }
  // External FM: the synthesizer-1 word and the 24-bit deviation scale of "Z".
  uint32_t ExtFmWord() const { return extFmWord_; }
  uint32_t ExtFmScale() const { return extFmScale_; }
  // External AM: the 4096 level words of the last "YS", decoded to dBm at f.
  const std::vector<int>& ExtAmWords() const { return extAm_; }
  double ExtAmLevel(size_t i, double fHz) const;

  const std::vector<SimCommandRecord>& Commands() const { return log_; }
  std::vector<std::string> CommandNames() const;
  void ClearCommands() { log_.clear(); }
  // Keeps at least the newest `newest` commands and at most twice as many (0: every
  // command, the default).
  void LimitCommandLog(size_t newest) { logLimit_ = newest; }

private:
  void Parse();
  // Bytes a command needs after its prefix, given what has arrived (nothing: not yet
  // known).
  std::optional<size_t> ArgBytes(std::string_view prefix, std::string_view rest) const;
  void Run(const std::string& prefix, std::string_view args);
  void Reply(std::string_view bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  std::string usbSerial_ = "VS001234";
  std::string version_ = "2.1";
  std::optional<char> alive_ = 'R';
  std::optional<uint8_t> status_ = 0;
  std::vector<uint8_t> cal_;
  std::vector<uint8_t> points_;
  bool running_ = false;
  SynthSimPoint output_;
  uint32_t runAddress_ = 0;
  int phaseWord_ = 0;
  int triggerMode_ = 0;
  int listMode_ = 0;
  size_t pointWrites_ = 0;
  SynthSimListRun listRun_;
  uint32_t extFmWord_ = 0;
  uint32_t extFmScale_ = 0;
  std::vector<int> extAm_;
  std::vector<SimCommandRecord> log_;
  size_t logLimit_ = 0;
  std::string pending_;
  std::deque<uint8_t> out_;
};

}  // namespace vorn
