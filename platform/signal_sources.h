#pragma once
// The LO generators' control objects as the instrument window drives them.
//
// VendorGenerator: the USB generators' control object, call by call (connect, serial
// number, the call after connecting, frequency and level, the two-call close).
// SynthObject: this system's own signal-generator library object (FND, SetFrequency,
// CloseSigGen). Factories throw when the object cannot be created (its software is not
// installed).

#include <cstdint>
#include <string>

namespace vorn {

class VendorGenerator {
public:
  virtual ~VendorGenerator() = default;
  virtual int16_t Connect(const std::string& serial) = 0;        // 1 = connected
  virtual int16_t Read_SN(std::string& serial) = 0;
  virtual int16_t AfterConnect() = 0;
  virtual int16_t SetFreqAndPower(double mhz, float dBm, int16_t mode) = 0;  // 1 = accepted
  virtual void CloseStep1(int16_t& value) = 0;
  virtual void CloseStep2() = 0;
};

class SynthObject {
public:
  virtual ~SynthObject() = default;
  virtual int16_t FND() = 0;  // the serial number, 0 = none found
  virtual std::string SetFrequency(double mhz, double dBm) = 0;
  virtual std::string CloseSigGen() = 0;
};

}  // namespace vorn
