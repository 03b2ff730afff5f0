/*
 * Speaks the module's byte protocol over the USB link's second slot. OpenEcal leaves the link open
 * for SetEcalStandards until CloseEcal, while IdentifyEcal opens and closes it by itself.
 * EcalPortOpen records the state between calls and guards the switching of standards.
 */
#include "calkit/ecal_link.h"

#include <filesystem>

namespace vorn {

// Always four bytes, zeros included, since push_back keeps them. For n = 11 and address 66 the
// result is 'P', 11, 0, 66.
std::string EcalReadCommand(int n, uint32_t address) {
  std::string c;
  c.push_back('P');
  c.push_back(static_cast<char>(n & 0xFF));
  c.push_back(static_cast<char>((address >> 8) & 0xFF));
  c.push_back(static_cast<char>(address & 0xFF));
  return c;
}

bool IsEcalIdentity(const std::string& reply) {
  return reply.size() >= 10 && reply.compare(0, 10, kEcalIdentity) == 0;
}

// A short or empty block is harmless to substr and ends up as "F-F".
std::string ConnectorSexOf(const std::string& block7) {
  const std::string pair = block7.substr(0, 3);
  return pair == "M-M" ? "M-M" : "F-F";
}

std::array<const char*, 3> EcalPictureFiles(const std::string& connectorSex) {
  if (connectorSex == "M-M") return {"UT_MM.bmp", "INS_MF2.bmp", "INS_FM2.bmp"};
  return {"UT_FF.bmp", "INS_FM.bmp", "INS_MF.bmp"};
}

EcalLink::EcalLink(VnaState& state, UsbLink& link, Services services)
    : state_(state), link_(link), services_(services) {}

bool EcalLink::OpenDevice() {
  EcalPortOpen = link_.OpenUSB2(kEcalDescription) == kUsbOk;
  if (EcalPortOpen) link_.PurgeUSB2();
  return EcalPortOpen;
}

void EcalLink::CloseDevice() {
  link_.CloseUSB2();
  EcalPortOpen = false;
}

// Three outcomes: empty when no device opens, kUsbError when the identity differs (link closed
// again), kUsbOk with the link left open.
std::string EcalLink::OpenEcal() {
  if (!OpenDevice()) return {};
  link_.SendUSB2("*IDN?");
  if (!IsEcalIdentity(link_.ReadUSB2(11))) {
    CloseDevice();
    return kUsbError;
  }
  link_.PurgeUSB2();
  return kUsbOk;
}

std::string EcalLink::CloseEcal() {
  CloseDevice();
  return kUsbOk;
}

std::string EcalLink::SetEcalStandards(const std::string& portA, const std::string& portB) {
  if (!EcalPortOpen) return "Port not open.";
  auto letter = [](const std::string& s) -> char {
    if (s == "Short") return 'S';
    if (s == "Open") return 'O';
    if (s == "Load") return 'L';
    if (s == "Thru") return 'T';
    return 0;
  };
  const char a = letter(portA), b = letter(portB);
  // Both names are checked before anything is sent, so a bad port B name leaves port A unswitched
  // too.
  if (a == 0 || b == 0) return "Invalid argument.";
  link_.SendUSB2(std::string{a, '\x01'});
  // Takes the one-byte answer off the link, so that it isn't read as part of a later reply.
  link_.ReadUSB2(1);
  link_.SendUSB2(std::string{b, '\x02'});
  link_.ReadUSB2(1);
  return kUsbOk;
}

void EcalLink::IdentifyEcal() {
  if (state_.run.InDemoMode && !state_.IsLibrary()) return;
  const bool opened = OpenDevice();
  if (services_.pump) services_.pump->ProcessEvents();
  if (!opened) return;
  link_.SendUSB2("*IDN?");
  if (!IsEcalIdentity(link_.ReadUSB2(11))) {
    services_.prompter->Message("No ECal box found.", "", MsgButtons::OK, MsgIcon::None);
    CloseDevice();
    return;
  }
  link_.PurgeUSB2();
  std::array<std::string, kEcalIdentityBlocks> blocks;
  for (int k = 0; k < kEcalIdentityBlocks; ++k) {
    // Blocks lie end to end: k = 6 reads 11 bytes from address 66, which is identity block 7
    // counted from one.
    link_.SendUSB2(EcalReadCommand(kEcalBlockSize, static_cast<uint32_t>(k * kEcalBlockSize)));
    blocks[k] = link_.ReadUSB2(kEcalBlockSize);
  }
  link_.PurgeUSB2();
  CloseDevice();
  state_.ecal.EcalConnectorSex = ConnectorSexOf(blocks[6]);
  const auto files = EcalPictureFiles(state_.ecal.EcalConnectorSex);
  for (int k = 0; k < 3; ++k) {
    const std::filesystem::path p = std::filesystem::path(state_.folders.InstallFolder) / files[k];
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, and a missing
    // file leaves that picture unchanged.
    if (SetPicture && std::filesystem::is_regular_file(p, ec)) SetPicture(k + 1, p.string());
  }
}

}  // namespace vorn
