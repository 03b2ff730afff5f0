#pragma once
// Simulated LO sources: a text-command generator on a serial line or the GPIB bus
// ("*IDN?", "*CLS", "FREQ <MHz>", "DBMLEV <dBm>", "RFON"), the USB generators' control
// object, and this system's signal-generator library object. Each records what it was
// told, so tests compare the exact commands.

#include <functional>
#include <string>
#include <vector>

#include "platform/gpib.h"
#include "platform/serial_link.h"
#include "platform/signal_sources.h"

namespace vorn::sim {

class TextLoSim final : public SerialDevice, public GpibDevice {
public:
  // The identity answer: 16 characters of maker and separator, then the model.
  explicit TextLoSim(std::string identity = "SIM INSTRUMENTS,TGR6000,100001,1.20\n")
      : identity_(std::move(identity)) {}

  std::string OnReceive(const std::string& bytes) override;  // serial
  void OnWrite(const std::string& text) override;             // GPIB
  std::string OnRead(int count) override;
  void OnLocal() override { ++locals; }

  bool silent = false;                // answers nothing
  std::vector<std::string> commands;  // every command line, without its line feed
  double freqMHz = 0.0;
  double levelDBm = 0.0;
  bool rfOn = false;
  int locals = 0;

private:
  std::string Take(const std::string& bytes);  // runs whole lines, returns the answers
  std::string identity_;
  std::string partial_;
  std::string reply_;
};

class VendorGeneratorSim final : public VendorGenerator {
public:
  int16_t Connect(const std::string& serial) override;
  int16_t Read_SN(std::string& serial) override;
  int16_t AfterConnect() override;
  int16_t SetFreqAndPower(double mhz, float dBm, int16_t mode) override;
  void CloseStep1(int16_t& value) override;
  void CloseStep2() override;

  bool present = true;
  std::string serialNumber = "11906040012";
  std::vector<std::string> calls;  // "Connect(...)", "Read_SN", "AfterConnect", "Set(1500,-10,0)", ...
  bool connected = false;
  double freqMHz = 0.0;
  float levelDBm = 0.0f;
};

class SynthObjectSim final : public SynthObject {
public:
  int16_t FND() override;
  std::string SetFrequency(double mhz, double dBm) override;
  std::string CloseSigGen() override;

  int16_t serial = 1234;  // 0: none connected
  std::vector<std::string> calls;
  bool connected = false;
  double freqMHz = 0.0;
  double levelDBm = 0.0;
};

}  // namespace vorn::sim
