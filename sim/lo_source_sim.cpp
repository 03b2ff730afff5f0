/*
 * Simulates three kinds of signal source, one driven by text lines and two by method calls. Each
 * keeps the frequency and level last set and records what it was asked to do, so a caller can
 * check both the result and the sequence. In the text source, OnReceive hands back answers at
 * once, while OnWrite queues them for OnRead.
 */
#include "sim/lo_source_sim.h"

#include <cstdlib>

#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn::sim {

// An unfinished line waits in partial_: "FREQ 10" does nothing until "00" and a line feed arrive,
// and then sets 1000 MHz. Unknown lines are recorded but change nothing.
std::string TextLoSim::Take(const std::string& bytes) {
  partial_ += bytes;
  std::string answers;
  for (std::size_t lf; (lf = partial_.find('\n')) != std::string::npos;) {
    std::string line = partial_.substr(0, lf);
    partial_.erase(0, lf + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    commands.push_back(line);
    if (line == "*IDN?") {
      answers += identity_;
    } else if (line.rfind("FREQ ", 0) == 0) {
      freqMHz = Val(line.substr(5));
    } else if (line.rfind("DBMLEV ", 0) == 0) {
      levelDBm = Val(line.substr(7));
    } else if (line == "RFON") {
      rfOn = true;
    } else if (line == "RFOFF") {
      rfOn = false;
    }
  }
  // A silent source still obeys and records its commands; only the answers are withheld.
  return silent ? std::string{} : answers;
}

std::string TextLoSim::OnReceive(const std::string& bytes) { return Take(bytes); }

void TextLoSim::OnWrite(const std::string& text) { reply_ += Take(text); }

std::string TextLoSim::OnRead(int count) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  const std::size_t n = std::min(reply_.size(), static_cast<std::size_t>(std::max(count, 0)));
  std::string out = reply_.substr(0, n);
  reply_.erase(0, n);
  return out;
}

int16_t VendorGeneratorSim::Connect(const std::string& serial) {
  calls.push_back("Connect(" + serial + ")");
  // Connecting to an absent device also ends an earlier connection.
  connected = present;
  return present ? 1 : 0;
}

int16_t VendorGeneratorSim::Read_SN(std::string& serial) {
  calls.push_back("Read_SN");
  serial = connected ? serialNumber : std::string{};
  return connected ? 1 : 0;
}

int16_t VendorGeneratorSim::AfterConnect() {
  calls.push_back("AfterConnect");
  return 1;
}

int16_t VendorGeneratorSim::SetFreqAndPower(double mhz, float dBm, int16_t mode) {
  calls.push_back("Set(" + GeneralText(mhz) + "," + GeneralText(dBm) + "," + std::to_string(mode) + ")");
  // The call is already recorded here, so a refused setting shows in calls but leaves frequency
  // and level as they were.
  if (!connected) return 0;
  freqMHz = mhz;
  levelDBm = dBm;
  return 1;
}

void VendorGeneratorSim::CloseStep1(int16_t& value) {
  calls.push_back("CloseStep1");
  value = 0;
}

void VendorGeneratorSim::CloseStep2() {
  calls.push_back("CloseStep2");
  connected = false;
}

int16_t SynthObjectSim::FND() {
  calls.push_back("FND");
  // A serial of 0 means nothing was found, and SetFrequency then returns its error text.
  connected = serial != 0;
  return serial;
}

std::string SynthObjectSim::SetFrequency(double mhz, double dBm) {
  calls.push_back("SetFrequency(" + GeneralText(mhz) + "," + GeneralText(dBm) + ")");
  if (!connected) return "Error. Not connected";
  freqMHz = mhz;
  levelDBm = dBm;
  return "OK";
}

std::string SynthObjectSim::CloseSigGen() {
  calls.push_back("CloseSigGen");
  // A second close fails, because the first one cleared connected.
  if (!connected) return "Close Failed";
  connected = false;
  return "OK";
}

}  // namespace vorn::sim
