#pragma once
// The serial-port control on QSerialPort: COM numbers are looked up in a configured
// map of device paths; unconfigured numbers never open.

#include <QSerialPort>

#include "platform/serial_link.h"

namespace vorn {

class QtSerialPort final : public SerialPort {
public:
  explicit QtSerialPort(ComPortMap map) : map_(std::move(map)) {}

  bool Open(int comPort, const std::string& settings) override;
  void Close() override;
  bool IsOpen() const override { return port_.isOpen(); }
  int ComPort() const override { return com_; }
  int InBufferCount() override;
  std::string Input() override;
  void Output(const std::string& text) override;
  std::string OpenFailure() const override { return openFailure_; }

private:
  ComPortMap map_;
  std::string openFailure_;
  QSerialPort port_;
  int com_ = 0;
};

// Reads "9600,N,8,1": baud, parity (N, E, O), data bits, stop bits (1 or 2); false when
// malformed.
bool ApplySerialSettings(QSerialPort& port, const std::string& settings);

}  // namespace vorn
