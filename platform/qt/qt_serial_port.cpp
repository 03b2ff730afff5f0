/*
 * Runs a serial line through QSerialPort for ports known by number. Open looks up the device path,
 * applies the line settings and only then opens the device, recording the number on success. Each
 * Open clears the failure text; refused settings or a device error fill it, while an unconfigured
 * number leaves it empty. On a closed port, reads give nothing and writes are dropped.
 */
#include "platform/qt/qt_serial_port.h"

#include <sstream>
#include <vector>

namespace vorn {

bool ApplySerialSettings(QSerialPort& port, const std::string& settings) {
  std::vector<std::string> parts;
  std::stringstream ss(settings);
  for (std::string item; std::getline(ss, item, ',');) parts.push_back(item);
  if (parts.size() != 4) return false;
  bool ok = false;
  const int baud = QString::fromStdString(parts[0]).trimmed().toInt(&ok);
  if (!ok || baud <= 0) return false;
  const QString parity = QString::fromStdString(parts[1]).trimmed().toUpper();
  const int bits = QString::fromStdString(parts[2]).trimmed().toInt();
  const int stop = QString::fromStdString(parts[3]).trimmed().toInt();
  // toInt() gives 0 for text that is no number, so these ranges reject it too.
  if (bits < 5 || bits > 8 || (stop != 1 && stop != 2)) return false;
  // The port is first touched here, so a refusal above leaves its earlier settings intact.
  port.setBaudRate(baud);
  port.setParity(parity == "E" ? QSerialPort::EvenParity
                 : parity == "O" ? QSerialPort::OddParity
                                 : QSerialPort::NoParity);
  // The enumeration's values equal the bit counts, 5 to 8.
  port.setDataBits(static_cast<QSerialPort::DataBits>(bits));
  port.setStopBits(stop == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  return true;
}

bool QtSerialPort::Open(int comPort, const std::string& settings) {
  openFailure_.clear();
  // An open port keeps its number and settings; Close must come first to change them.
  if (port_.isOpen()) return true;
  const auto it = map_.find(comPort);
  if (it == map_.end()) return false;
  const std::string name = "COM" + std::to_string(comPort) + " (" + it->second + ")";
  port_.setPortName(QString::fromStdString(it->second));
  if (!ApplySerialSettings(port_, settings)) {
    openFailure_ = name + ": line settings \"" + settings + "\" not taken";
    return false;
  }
  if (!port_.open(QIODevice::ReadWrite)) {
    openFailure_ = name + ": " + port_.errorString().toStdString();
    return false;
  }
  com_ = comPort;
  return true;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
}

int QtSerialPort::InBufferCount() {
  if (!port_.isOpen()) return 0;
  // Lets the port take what the line delivered without a running event loop.
  port_.waitForReadyRead(0);
  return static_cast<int>(port_.bytesAvailable());
}

std::string QtSerialPort::Input() {
  if (!port_.isOpen()) return {};
  const QByteArray got = port_.readAll();
  // The explicit size keeps zero bytes in the data.
  return std::string(got.constData(), static_cast<std::size_t>(got.size()));
}

void QtSerialPort::Output(const std::string& text) {
  if (!port_.isOpen()) return;
  port_.write(text.data(), static_cast<qint64>(text.size()));
  // Pushes the buffered bytes out without a running event loop, blocking for at most 1000 ms.
  port_.waitForBytesWritten(1000);
}

}  // namespace vorn
