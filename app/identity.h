#pragma once
// The analyser's identity: 15 blocks of 11 bytes at the start of its memory (block 1
// the model, block 2 batch and serial number, the others drawing numbers, issues,
// dates and further serial numbers) and the embedded software version ("V").

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;

inline constexpr int kIdentityBlockCount = 15;
inline constexpr int kIdentityBlockBytes = 11;
// Block 1 of a VornVNA 506: the project code, shown as the model name.
inline constexpr const char* kProjectCode = "KT52-70-61 ";
inline constexpr const char* kModelName = "VornVNA 506";
inline constexpr const char* kHardwareInfoTitle = "Hardware Info";

// Blocks 1..15 at their index (element 0 unused); block 10 holds the version reply.
using IdentityBlocks = std::array<std::string, kIdentityBlockCount + 1>;

// Sends "V" and reads the 3 characters of the embedded software version (what arrived
// within the link's time-out).
std::string ReadVersionReply(UsbLink& link);

// "P", 11, and the high and low bytes of the address (i - 1) x 11.
std::string IdentityBlockCommand(int block);

// Reads blocks 1..15, each followed by the alive test, then the version in place of
// block 10. When the analyser stops answering: "No Response" (critical, "Hardware
// Info") and nothing.
std::optional<IdentityBlocks> ReadIdentity(UsbLink& link, VnaState& state, Prompter& prompter);

// The serial number of block 2: characters 6 to 10 read as a number (0 when none).
int SerialFromBlock(const std::string& block2);
// "12345/00678": characters 1-5, "/", characters 6-10 of block 2.
std::string SerialTextFromBlock(const std::string& block2);

// The 13 lines of the Hardware Information window, each ended by CR LF.
std::string IdentityText(const IdentityBlocks& blocks);

// Fills serial and SerialText (program build; the library sets only serial) from the
// analyser, after an alive test. In demo mode `showText` gets the identity text. When
// the analyser does not answer nothing changes.
void ReadHardwareInfo(VnaState& state, UsbLink& link, Prompter& prompter, int& serial,
                      const std::function<void(const std::string&)>& showText = {});

// The 3-character version, or "0.0" when the alive test fails.
void ReadFirmwareVersion(UsbLink& link, VnaState& state, std::string& version);

// The Hardware Information window without its widgets.
class HardwareInfoController {
public:
  HardwareInfoController(VnaState& state, UsbLink& link, const Services& services);

  // Load (first show) and Refresh read the identity and show it; in demo mode the text
  // built at start-up stays.
  void Form_Load();
  void Command2_Click();  // Refresh
  void Command1_Click();  // Close: hides the window
  // Start-up's demo text.
  void ShowText(const std::string& text) { Text1.Caption = text; }

  DialogControl Form{"Hardware Information"};
  DialogControl Text1{"", "This window will display hardware information after the Refresh button is pressed"};
  DialogControl Command2{"Refresh"};
  DialogControl Command1{"Close"};

private:
  void ReadAndShow();

  VnaState& state_;
  UsbLink& link_;
  Services svc_;
};

// The About box text.
std::string AboutText(const VnaState& state);
// The program's version as the build gives it ("3.0.0").
const char* ProgramVersion();
inline constexpr const char* kAboutTitle = "About VornVNA3";

}  // namespace vorn
