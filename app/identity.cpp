/*
 * Reads the instrument's identity over USB as numbered blocks of fixed size and turns them into a
 * serial number, a serial text and a readable listing. ReadIdentity does the exchange for both the
 * start-up read and the hardware information window, and yields either the full set or nothing.
 * The window's controller holds only captions and visibility, which a view copies out. The About
 * text asks nothing of the instrument and uses what the state already holds.
 */
#include "app/identity.h"

#include "base/text_number.h"
#include "instrument/self_test.h"
#include "instrument/usb_link.h"

namespace vorn {

namespace {

// Characters from..to (1-based, both included) of a text; short texts give what they have.
std::string Mid(const std::string& s, size_t from, size_t count) {
  // substr throws when its start lies past the end, so such a start gives an empty text here. The
  // test for 0 keeps from - 1 from wrapping round.
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, count);
}

}  // namespace

std::string ReadVersionReply(UsbLink& link) {
  link.SendUSB("V");
  return link.ReadUSB(3);
}

// Blocks count from 1, so block 1 starts at address 0. The address goes out high byte first: 300,
// which is 0x012C, would be sent as 0x01, 0x2C. The command can contain zero bytes and must keep
// its std::string length; a C string would cut it short.
std::string IdentityBlockCommand(int block) {
  const int address = (block - 1) * kIdentityBlockBytes;
  std::string c = "P";
  c.push_back(static_cast<char>(kIdentityBlockBytes));
  c.push_back(static_cast<char>((address >> 8) & 0xFF));
  c.push_back(static_cast<char>(address & 0xFF));
  return c;
}

// Blocks are stored under their own numbers, from 1, and slot 0 stays empty. NoResponse is tested
// after each block, so the first failure gives a single message and drops the blocks already read.
std::optional<IdentityBlocks> ReadIdentity(UsbLink& link, VnaState& state, Prompter& prompter) {
  IdentityBlocks blocks{};
  for (int i = 1; i <= kIdentityBlockCount; ++i) {
    link.SendUSB(IdentityBlockCommand(i));
    blocks[static_cast<size_t>(i)] = link.ReadUSB(kIdentityBlockBytes);
    link.CheckInstrument();
    if (state.run.NoResponse) {
      prompter.Message(kNoResponseText, kHardwareInfoTitle, MsgButtons::OK, MsgIcon::Critical);
      return std::nullopt;
    }
  }
  // Replaces the tenth block just read with the reply to the version command; IdentityText prints
  // this slot as the embedded software version.
  blocks[10] = ReadVersionReply(link);
  return blocks;
}

// Uses characters 6 to 10 only: "AB12300045" gives 45, while SerialTextFromBlock makes
// "AB123/00045" of it. A block too short to reach character 6, or a failed conversion, gives 0.
int SerialFromBlock(const std::string& block2) {
  const Converted<int32_t> v = CLng(Val(Mid(block2, 6, 5)));
  return v.ok() ? v.value : 0;
}

std::string SerialTextFromBlock(const std::string& block2) {
  return Mid(block2, 1, 5) + "/" + Mid(block2, 6, 5);
}

// Only an exact match with the project code is replaced by the model name; any other first block
// is printed as read.
std::string IdentityText(const IdentityBlocks& b) {
  const std::string model = b[1] == kProjectCode ? std::string(kModelName) : b[1];
  const char* tab = "\t";
  std::string t;
  const auto line = [&t](const std::string& s) { t += s + "\r\n"; };
  line(std::string(" Model: ") + tab + tab + model);
  line(std::string(" S/N: ") + tab + tab + SerialTextFromBlock(b[2]));
  line(std::string(" DWG: ") + tab + tab + b[3] + "Iss: " + b[4]);
  line(std::string(" Main board S/N: ") + tab + b[5]);
  line(std::string(" N/A: ") + tab + tab + b[6]);
  line(std::string(" N/A: ") + tab + tab + b[7]);
  line(std::string(" Controller DWG: ") + tab + b[8] + "Iss:" + b[9]);
  line(std::string(" Embedded S/W:") + tab + "V" + b[10]);
  line(std::string(" N/A:") + tab + tab + b[11]);
  line(std::string(" N/A:") + tab + tab + b[12]);
  line(std::string(" N/A:") + tab + tab + b[13]);
  line(std::string(" Build Date: ") + tab + b[14]);
  line(std::string(" Hardware S/N: ") + tab + b[15]);
  return t;
}

// A failed read leaves serial and the state's serial text as they were. In library mode the caller
// still gets the number, but the state's text is not touched.
void ReadHardwareInfo(VnaState& state, UsbLink& link, Prompter& prompter, int& serial,
                      const std::function<void(const std::string&)>& showText) {
  link.CheckInstrument();
  const std::optional<IdentityBlocks> blocks = ReadIdentity(link, state, prompter);
  if (!blocks) return;
  serial = SerialFromBlock((*blocks)[2]);
  if (state.IsLibrary()) return;
  state.id.SerialText = SerialTextFromBlock((*blocks)[2]);
  if (state.run.InDemoMode && showText) showText(IdentityText(*blocks));
}

// Without a response the version becomes "0.0", so the caller still has a text in number form. The
// substr caps the reply at three characters and accepts a shorter one.
void ReadFirmwareVersion(UsbLink& link, VnaState& state, std::string& version) {
  link.CheckInstrument();
  if (state.run.NoResponse) {
    version = "0.0";
    return;
  }
  version = ReadVersionReply(link).substr(0, 3);
}

HardwareInfoController::HardwareInfoController(VnaState& state, UsbLink& link, const Services& services)
    : state_(state), link_(link), svc_(services) {
  Form.Visible = false;
  Command2.Bold = true;  // the default button
}

void HardwareInfoController::Form_Load() {
  Form.Visible = true;
  ReadAndShow();
}

void HardwareInfoController::Command2_Click() { ReadAndShow(); }

void HardwareInfoController::Command1_Click() { Form.Visible = false; }

void HardwareInfoController::ReadAndShow() {
  if (state_.run.InDemoMode) return;
  link_.CheckInstrument();
  Timer* timer1 = svc_.timers.Timer1;
  // Stopped before the first request, so that a tick handled during the read cannot come between a
  // request and its reply.
  if (timer1) timer1->SetEnabled(false);
  // Stands in when the services carry no prompter, because ReadIdentity needs one to report to.
  HeadlessPrompter quiet;
  Prompter& ui = svc_.prompter ? *svc_.prompter : quiet;
  const std::optional<IdentityBlocks> blocks = ReadIdentity(link_, state_, ui);
  if (!blocks) return;  // the window keeps its text, Timer1 stays stopped
  Text1.Caption = IdentityText(*blocks);
  if (timer1) timer1->SetEnabled(true);
}

const char* ProgramVersion() { return VORN_PROGRAM_VERSION; }

// In demo mode the serial number and firmware lines give way to one demo line. Otherwise a value
// not yet read appears as "-".
std::string AboutText(const VnaState& state) {
  std::string t = "VornVNA3 Control\r\n";
  t += std::string("Version ") + ProgramVersion() + "\r\n";
  t += "PC software of the VornVNA 506 vector network analyser\r\n\r\n";
  if (state.run.InDemoMode) {
    t += "Demo mode\r\n";
  } else {
    t += "Instrument S/N: " + (state.id.SerialText.empty() ? std::string("-") : state.id.SerialText) + "\r\n";
    t += "Embedded S/W: V" + (state.id.FirmwareVersion.empty() ? std::string("-") : state.id.FirmwareVersion) +
         "\r\n";
  }
  t += "\r\nCopyright Vorn Technology. All rights reserved.";
  return t;
}

}  // namespace vorn
