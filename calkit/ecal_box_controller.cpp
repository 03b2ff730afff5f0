/*
 * Reads the factory data of an electronic calibration module over USB and installs it as the kit
 * in force. Load runs one sequence for the dialog, remote and library entries: open the link,
 * check the identity, read the identity blocks and the ten standards of the chosen orientation
 * into a Staging, then pass that to Commit. The kit tables stay untouched until Commit, so a
 * failed read leaves the previous kit as it was. ownLink_ marks a link opened by the dialog, which
 * Command2_Click closes if it is still held.
 */
#include "calkit/ecal_box_controller.h"

#include <array>
#include <cmath>

#include "base/clean_name.h"
#include "base/text_number.h"
#include "calkit/kit_lengths.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

// A reflection row is 8 bytes, a real and an imaginary single, so 1608 bytes are 201 rows; a thru
// row has four such pairs, 32 bytes, which makes 6432.
constexpr int32_t kReflectionBytes = 1608;
constexpr int32_t kThruBytes = 6432;
// No frequencies are read from the module; ReadStandard computes them from this grid, so row 2
// lies at 300000 + 2 x 42.5e6 Hz = 85.3 MHz.
constexpr double kFirstHz = 300000.0;
constexpr double kStepHz = 42.5e6;

// One standard of an orientation: the name passed to the reader, the port, the address.
struct StandardRead {
  const char* name;
  int port;
  int32_t address;
  int32_t length;
};

// The ten standards of an orientation in reading order.
std::array<StandardRead, 10> OrientationReads(int mode) {
  // Start addresses of short, open and load, each 1608 after the one before. Set a serves every
  // orientation; b joins it as port 2 in orientation 1, ba as the other port in orientations 2 and
  // 3.
  const int32_t a[3] = {256, 1864, 3472};
  const int32_t b[3] = {5080, 6688, 8296};
  const int32_t ba[3] = {21160, 22768, 24376};
  const int32_t* p1 = mode == 3 ? ba : a;
  const int32_t* p2 = mode == 1 ? b : mode == 2 ? ba : a;
  // The thru follows the orientation's second reflection set and the isolations follow the thru:
  // 8296 + 1608 = 9904, then 9904 + 6432 = 16336.
  const int32_t thru = mode == 1 ? 9904 : 25984;
  const int32_t iso = mode == 1 ? 16336 : 32416;
  // Within a set the reads go in address order: in orientation 3 port 2 (port A) first.
  const int first = mode == 3 ? 2 : 1;
  // In orientation 3 p1 is ba and p2 is a, so after the swap port 2 is read from 256 and port 1
  // from 21160.
  const int32_t* g1 = mode == 3 ? p2 : p1;
  const int32_t* g2 = mode == 3 ? p1 : p2;
  const int second = 3 - first;
  return {{{"Short", first, g1[0], kReflectionBytes},
           {"Open", first, g1[1], kReflectionBytes},
           {"Load", first, g1[2], kReflectionBytes},
           {"Short", second, g2[0], kReflectionBytes},
           {"Open", second, g2[1], kReflectionBytes},
           {"Load", second, g2[2], kReflectionBytes},
           {"Thru", 1, thru, kThruBytes},
           {"Iso_SO", 1, iso, kReflectionBytes},
           {"Iso_LL", 1, iso + kReflectionBytes, kReflectionBytes},
           {"Iso_OS", 1, iso + 2 * kReflectionBytes, kReflectionBytes}}};
}

// The length is not checked here: the caller must hold at least at + 4 bytes. The cast to uint8_t
// keeps bytes above 127 from turning negative.
float SingleAt(const std::string& bytes, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
  return Bytes4ToSingle(u(0), u(1), u(2), u(3));
}

}  // namespace

// What a load reads before anything of the kit in force changes.
struct EcalBoxController::Staging {
  std::array<StandardDataTable, 2> shortT, openT, loadT;
  ThruDataTable thru;
  EcalIsoTable iso[3];
  std::array<std::string, kEcalIdentityBlocks> blocks;
};

EcalBoxController::EcalBoxController(VnaState& state, Services services, EcalLink& link,
                                     CalKitFormController& kitForm, EcalBoxLinks links)
    : state_(state), services_(services), link_(link), kitForm_(kitForm), links_(std::move(links)) {
  Option1.Value = true;
  Option1.ToolTip = Picture1.ToolTip =
      "Select this mode to measure F-F non-insertable DUT or S11 of single port DUT with a F connector";
  Option2.ToolTip = Picture2.ToolTip =
      "Select this mode to measure F-M insertable DUT or S11 of single port DUT with an Female connector";
  Option3.ToolTip = Picture3.ToolTip =
      "Select this mode to measure M-F insertable DUT or S11 of single port DUT with a Male connector";
  Command1.ToolTip = "Click to connect to Zentrix box and read factory data.";
  // The callback captures this controller's address, so it may run only while the controller
  // lives. k counts from 1; outside 1..3 it is ignored.
  link_.SetPicture = [this](int k, const std::string& path) {
    DialogControl* p[3] = {&Picture1, &Picture2, &Picture3};
    if (k >= 1 && k <= 3) p[k - 1]->Caption = path;
  };
  Form_Load();
}

void EcalBoxController::Form_Load() { ownLink_ = false; }

void EcalBoxController::Option_Click(int k) {
  Option1.Value = k == 1;
  Option2.Value = k == 2;
  Option3.Value = k == 3;
}

std::string EcalBoxController::Prefix() const { return state_.IsLibrary() ? "ECal" : "E-Cal"; }

// Each command is followed by a one-byte read, so that its reply is not left in front of the next
// one.
void EcalBoxController::SetEcal_Def() {
  // 'C' 350; 'D' -30, -3, -2, 5: 16-bit big-endian two's complement.
  link_.Link().SendUSB2(std::string("C\x01\x5E", 3));
  link_.Link().ReadUSB2(1);
  // The explicit length is needed because the command contains a zero byte: without the 9, the
  // string would end after 7 characters.
  link_.Link().SendUSB2(std::string("D\xFF\xE2\xFF\xFD\xFF\xFE\x00\x05", 9));
  link_.Link().ReadUSB2(1);
}

// Fills the staged table that stnd names, one row per command; lng only selects the row format.
// Returns false on a short or non-finite reply, with the earlier rows already staged, so the
// caller must then discard s.
bool EcalBoxController::ReadStandard(Staging& s, const std::string& stnd, int prt, int32_t eeAdd, int32_t lng) {
  UsbLink& usb = link_.Link();
  const size_t port = prt == 1 ? 0 : 1;
  const bool reflection = lng == kReflectionBytes;
  StandardDataTable* table = nullptr;
  EcalIsoTable* iso = nullptr;
  if (stnd == "Short") table = &s.shortT[port];
  if (stnd == "Open") table = &s.openT[port];
  if (stnd == "Load") table = &s.loadT[port];
  if (stnd == "Iso_SO") iso = &s.iso[0];
  if (stnd == "Iso_LL") iso = &s.iso[1];
  if (stnd == "Iso_OS") iso = &s.iso[2];
  uint32_t address = static_cast<uint32_t>(eeAdd);
  for (int i = 0; i < kKitTableRows; ++i) {
    const double f = kFirstHz + i * kStepHz;
    if (reflection) {
      usb.SendUSB2(EcalReadCommand(8, address));
      const std::string r = usb.ReadUSB2Ansi(8);
      if (r.size() != 8) return false;
      const float re = SingleAt(r, 0), im = SingleAt(r, 4);
      // A damaged module image (NaN or infinite standards) is refused as a short reply is.
      if (!std::isfinite(re) || !std::isfinite(im)) return false;
      if (table) {
        table->Freq[i] = static_cast<float>(f);
        table->Re[i] = re;
        table->Im[i] = im;
      } else if (iso) {
        iso->Freq[i] = f;
        iso->Re[i] = re;
        iso->Im[i] = im;
      }
      address += 8;
    } else {
      usb.SendUSB2(EcalReadCommand(32, address));
      std::string r;
      for (int k = 0; k < 4; ++k) r += usb.ReadUSB2Ansi(8);
      if (r.size() != 32) return false;
      ThruDataTable& t = s.thru;
      t.Freq[i] = static_cast<float>(f);
      float* re[4] = {&t.S11Re[i], &t.S21Re[i], &t.S12Re[i], &t.S22Re[i]};
      float* im[4] = {&t.S11Im[i], &t.S21Im[i], &t.S12Im[i], &t.S22Im[i]};
      // All eight values are checked before the first is stored, so a thru row is staged whole or
      // not at all.
      for (int k = 0; k < 8; ++k)
        if (!std::isfinite(SingleAt(r, 4 * k))) return false;
      for (int k = 0; k < 4; ++k) {
        *re[k] = SingleAt(r, 8 * k);
        *im[k] = SingleAt(r, 8 * k + 4);
      }
      address += 32;
    }
  }
  return true;
}

// Reads one standard into the kit in force over a link that must already be open. The staging
// starts as a copy of the present tables because all of them are written back: those not read keep
// their values, and a failed read changes nothing.
bool EcalBoxController::ReadEcal_SOL(const std::string& stnd, int prt, int32_t eeAdd, int32_t lng) {
  Staging s;
  for (size_t p = 0; p < 2; ++p) {
    s.shortT[p] = state_.kit.Port[p].ShortData;
    s.openT[p] = state_.kit.Port[p].OpenData;
    s.loadT[p] = state_.kit.Port[p].LoadData;
  }
  s.thru = state_.kit.ThruData;
  s.iso[0] = state_.ecal.EcalIsoSO;
  s.iso[1] = state_.ecal.EcalIsoLL;
  s.iso[2] = state_.ecal.EcalIsoOS;
  if (!ReadStandard(s, stnd, prt, eeAdd, lng)) return false;
  for (size_t p = 0; p < 2; ++p) {
    state_.kit.Port[p].ShortData = s.shortT[p];
    state_.kit.Port[p].OpenData = s.openT[p];
    state_.kit.Port[p].LoadData = s.loadT[p];
  }
  state_.kit.ThruData = s.thru;
  state_.ecal.EcalIsoSO = s.iso[0];
  state_.ecal.EcalIsoLL = s.iso[1];
  state_.ecal.EcalIsoOS = s.iso[2];
  return true;
}

void EcalBoxController::Command1_Click() {
  int mode = Option2.Value ? 2 : Option3.Value ? 3 : 1;
  Load(mode, Entry::Dialog);
}

std::string EcalBoxController::Load_Ecal(int md) { return Load(md, Entry::Remote); }

std::string EcalBoxController::Remote_ECal_load(int mode) { return Load(mode, Entry::Library); }

namespace {

// The identity reply as a name part: without the line end and padding it closes with,
// and cleaned as every name that comes in.
std::string ReplyText(std::string reply) {
  while (!reply.empty() && static_cast<unsigned char>(reply.back()) <= ' ') reply.pop_back();
  return CleanName(reply);
}

}  // namespace

// Returns kUsbOk or a failure text that depends on the entry. In demo mode, unless the state is
// the library's, it returns an empty string before touching the link.
std::string EcalBoxController::Load(int mode, Entry entry) {
  const bool dialog = entry == Entry::Dialog;
  const bool library = entry == Entry::Library;
  if (state_.run.InDemoMode && !state_.IsLibrary()) return {};
  UsbLink& usb = link_.Link();
  auto say = [&](const std::string& text) { services_.prompter->Message(text, "", MsgButtons::OK, MsgIcon::None); };
  auto notFound = [&] {
    if (dialog) say(kNotFound);
    return std::string(library ? kZentrixNotFound : kNotFound);
  };
  auto close = [&] {
    usb.CloseUSB2();
    link_.EcalPortOpen = false;
    ownLink_ = false;
  };
  const bool opened = usb.OpenUSB2(kEcalDescription) == kUsbOk;
  link_.EcalPortOpen = opened;
  if (dialog) ownLink_ = opened;
  if (opened) usb.PurgeUSB2();
  if (services_.pump) services_.pump->ProcessEvents();
  if (!opened) return notFound();
  // A failed send ends only a library load here; for the other entries the identity check on the
  // reply decides.
  if (usb.SendUSB2("*IDN?") != kUsbOk && library) {
    say("Unable to send to ECal box.");
    close();
    return notFound();
  }
  const std::string reply = usb.ReadUSB2(11);
  if (!IsEcalIdentity(reply)) {
    if (library) say(std::string(kNotFound) + " (" + reply + ")");
    close();
    return notFound();
  }
  // This has to come before Commit, which indexes its orientation tables with mode - 1: a mode of
  // 0 or 4 would reach outside them.
  if (mode < 1 || mode > 3) {
    close();
    return library ? kZentrixNotFound : kUsbError;
  }
  usb.PurgeUSB2();
  SetEcal_Def();

  Staging s;
  // Block k starts at k x kEcalBlockSize. Later steps take the serial number from block 1, the
  // thru length from block 4 or 5 and the connector sex from block 6, and rely on the size check
  // made here.
  for (int k = 0; k < kEcalIdentityBlocks; ++k) {
    usb.SendUSB2(EcalReadCommand(kEcalBlockSize, static_cast<uint32_t>(k * kEcalBlockSize)));
    s.blocks[k] = usb.ReadUSB2(kEcalBlockSize);
    if (s.blocks[k].size() != static_cast<size_t>(kEcalBlockSize)) {
      close();
      return notFound();
    }
  }
  const std::string prefix = library ? ReplyText(reply) : Prefix();
  Text1.Caption = prefix + "  SN:" + s.blocks[1].substr(0, 7);
  usb.PurgeUSB2();

  ProgressBar1.SetValue(0);
  int bytes = 0;
  const auto reads = OrientationReads(mode);
  for (size_t r = 0; r < reads.size(); ++r) {
    const StandardRead& sr = reads[r];
    if (!ReadStandard(s, sr.name, sr.port, sr.address, sr.length)) {
      // The module went away during the load: the kits stay as they were.
      close();
      return notFound();
    }
    bytes += sr.length;
    ProgressBar1.SetValue(r + 1 < reads.size() ? CInt(static_cast<double>(bytes) / kEcalOrientationBytes * 100.0).value
                                               : 100);
    if (services_.pump) services_.pump->ProcessEvents();
  }
  if (!dialog) close();

  Commit(s, mode, prefix);

  if (dialog) close();
  kitForm_.CheckKitFreq();
  if (dialog) {
    services_.prompter->Message(state_.IsLibrary()
                                    ? "Zentrix data loaded. Remember to click Apply in Cal kit parameters form."
                                    : "E-Cal data loaded. Remember to click Apply in Cal kit parameters form.",
                                "", MsgButtons::OK, MsgIcon::None);
    if (state_.run.SweepSet && links_.InterpolateFactoryTerms) links_.InterpolateFactoryTerms();
    return kUsbOk;
  }
  if (library) {
    if (state_.run.SweepSet && links_.InterpolateFactoryTerms) links_.InterpolateFactoryTerms();
    return kUsbOk;
  }
  if (links_.TimedMessage) links_.TimedMessage("E-Cal found and loaded.", "E-Cal", 2000);
  return kUsbOk;
}

void EcalBoxController::Commit(const Staging& s, int mode, const std::string& namePrefix) {
  state_.ecal.EcalConnectorSex = ConnectorSexOf(s.blocks[6]);
  const bool mm = state_.ecal.EcalConnectorSex == "M-M";
  // Sexes of orientations 1..3 with an "F-F" module; an "M-M" module has the other sex.
  const bool male1[3] = {false, false, true}, male2[3] = {false, true, false};
  const std::string sn = CleanName(s.blocks[1].substr(0, 7));
  const std::string name1[3] = {"_A_", "_A_", "_BA_"}, name2[3] = {"_B_", "_BA_", "_A_"};
  for (size_t p = 0; p < 2; ++p) {
    CalKitDef& k = state_.kit.Port[p];
    // The != flips the sex for an M-M module: in orientation 2, port 2 is male with an F-F module
    // and female with an M-M one.
    k.Male = (p == 0 ? male1 : male2)[mode - 1] != mm;
    k.ShortOpenByData = true;
    k.LoadDataAvail = k.LoadDataRead = true;
    k.Name = namePrefix + (p == 0 ? name1 : name2)[mode - 1] + sn;
    k.ShortData = s.shortT[p];
    k.OpenData = s.openT[p];
    k.LoadData = s.loadT[p];
  }
  state_.ecal.EcalMode = mode;
  state_.kit.ThruData = s.thru;
  state_.ecal.EcalIsoSO = s.iso[0];
  state_.ecal.EcalIsoLL = s.iso[1];
  state_.ecal.EcalIsoOS = s.iso[2];

  state_.kit.ThruDataAvail = true;
  const std::string& lenBlock = s.blocks[mode == 1 ? 4 : 5];
  // The factor turns the stored value into metres: 125 gives 0.125, within orientation 1's range
  // of 0.1 to 0.15. A value out of range becomes 0, as does NaN, which fails every comparison; the
  // unknown thru step takes 0 as no stored length.
  const double len = static_cast<double>(SingleAt(lenBlock, 0)) * 0.001;
  if (mode == 1)
    state_.ecal.EcalThruLen1 = len >= 0.1 && len <= 0.15 ? len : 0.0;
  else
    state_.ecal.EcalThruLen2 = len >= 0.12 && len <= 0.16 ? len : 0.0;

  for (size_t p = 0; p < 2; ++p) {
    CalKitDef& k = state_.kit.Port[p];
    // The stored grid has distinct frequencies, so both estimates exist.
    k.ShortOffset = static_cast<float>(ShortOffsetFromData(k.ShortData).value_or(0.0));
    k.OpenOffset = static_cast<float>(OpenOffsetFromData(k.OpenData).value_or(0.0));
    k.ShortLoss = k.ShortL = k.OpenLoss = 0.0;
    k.C0 = k.C1 = k.C2 = k.C3 = 0.0;
  }
  kitForm_.ShowModuleKit();
  kitForm_.ShowKitNamesElsewhere();
  for (CalKitDef& k : state_.kit.Port) {
    k.FMin = k.LoadData.Freq[0];
    k.FMax = k.LoadData.Freq[kKitTableRows - 1];
  }
  // Set once the tables and the thru length are in place, since the unknown thru step reads these
  // flags to decide whether the module's length may be used and the user's confirmation skipped.
  state_.ecal.UseEcal = state_.ecal.EcalLoaded = true;
  if (links_.CalibrationLockEnhancedIso) links_.CalibrationLockEnhancedIso();
  for (CalKitDef& k : state_.kit.Port) k.ShortOpenDataAvail = true;
}

// The link can still be held here because Load pumps events between its reads, which lets this
// button act in the middle of a dialog load.
void EcalBoxController::Command2_Click() {
  if (ownLink_) {
    link_.Link().CloseUSB2();
    link_.EcalPortOpen = false;
    ownLink_ = false;
  }
  Form.Visible = false;
}

}  // namespace vorn
