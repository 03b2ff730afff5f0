#pragma once
// The link to the electronic calibration module on the USB link's second slot: open
// and identify, close, switch the standards of its ports A and B, and the identity
// read that chooses the orientation pictures. Every use opens the link, does its work
// and closes it again within one user action.
//
// The byte commands (multi-byte numbers big-endian):
//   identity "*IDN?"                          -> 11 bytes, the first 10 "KT52-93-58"
//   memory read 'P', n, address hi, lo        -> n bytes
//   standard select letter ('S','O','L','T'), port 1 (A) or 2 (B) -> 1 byte

#include <array>
#include <functional>
#include <string>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kEcalDescription = "FT240X USB FIFO";
inline constexpr const char* kEcalIdentity = "KT52-93-58";
inline constexpr int kEcalIdentityBlocks = 15;
inline constexpr int kEcalBlockSize = 11;

// The memory-read command for n bytes from an address (the address's low 16 bits).
std::string EcalReadCommand(int n, uint32_t address);
// The first 10 characters of an identity reply are the module's code.
bool IsEcalIdentity(const std::string& reply);
// The connector pair from identity block 7: "M-M", else "F-F".
std::string ConnectorSexOf(const std::string& block7);

// The orientation pictures of the module dialog for a connector pair: file names in the
// install folder of Picture1, Picture2, Picture3.
std::array<const char*, 3> EcalPictureFiles(const std::string& connectorSex);

class EcalLink {
public:
  EcalLink(VnaState& state, UsbLink& link, Services services);

  std::string OpenEcal();
  std::string CloseEcal();
  std::string SetEcalStandards(const std::string& portA, const std::string& portB);
  void IdentifyEcal();

  // The module dialog's pictures: IdentifyEcal hands it picture k (1..3) and the path of
  // an existing file for it.
  std::function<void(int, const std::string&)> SetPicture;

  bool EcalPortOpen = false;
  UsbLink& Link() { return link_; }

private:
  // Opens the second slot by the module's description and purges it; false when no
  // device opened.
  bool OpenDevice();
  void CloseDevice();

  VnaState& state_;
  UsbLink& link_;
  Services services_;
};

}  // namespace vorn
