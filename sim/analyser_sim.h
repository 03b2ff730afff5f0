#pragma once
// The simulated analyser: a SimUsbDevice with the analyser's memory (64 KiB EEPROM with
// the identity blocks, and flash), a firmware version, a command parser and a queue of
// reply bytes the host reads.
//
// Commands are a prefix of one or two letters followed by argument bytes. Each command
// is registered as {prefix, fixed argument count, optional extra count computed from the
// fixed arguments, handler}; the parser collects the bytes of a command as they arrive
// (in any number of writes), then logs it and runs its handler. A byte string that no
// registered prefix can start is logged as an unknown command and skipped (the bytes
// up to the first one that cannot belong to any prefix). Command groups are installed by
// InstallAnalyserCommands (analyser_commands.h); a later AddCommand with the same prefix
// replaces the earlier one.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usb/sim_usb_device.h"

namespace vorn {

class AnalyserSim;

struct SimCommand {
  std::string prefix;
  size_t argBytes = 0;
  // Bytes that follow the fixed arguments, given those (for example a count byte);
  // empty: none.
  std::function<size_t(const AnalyserSim&, std::string_view fixedArgs)> moreBytes;
  // Runs once all argument bytes are in (the command is logged first); it answers with
  // AnalyserSim::Reply and must not feed the sim's input. Empty: only logged.
  std::function<void(AnalyserSim&, std::string_view args)> handler;
};

// One command as the analyser received it. An unknown one has its bytes in `command`
// and no arguments.
struct SimCommandRecord {
  std::string command;
  std::string args;
  bool known = true;
  bool operator==(const SimCommandRecord&) const = default;
};

class AnalyserSim : public SimUsbDevice {
public:
  static constexpr size_t kEepromSize = 65536;
  static constexpr size_t kFlashSize = size_t{1} << 20;
  static constexpr int kIdentityBlocks = 15;
  static constexpr size_t kIdentityBlockSize = 11;

  // Identity "VornVNA 506", batch 00001, serial 00123, version "4.8"; all commands of
  // InstallAnalyserCommands.
  AnalyserSim();

  // SimUsbDevice
  std::string Description() const override;
  std::string SerialNumber() const override { return usbSerial_; }
  bool AnswersTo(const std::string& description) const override;
  void HostWrite(const uint8_t* data, size_t n) override;
  size_t Available() const override { return out_.size(); }
  size_t HostRead(uint8_t* buf, size_t n) override;
  void Purge(uint32_t mask) override;
  void Reset() override;

  // The USB strings: the first description is the one reported, every one opens it.
  void SetDescriptions(std::vector<std::string> descriptions);
  void SetUsbSerialNumber(std::string serial) { usbSerial_ = std::move(serial); }

  // Identity blocks 1..15 of 11 bytes at EEPROM address 11 x (i - 1); a text is cut or
  // padded with blanks to 11 bytes. Block 2: batch in characters 1-5, serial in 6-10.
  void SetIdentityBlock(int block, std::string_view text);
  std::string IdentityBlock(int block) const;
  // Block 2 as "%05d%05d " (values are taken modulo 100000).
  void SetBatchAndSerial(uint32_t batch, uint32_t serial);
  // The firmware version text; "V" sends its first 3 bytes (padded with blanks).
  void SetVersion(std::string version) { version_ = std::move(version); }
  const std::string& Version() const { return version_; }
  // Character answered to "Q" ('R', 'S' or 'T' mean alive).
  void SetAliveReply(char c) { aliveReply_ = c; }
  char AliveReply() const { return aliveReply_; }

  // Memory. EEPROM addresses wrap at 64 KiB; flash bytes beyond its size read as 0 and
  // writes there are dropped.
  std::vector<uint8_t>& Eeprom() { return eeprom_; }
  const std::vector<uint8_t>& Eeprom() const { return eeprom_; }
  std::vector<uint8_t>& Flash() { return flash_; }
  const std::vector<uint8_t>& Flash() const { return flash_; }
  std::string ReadEeprom(uint32_t address, size_t n) const;
  void WriteEeprom(uint32_t address, std::string_view bytes);
  std::string ReadFlash(uint32_t address, size_t n) const;
  void WriteFlash(uint32_t address, std::string_view bytes);
  // Sets the last EEPROM byte to the low 8 bits of the sum of all the others.
  void FixEepromSum();

  // Number of plan points the analyser expects level bytes for after "N" (set from the
  // segment table of "W").
  uint32_t PlanPoints() const { return planPoints_; }
  void SetPlanPoints(uint32_t n) { planPoints_ = n; }

  // Command registry.
  void AddCommand(SimCommand command);
  const SimCommand* FindCommand(std::string_view prefix) const;

  // Queues reply bytes for the host.
  void Reply(std::string_view bytes);

  // Everything received, in order.
  const std::vector<SimCommandRecord>& Commands() const { return log_; }
  std::vector<std::string> CommandNames() const;
  void ClearCommands() { log_.clear(); }
  // Keeps at least the newest `newest` commands and at most twice as many (0: every
  // command, the default).
  void LimitCommandLog(size_t newest) { logLimit_ = newest; }
  // Bytes of a command still being received.
  const std::string& PendingInput() const { return pending_; }

  // Big-endian value of up to 4 bytes.
  static uint32_t BigEndian(std::string_view bytes);

private:
  void Parse();

  std::vector<std::string> descriptions_;
  std::string usbSerial_ = "VNA00123";
  std::string version_ = "4.8";
  char aliveReply_ = 'R';
  uint32_t planPoints_ = 0;
  std::vector<uint8_t> eeprom_;
  std::vector<uint8_t> flash_;
  std::vector<SimCommand> commands_;
  std::vector<SimCommandRecord> log_;
  size_t logLimit_ = 0;
  void Log(SimCommandRecord record);
  std::string pending_;
  std::deque<uint8_t> out_;
};

}  // namespace vorn
