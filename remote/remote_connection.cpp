#include "remote/remote_connection.h"

#include <climits>

#include "app/default_settings.h"
#include "app/identity.h"
#include "app/program_folders.h"
#include "instrument/instrument_tables.h"
#include "instrument/plan_words.h"

namespace vorn::remote {
namespace {

// "P" 11 0 0: the 11 bytes of the model name at address 0.
std::string ReadModelBlock(UsbLink& link) {
  link.SendUSB(ReadEepromCmd(11, 0));
  return link.ReadUSB(11);
}

// The model check after an open: the analyser's model, else the second FTDI device
// taken over as the analyser and asked again. False (after the message, with the link
// closed) when neither is the analyser. The second device is tried only after an open
// by description.
bool ModelChecked(Session& s, bool trySecondDevice) {
  UsbLink& link = s.link();
  if (ReadModelBlock(link) == kAnalyserModel) return true;
  if (trySecondDevice && link.OpenUSB2(kSecondDeviceDescription) == "OK" &&
      link.AdoptSecondDevice() == "OK" && ReadModelBlock(link) == kAnalyserModel)
    return true;
  s.prompter().Message(kWrongInstrumentText, "", MsgButtons::OK, MsgIcon::None);
  link.CloseUSB();
  s.state().run.InstrumentConnected = false;
  return false;
}

// The instrument tables and commands after a successful identification.
void InitInstrumentAfterOpen(Session& s) {
  UsbLink& link = s.link();
  link.SendUSB("H");
  link.WaitAck();
  link.WaitMs(500);
  link.SendUSB("H");
  link.WaitAck();
  ResetPlanState(s.state().planUpload.synth);
  s.settings().SendYRSetting();
  s.tables().ReadVCOTables();
  s.tables().ReadInstrumentTables();
}

// Steps shared by FND and FNDSN once the analyser is open and identified: the defaults,
// the identity, the settings sent, the tables read, the folders.
int16_t PrepareOpenedAnalyser(Session& s) {
  VnaState& st = s.state();
  LibraryFlags& lib = s.lib();
  SetDefaultVariables(st, nullptr, s.services());
  int connected = 0;
  ReadHardwareInfo(st, s.link(), s.prompter(), connected);
  // The connected value is 16 bits: a serial number beyond it leaves no connected value.
  lib.InstrumentFound = connected > 0 && connected <= INT16_MAX ? static_cast<int16_t>(connected) : 0;
  s.settings().SetIFBandwidth(st.plan.BandwidthIndexNew);
  s.settings().SetCWTime(false, 1.0f);
  if (lib.InstrumentFound <= 0) {
    lib.ErrorFlag = true;
  } else {
    InitInstrumentAfterOpen(s);
    lib.ErrorFlag = false;
    st.plan.TrigMode = 0;
    s.settings().SetTriggerMode();
    s.link().SendUSB("H");
    s.link().WaitAck();
  }
  SetUpProgramFolders(st);
  return lib.InstrumentFound;
}

// Before an open: an analyser this state holds is let go first, so that no state keeps
// a link it no longer uses.
void LetGoOfAnalyser(Session& s) {
  if (!s.link().NoAnalyserOpen()) s.link().CloseUSBForClient();
  s.state().run.InstrumentConnected = false;
  s.lib().InstrumentFound = 0;
  s.lib().ClosedInstrument = 0;
}

void SetRange(LibraryFlags& lib) {
  lib.RawMode = false;
  lib.MaxFreq = 8.5e9;
  lib.MinFreq = 300000.0;
}

}  // namespace

int16_t FND(Session& s) {
  LibraryFlags& lib = s.lib();
  LetGoOfAnalyser(s);
  int16_t result = 0;
  const std::string opened = s.link().OpenUSB(kAnalyserDescription);
  s.state().run.InstrumentConnected = opened == "OK";
  if (opened == "OK") {
    lib.OpenedBySerial = false;
    lib.OpenSerial.clear();
    s.link().WaitMs(500);
    s.link().PurgeUSB();
    if (ModelChecked(s, true)) result = PrepareOpenedAnalyser(s);
    else s.link().ForgetAnalyser();
  } else {
    s.link().ForgetAnalyser();
  }
  SetRange(lib);
  return result;
}

int16_t FNDSN(Session& s, const std::string& serial) {
  LibraryFlags& lib = s.lib();
  LetGoOfAnalyser(s);
  int16_t result = 0;
  const std::string opened = s.link().OpenUSBBySerial(serial);
  s.state().run.InstrumentConnected = opened == "OK";
  if (opened == "OK") {
    lib.OpenedBySerial = true;
    lib.OpenSerial = serial;
    s.link().WaitMs(500);
    s.link().PurgeUSB();
    // Any FTDI device may carry that serial number: it gets analyser commands only
    // once it has said it is the analyser.
    if (ModelChecked(s, false)) result = PrepareOpenedAnalyser(s);
    else s.link().ForgetAnalyser();
  } else {
    s.link().ForgetAnalyser();
  }
  SetRange(lib);
  return result;
}

namespace {

std::string ReopenLink(Session& s) {
  if (!s.lib().OpenedBySerial) return s.link().ReopenUSB();
  // Opened by serial number: open the same analyser again, never another one found by
  // its description.
  UsbLink& link = s.link();
  const bool wasOpen = !link.NoAnalyserOpen();
  link.CloseUSB();
  if (wasOpen) link.WaitMs(100);
  std::string result = link.OpenUSBBySerial(s.lib().OpenSerial);
  link.PurgeUSB();
  return result;
}

}  // namespace

std::string ReOpenUSB(Session& s) {
  const std::string result = ReopenLink(s);
  // The analyser the client closed is in use again with the state as it was.
  LibraryFlags& lib = s.lib();
  if (result == "OK" && lib.ClosedInstrument != 0) {
    lib.InstrumentFound = lib.ClosedInstrument;
    lib.ClosedInstrument = 0;
  }
  return result;
}

std::string CloseVNA(Session& s) {
  // Whatever link the state holds is let go, also one ReOpenUSB opened after a close.
  if (!s.state().run.InstrumentConnected && s.link().NoAnalyserOpen()) return "Error";
  const std::string r = s.link().CloseUSBForClient();
  s.state().run.InstrumentConnected = false;
  // Until the client opens it again every call answers as with no analyser.
  LibraryFlags& lib = s.lib();
  if (lib.InstrumentFound != 0) lib.ClosedInstrument = lib.InstrumentFound;
  lib.InstrumentFound = 0;
  return r;
}

std::string ReadModelName(Session& s) {
  UsbLink& link = s.link();
  if (link.CheckInstrument() == "E") return "";
  link.SendUSB("*IDN?");
  std::string model = link.ReadUSB(10);
  // The reply may be longer: what is left of it would come before the next reply.
  link.PurgeUSB();
  const std::string first = model.substr(0, 10);
  if (first == "KT52-70-61" || first == "VornVNA 50") model = kAnalyserModel;
  return model;
}

std::string ReadHardwareSerial(Session& s) {
  UsbLink& link = s.link();
  link.CheckInstrument();
  if (s.state().run.NoResponse) return "0";
  link.SendUSB(ReadEepromCmd(8, 154));
  return link.ReadUSB(8);
}

}  // namespace vorn::remote
