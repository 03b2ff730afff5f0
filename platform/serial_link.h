#pragma once
// The serial-port control of the instrument window: one port at a time, chosen by its
// COM number, with the control's few properties (open, waiting count, input, output).
//
// COM numbers are the instrument window's names; on Linux each number maps to a device
// path through a configured table (ComPortMap), so only configured ports are probed.
// SimSerialPort connects COM numbers to simulated instruments in-process.

#include <map>
#include <memory>
#include <string>

namespace vorn {

class SerialPort {
public:
  virtual ~SerialPort() = default;
  // Opens COM<comPort> with the line settings ("9600,N,8,1"); false when the port is
  // not configured, missing or busy.
  virtual bool Open(int comPort, const std::string& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int ComPort() const = 0;
  // Characters received and not yet taken.
  virtual int InBufferCount() = 0;
  // Takes everything waiting.
  virtual std::string Input() = 0;
  // Sends the text on the open port; nothing is awaited.
  virtual void Output(const std::string& text) = 0;
  // Why the last Open failed (the device and the system's reason), for the log; empty
  // when it did not fail, the number is not configured, or the port does not say.
  virtual std::string OpenFailure() const { return {}; }
};

// COM number -> device path, parsed from "COM5=/dev/ttyACM0;COM6=/dev/ttyUSB0" (blanks
// and letter case of "COM" ignored; numbers outside 1..16 and malformed items skipped).
using ComPortMap = std::map<int, std::string>;
ComPortMap ParseComPortMap(const std::string& text);
// The map the program uses: the VORNVNA3_COM_PORTS environment variable, else empty.
ComPortMap ConfiguredComPorts();

// A simulated instrument on a serial line: gets what the port sends, answers bytes.
class SerialDevice {
public:
  virtual ~SerialDevice() = default;
  virtual std::string OnReceive(const std::string& bytes) = 0;
};

class SimSerialPort final : public SerialPort {
public:
  // A device on COM<n>; a port with no device is absent (its open fails). A null device
  // marks a port that opens but where nothing answers.
  void Attach(int comPort, SerialDevice* device) { devices_[comPort] = device; }
  // Puts characters into the receive buffer as if the line had delivered them.
  void Inject(const std::string& bytes) { in_ += bytes; }

  bool Open(int comPort, const std::string& settings) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int ComPort() const override { return port_; }
  int InBufferCount() override { return static_cast<int>(in_.size()); }
  std::string Input() override;
  void Output(const std::string& text) override;

  std::map<int, int> opens;  // COM number -> times opened
  std::string lastSettings;

private:
  std::map<int, SerialDevice*> devices_;
  bool open_ = false;
  int port_ = 0;
  std::string in_;
};

}  // namespace vorn
