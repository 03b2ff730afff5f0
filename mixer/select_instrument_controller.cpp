/*
 * Finds, sets and closes an external LO source, and reads levels from a USB power sensor or from
 * the analyser's own port 2. Apply_Click copies the chosen table entries into the shared
 * ExtInstrumentState, then looks for the source and after it the meter; later calls pick their
 * command path from the model and link texts kept there. ExtInstrFound[0] gates the source
 * settings, and ExtInstrReady becomes -1 once both instruments were found. The search routines log
 * a cause and return -1, while SetLOForPoint and GetPowerLev throw, so that a measurement can stop
 * and hand the exception to ShowInstrumentFailure.
 */
#include "mixer/select_instrument_controller.h"

#include <cmath>
#include <cstdio>

#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr const char* kDllError =
    "Error communicating with instrument. Ensure DLL library is installed and instrument connected.";
constexpr const char* kIoError = kMsgIoError;
// The search and a later reopening in SetLO share these settings, so the port comes back as it was
// when the source answered.
constexpr const char* kSerialSettings = "9600,N,8,1";

// Characters from position `from` (counted from 1), at most n of them.
std::string Mid(const std::string& s, std::size_t from, std::size_t n) {
  // A position past the end gives an empty text where substr would throw, so a short or missing
  // reply simply fails the identity comparison. Mid(s, 17, 7) takes the bytes at offsets 16 to 22.
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, n);
}

// A number as the legacy Str() writes it: a leading blank for a positive value.
std::string StrText(double v) { return v >= 0 ? ' ' + GeneralText(v) : GeneralText(v); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when the text begins with a number as Val reads one (blanks passed over, a sign,
// then a digit, or a point and a digit): otherwise Val gives 0 for a text with none.
bool BeginsWithNumber(const std::string& s) {
  // Blanks are also passed over after the sign and after the point, so " - .5" counts as a number,
  // while "NAN", "-" and an empty text do not.
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && IsBlank(s[i])) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
    skip();
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    skip();
  }
  return i < s.size() && IsDigit(s[i]);
}

// The first bytes of a reply as the log shows them, quoted, with line ends and other
// control bytes escaped.
std::string ReplyExcerpt(const std::string& reply) {
  // The limit keeps a long or binary reply from flooding the log; a cut excerpt ends in "..."
  // after the closing quote.
  constexpr std::size_t kShown = 24;
  std::string out = "\"";
  for (std::size_t i = 0; i < reply.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(reply[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      // A quote or backslash in the reply goes to the hex branch instead, so it cannot be mistaken
      // for the excerpt's own quoting.
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += reply.size() > kShown ? "\"..." : "\"";
  return out;
}

// A sensor's reply as a level in dBm. A reply with no finite number in it (text, an
// empty line, "NAN") is a failed reading, not 0 dBm. The number ends at the first line
// end: what follows it is no part of it.
float SensorLevel(const std::string& reply) {
  // Without a line end find_first_of gives npos and the whole reply is used. "-10.52\r\n3" yields
  // "-10.52"; a reply that starts with a line end yields an empty line and is refused below.
  const std::string line = reply.substr(0, reply.find_first_of("\r\n"));
  const Converted<double> v = ValChecked(line);
  const Converted<float> level = CSng(v.value);
  if (!BeginsWithNumber(line) || !v.ok() || !level.ok())
    throw VisaError("power sensor reply holds no number: " + ReplyExcerpt(reply) + " (" +
                    std::to_string(reply.size()) + " bytes)");
  return level.value;
}

}  // namespace

SelectInstrumentController::SelectInstrumentController(VnaState& state, ExtInstrumentState& ext,
                                                       InstrumentLinks links, const Services& services)
    : state_(state), ext_(ext), links_(std::move(links)), svc_(services) {
  // MeterIndex counts within meters_, which differs between the remote library and the program, so
  // a stored index has a meaning in the matching table alone.
  if (state_.IsLibrary()) {
    for (const auto& m : kLibraryPowerMeters) meters_.push_back(&m);
  } else {
    for (const auto& m : kPowerMeters) meters_.push_back(&m);
  }
}

void SelectInstrumentController::Wait(int32_t ms) {
  // The test for a positive value also protects the cast: -1 would become a wait of 4294967295 ms.
  if (ms > 0 && svc_.clock) svc_.clock->SleepMs(static_cast<uint32_t>(ms));
}

void SelectInstrumentController::Message(const std::string& text) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
}

void SelectInstrumentController::LogCause(const std::string& what) { vorn::LogCause(svc_.log, what); }

// The exception carries two texts, the detailed one for the log and kIoError for the user. The
// frequency comes in Hz and is shown in MHz, so 2.5e9 reads as 2500 MHz.
void RequireAnalyserAnswer(bool answered, const char* what, double freqHz) {
  if (!answered)
    throw MixInstrumentError("Analyser reading failed: the analyser did not answer the " + std::string(what) +
                                 " reading at " + GeneralText(freqHz / 1e6) + " MHz",
                             kIoError);
}

// A MixInstrumentError brings its own log text and message. Any other exception is reported as a
// failed power meter reading, which fits the VisaError and runtime_error that GetPowerLev throws.
void ShowInstrumentFailure(const Services& services, const std::exception& e) {
  const auto* failure = dynamic_cast<const MixInstrumentError*>(&e);
  vorn::LogCause(services.log, failure ? std::string(e.what()) : "Power meter reading failed: " + std::string(e.what()));
  if (services.prompter) services.prompter->Message(failure ? failure->message : kIoError, {}, MsgButtons::OK);
}

// The level is tested as a voltage because a finite dBm value can still have none that is usable:
// far below any real level the voltage underflows to zero, and far above it overflows. NaN fails
// isfinite as well.
bool SelectInstrumentController::IsLevel(float dBm) const {
  const double volts = DBmToVolts(state_.enh.SystemZo, dBm);
  return std::isfinite(volts) && volts > 0.0;
}

// Both lists must keep the order of their tables, since LoIndex and MeterIndex are used by
// Apply_Click as table positions. Clearing ExtInstrFound makes SetLO refuse settings until a
// source has been found.
void SelectInstrumentController::Form_Load() {
  LoList.clear();
  for (const auto& e : kLoSources) LoList.emplace_back(e.text);
  MeterList.clear();
  for (const auto* m : meters_) MeterList.emplace_back(m->text);
  ext_.ExtInstrFound = {0, 0};
  SettlingTimeMs = 1;
  LOSourceDelayMs = 1;
  LOGpibAddress = 11;
}

void SelectInstrumentController::Apply_Click() {
  if (state_.run.InDemoMode) return;
  const bool pointer = Hourglass;
  Init_Int_PwrMeter();
  // The old source is closed before the model and link are overwritten, because CloseLO chooses
  // its commands by the stored model.
  CloseLOSigGen();
  if (LoIndex < 0 || LoIndex >= static_cast<int>(kLoSources.size())) {
    Message("No LO signal source selected. Aborting");
    ext_.ExtInstrReady = 0;
    return;
  }
  const LoSourceEntry& lo = kLoSources[static_cast<std::size_t>(LoIndex)];
  ext_.LOSourceModel = lo.model;
  ext_.LOSourceIF = lo.link;
  ext_.LOFreqLimits = {lo.lowestHz, lo.highestHz};
  // The level limits hold the highest value first, the frequency limits above the lowest first.
  ext_.LOLevelLimits = {lo.highestDBm, lo.lowestDBm};
  if (MeterIndex < 0 || MeterIndex >= static_cast<int>(meters_.size())) {
    Message("No power meter selected");
    ext_.ExtInstrReady = 0;
    return;
  }
  // Address and link have to be in place before FindPowerMeter, which takes no arguments and reads
  // them from here.
  ext_.PwrMeterAdrs = meters_[static_cast<std::size_t>(MeterIndex)]->address;
  ext_.PwrMeterIF = meters_[static_cast<std::size_t>(MeterIndex)]->link;
  Hourglass = true;
  if (FindLOSigGen() != 1) {
    Message("No LO source found. Check selection / connection.");
    ApplyButton.Colour = SchemeColour::Button;
    LoFoundText = "--";
    ext_.ExtInstrReady = 0;
    Hourglass = pointer;
    ext_.ExtInstrFound[0] = 0;
    return;
  }
  ApplyButton.Colour = SchemeColour::ButtonOn;
  // Marked before the meter search, so a missing meter leaves the source usable from Set_Click
  // although ExtInstrReady stays 0.
  ext_.ExtInstrFound[0] = -1;
  if (FindPowerMeter() == -1) {
    Message("No power meter found. Check selection / connection. Ensure correct driver software is installed.");
    ApplyButton.Colour = SchemeColour::Button;
    ext_.ExtInstrFound[1] = 0;
    ext_.ExtInstrReady = 0;
  } else {
    ext_.ExtInstrReady = -1;
    ext_.ExtInstrFound[1] = -1;
  }
  Hourglass = pointer;
}

void SelectInstrumentController::Set_Click() {
  if (state_.run.InDemoMode) return;
  if (ext_.ExtInstrFound[0] != 0) {
    // The box holds MHz and the call takes Hz: "500" becomes 5e8.
    SetLOSigGen(Val(FreqText) * 1e6, Val(LevelText));
  } else {
    Message("No source selected.");
  }
}

namespace {

// The answer of an options input box as a whole number; nothing when it does not fit.
std::optional<int32_t> AskWhole(Prompter* p, const char* prompt, const char* title) {
  const std::optional<std::string> got = p ? p->Input(prompt, title, "0") : std::nullopt;
  // The answer must fit 16 bits: 32767 is taken, 40000 gives nothing and the caller then keeps its
  // present setting.
  const Converted<int16_t> v = CInt(Val(got.value_or("")));
  if (!v.ok()) return std::nullopt;
  return v.value;
}

}  // namespace

void SelectInstrumentController::SettlingTime_Click() {
  const auto v = AskWhole(svc_.prompter, "Enter settling time of power meter in ms:", "Power meter option");
  if (v) SettlingTimeMs = *v <= 0 ? 1 : *v;
}

void SelectInstrumentController::LoSourceDelay_Click() {
  const auto v = AskWhole(svc_.prompter,
                          "Enter additional settling time of LO source in ms, e.g. 200. (used for slow USB COM connections):",
                          "LO Source option");
  // A delay of 1 ms stands for none, as SetLO adds the extra wait only above 1.
  if (v) LOSourceDelayMs = *v <= 0 ? 1 : *v;
}

void SelectInstrumentController::GpibAddress_Click() {
  const auto v = AskWhole(svc_.prompter, "Enter GPIB address of LO source :", "GPIB Address");
  if (v) LOGpibAddress = static_cast<int16_t>(*v);
}

// ---------------------------------------------------------------- LO source

int16_t SelectInstrumentController::FindGenerator() {
  try {
    // The former control is released before a new one is made, so two never hold the generator at
    // once.
    generator_.reset();
    if (!links_.makeGenerator) throw std::runtime_error("no generator control");
    generator_ = links_.makeGenerator();
    if (!generator_) throw std::runtime_error("no generator control");
    // A refused connection shows no message here, since Apply_Click reports the missing source
    // itself; an exception adds the message about the library.
    if (generator_->Connect("") != 1) return -1;
    std::string serial;
    generator_->Read_SN(serial);
    LoFoundText = ext_.LOSourceModel + ", SN:" + serial;
    generator_->AfterConnect();
    return 1;
  } catch (const std::exception& e) {
    LogCause("LO source " + ext_.LOSourceModel + ": " + e.what());
    Message(kDllError);
    return -1;
  }
}

int16_t SelectInstrumentController::FindSynth() {
  try {
    synth_.reset();
    if (!links_.makeSynth) throw std::runtime_error("no synthesizer library");
    synth_ = links_.makeSynth();
    if (!synth_) throw std::runtime_error("no synthesizer library");
    // The search returns the serial number itself, with 0 for none found.
    const int16_t sn = synth_->FND();
    if (sn == 0) {
      LogCause("LO source (synthesizer library): no synthesizer found (the library's search returned no serial "
               "number)");
      return -1;
    }
    LoFoundText = "VornSource WS506, SN:" + std::to_string(sn);
    return 1;
  } catch (const std::exception& e) {
    LogCause("LO source (synthesizer library): " + std::string(e.what()));
    Message(kDllError);
    return -1;
  }
}

int16_t SelectInstrumentController::FindSerialLo() {
  // ComPort_find returns the port number, 1 to 16, or 0 when no port answered with the identity.
  if (ComPort_find(kTextLoIdentity) > 0) return 1;
  Message("TGR6000 not found. This needs to be on a COMM port between 1 and 16. See the Device Manager, "
          "under the Ports (COM & LPT) entry. You can manually change the port by right clicking on the "
          "entry to see properties and going to the advanced menu");
  return -1;
}

int16_t SelectInstrumentController::FindGpibLo() {
  try {
    if (!links_.gpib) throw GpibError("no GPIB driver");
    GpibDriver& g = *links_.gpib;
    // The descriptor is kept because SetLO and CloseLO address the source through it later.
    LOGpibDevice = static_cast<int16_t>(g.ibdev(0, LOGpibAddress, 0, 11, 1, 0));
    g.ibwrt(LOGpibDevice, "*CLS\n");
    g.ibwrt(LOGpibDevice, "*IDN?\n");
    Wait(10);
    // The identity sits at positions 17 to 23 of the reply, so 23 bytes (16 + 7) are just enough
    // to compare it.
    const std::string reply = g.ibrd(LOGpibDevice, 23);
    if (Mid(reply, 17, 7) != kTextLoIdentity) {
      const std::string failure = g.LastFailure();
      LogCause("LO source on GPIB: no " + std::string(kTextLoIdentity) + " answered at address " +
               std::to_string(LOGpibAddress) + (failure.empty() ? "" : " (" + failure + ")"));
      return -1;
    }
    LoFoundText = std::string(kTextLoIdentity) + " (GPIB address = " + std::to_string(LOGpibAddress) + ")";
    // A source that has been identified is given a defined start, 500 MHz at level 7 with the
    // output on, before any setting is asked for.
    g.ibwrt(LOGpibDevice, "FREQ " + StrText(500) + "\n");
    g.ibwrt(LOGpibDevice, "DBMLEV 7\n");
    g.ibwrt(LOGpibDevice, "RFON\n");
    return 1;
  } catch (const std::exception& e) {
    LogCause("LO source on GPIB: " + std::string(e.what()));
    Message(kIoError);
    return -1;
  }
}

int16_t SelectInstrumentController::FindLOSigGen() {
  const std::string& m = ext_.LOSourceModel;
  const std::string& link = ext_.LOSourceIF;
  // Model and link are tested together because TGR6000 can be reached over two links, each with
  // its own search. A pair not listed here counts as not found.
  if (link == "DLL" && m == "vornsynth") return FindSynth();
  if (link == "DLL" && (m == "SSG-6001RC" || m == "SSG-6000RC" || m == "SSG-15G-RC")) return FindGenerator();
  if (link == "USB_COM" && m == "TGR6000") return FindSerialLo();
  if (link == "GPIB" && m == "TGR6000") return FindGpibLo();
  return -1;
}

// For callers that carry on without a confirmed setting: the failure text of SetLO is dropped and
// an exception is logged and turned into -1.
int16_t SelectInstrumentController::SetLOSigGen(double freqHz, double levelDBm) {
  try {
    std::string failure;
    return SetLO(freqHz, levelDBm, failure);
  } catch (const std::exception& e) {
    // The caller goes on as with a setting the source did not confirm.
    LogCause("LO source " + ext_.LOSourceModel + ": setting failed: " + e.what());
    return -1;
  }
}

// Whether the point failed is judged by the failure text and not by SetLO's return value. A new
// error path in SetLO must therefore fill `failure` or throw, or the measurement goes on with the
// old frequency.
void SelectInstrumentController::SetLOForPoint(double freqHz, double levelDBm) {
  std::string failure;
  try {
    SetLO(freqHz, levelDBm, failure);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty())
    throw MixInstrumentError("LO source " + ext_.LOSourceModel + ": setting " + GeneralText(freqHz / 1e6) +
                                 " MHz failed: " + failure,
                             ext_.LOSourceIF == "DLL" ? kDllError : kIoError);
}

int16_t SelectInstrumentController::CloseLOSigGen() {
  try {
    return CloseLO();
  } catch (const std::exception& e) {
    LogCause("LO source " + ext_.LOSourceModel + ": closing failed: " + e.what());
    return -1;
  }
}

int16_t SelectInstrumentController::SetLO(double freqHz, double levelDBm, std::string& failure) {
  if (ext_.ExtInstrFound[0] == 0) return -1;
  const double mhz = freqHz / 1e6;
  const std::string& m = ext_.LOSourceModel;
  // The USB generators take the level as a 32-bit float; the text commands write the
  // 64-bit value they are given (a caller's 32-bit level shows its full expansion).
  const float level = static_cast<float>(levelDBm);
  if (m == "vornsynth") {
    if (!synth_) {
      failure = "no synthesizer open";
      return -1;
    }
    const std::string reply = synth_->SetFrequency(mhz, levelDBm);
    if (reply == "OK") return 1;
    failure = "the synthesizer answered \"" + reply + "\"";
    return -1;
  }
  if (m == "SSG-6001RC" || m == "SSG-6000RC" || m == "SSG-15G-RC") {
    if (!generator_) {
      failure = "no generator open";
      return -1;
    }
    // The wait follows the call whatever its status, so the output has its few milliseconds before
    // the caller measures.
    const int16_t status = generator_->SetFreqAndPower(mhz, level, 0);
    Wait(m == "SSG-15G-RC" ? 4 : 2);
    if (status == 1) return 1;
    failure = "the generator refused the setting (status " + std::to_string(status) + ")";
    return -1;
  }
  if (m == "TGR6000" && ext_.LOSourceIF == "USB_COM") {
    SerialPort* port = links_.serial;
    // The port may have been closed since the search; it is opened again under the number
    // ComPort_find left in SerialPrt.
    if (port && !port->IsOpen()) port->Open(SerialPrt, kSerialSettings);
    if (!port || !port->IsOpen()) {
      failure = "COM" + std::to_string(SerialPrt) + " is not open";
      return -1;
    }
    // All three commands go out in one text, for 2.5e9 Hz and 7 dBm "FREQ 2500", "DBMLEV 7" and
    // "RFON", one per line. No reply is read, so the 1 returned below means sent, not confirmed.
    ComPort_SendSerial("FREQ " + GeneralText(mhz) + "\nDBMLEV " + GeneralText(levelDBm) + "\nRFON\n");
    if (svc_.pump) svc_.pump->ProcessEvents();
    Wait(200);
    // The user's delay comes on top of the fixed 200 ms: an entry of 200 makes 400 ms for each
    // setting.
    if (LOSourceDelayMs > 1) Wait(LOSourceDelayMs);
    if (svc_.pump) svc_.pump->ProcessEvents();
    return 1;
  }
  if (m == "TGR6000" && ext_.LOSourceIF == "GPIB") {
    GpibDriver* g = links_.gpib;
    if (!g) {
      failure = "no GPIB driver";
      return -1;
    }
    // The first write that fails ends the setting: the later ones would only time out too.
    for (const std::string& c :
         {"FREQ " + GeneralText(mhz) + "\n", "DBMLEV " + GeneralText(levelDBm) + "\n", std::string("RFON\n")}) {
      g->ibwrt(LOGpibDevice, c);
      if (g->LastCallFailed()) {
        // A substitute text stands in for an empty cause, since SetLOForPoint would take an empty
        // one for success.
        const std::string why = g->LastFailure();
        failure = why.empty() ? std::string("ibwrt failed") : why;
        return -1;
      }
    }
    Wait(50);
    if (LOSourceDelayMs > 1) Wait(LOSourceDelayMs);
    return -1;
  }
  return -1;
}

int16_t SelectInstrumentController::CloseLO() {
  // With no source found there is nothing to close, and that counts as success.
  if (ext_.ExtInstrFound[0] == 0) {
    ext_.ExtInstrReady = 0;
    return 1;
  }
  const std::string& m = ext_.LOSourceModel;
  if (m == "vornsynth") {
    if (synth_ && synth_->CloseSigGen() == "OK") {
      ext_.ExtInstrReady = 0;
      return 1;
    }
    return -1;
  }
  if (m == "SSG-6001RC" || m == "SSG-6000RC" || m == "SSG-15G-RC") {
    if (generator_) {
      int16_t v = 0;
      generator_->CloseStep1(v);
      generator_->CloseStep2();
    }
    return 1;
  }
  if (ext_.LOSourceIF == "GPIB") {
    // ibloc hands the instrument back to local control, so its front panel can be used again.
    if (links_.gpib) links_.gpib->ibloc(LOGpibDevice);
    return -1;
  }
  return -1;  // serial: the port stays open
}

// ---------------------------------------------------------------- power meter

bool SelectInstrumentController::SecondMakerSensor() const {
  // The answer rests on positions 10 to 13 of the meter's search address, so a new table entry
  // must keep that layout. It selects the command set in both FindPowerMeter and GetPowerLev.
  return !state_.IsLibrary() && Mid(ext_.PwrMeterAdrs, 10, 4) == "0AAD";
}

bool SelectInstrumentController::Init_Int_PwrMeter() {
  // If the table cannot be decoded, IntLevel keeps its former content and the internal meter is
  // reported as not found.
  const auto t = DecodeSensitivityTable(state_.tables.RXSensitivityData);
  if (!t) return false;
  IntLevel = *t;
  return true;
}

int16_t SelectInstrumentController::FindPowerMeter() {
  if (ext_.PwrMeterIF == "USB") {
    try {
      // The session goes before the resource manager that opened it.
      meterIO_.reset();
      meterRM_.reset();
      if (!links_.makeVisa) throw VisaError("no VISA library");
      meterRM_ = links_.makeVisa();
      if (!meterRM_) throw VisaError("no VISA library");
      if (ext_.PwrMeterAdrs.size() <= 1) return -1;
      const std::vector<std::string> found = meterRM_->FindRsrc(ext_.PwrMeterAdrs);
      if (found.empty() || found[0].size() <= 1) {
        LogCause("Power meter " + ext_.PwrMeterAdrs + ": no resource name found");
        return -1;
      }
      meterIO_ = meterRM_->Open(found[0], 0, 2000, "");
      // The mark belongs to the session just replaced; a new one has no late reply to clear.
      meterNeedsClear_ = false;
      if (!meterIO_) throw VisaError("open failed");
      if (SecondMakerSensor()) {
        // Reset and units once, here: a reset after each frequency would undo it.
        meterIO_->WriteString("*RST");
        meterIO_->WriteString("UNIT:POWer DBM");
      } else {
        for (const char* c : {"SYST:PRES DEF", "CONF:POW:AC DEF,2,(@1)", "INIT:CONT OFF", "CONF DEF 3 (@1)",
                              "SENS:MRATE FAST"})
          meterIO_->WriteString(c);
      }
      meterIO_->WriteString("*IDN?");
      // The identity is not examined, but it has to be fetched, or the first level query would
      // receive it. A sensor that does not answer throws here and is thus found out during Apply.
      meterIO_->ReadString();
      MeterFoundText = found[0];
      return 1;
    } catch (const std::exception& e) {
      // Dropping the session keeps a half configured sensor from being used: GetPowerLev then
      // throws for lack of an open one.
      meterIO_.reset();
      LogCause("Power meter " + ext_.PwrMeterAdrs + ": " + e.what());
      Message(kIoError);
      return -1;
    }
  }
  if (ext_.PwrMeterIF == "Internal") {
    if (!Init_Int_PwrMeter()) return -1;
    // Each Apply with the internal meter resets the loss, so a stored value has to be put back
    // through Set_P2_CableLoss after Apply_Click, not before.
    P2CableLoss = 0.0;
    Message("Remember to set the port 2 cable loss value. See the Instrument drop down menu.");
    MeterFoundText = "Internal";
    return 1;
  }
  return -1;
}

float SelectInstrumentController::GetPowerLev(double freqHz, int16_t lowFreq) {
  if (ext_.PwrMeterIF == "Internal") return GetPowerLev_Int(freqHz, lowFreq);
  if (ext_.PwrMeterIF != "USB") return 0.0f;
  if (!meterIO_) throw VisaError("No power sensor open");
  std::string reply;
  try {
    // The clear is put off to the next reading. If it throws too, the mark stays set and the
    // reading after that tries again.
    if (meterNeedsClear_) {
      meterIO_->Clear();
      meterNeedsClear_ = false;
    }
    if (SecondMakerSensor()) {
      // This sensor is given the frequency in Hz without a unit, the others below in MHz with one,
      // as in "Freq 2500MHz".
      meterIO_->WriteString("SENSe:FREQuency " + GeneralText(freqHz));
      meterIO_->WriteString("INIT");
      meterIO_->WriteString("FETC?");
    } else {
      meterIO_->SetTimeoutMs(10000);
      // SettlingTimeMs takes effect on this path alone; the other sensor type and the internal
      // meter do not wait for it.
      Wait(SettlingTimeMs);
      meterIO_->WriteString("Freq " + GeneralText(freqHz / 1e6) + "MHz");
      meterIO_->WriteString("READ?");
    }
    reply = meterIO_->ReadString();
  } catch (const std::exception&) {
    // The reply may still come: it must not be taken for the next query's.
    meterNeedsClear_ = true;
    throw;
  }
  // Parsing stands outside the try block on purpose of order: a reply that arrived but holds no
  // number has already been taken from the sensor, so the next query needs no clear.
  const float dBm = SensorLevel(reply);
  if (!IsLevel(dBm))
    throw VisaError("power sensor reply holds no level: " + ReplyExcerpt(reply) + " (" + std::to_string(reply.size()) +
                    " bytes)");
  return dBm;
}

float SelectInstrumentController::GetPowerLev_Int(double freqHz, int16_t lowFreq) {
  double re = 0.0, im = 0.0;
  // A missing receiver counts as a failed reading, the same as one that does not answer. The mark
  // is stored before the throw, so it still tells the outcome afterwards.
  lastReadingFailed_ = !(links_.receiver && links_.receiver->ReadPort2(state_.plan.BandwidthIndex, lowFreq, re, im));
  if (lastReadingFailed_)
    throw std::runtime_error("internal power meter: the analyser did not answer the port 2 reading at " +
                             GeneralText(freqHz / 1e6) + " MHz");
  // The level comes from the magnitude of the port 2 reading, its phase ignored: re 0.03 and im
  // 0.04 enter as 0.05. The sensitivity table and the cable loss then turn it into dBm.
  const float dBm = InternalLevel(IntLevel, freqHz, InternalLimit(), std::hypot(re, im), P2CableLoss);
  if (!IsLevel(dBm))
    throw std::runtime_error("internal power meter: the port 2 reading at " + GeneralText(freqHz / 1e6) +
                             " MHz holds no level: " + GeneralTextSingle(dBm) + " dBm");
  return dBm;
}

void SelectInstrumentController::Set_P2_CableLoss(double dB) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also becomes
  // 0 like a negative loss.
  if (!(dB >= 0.0)) dB = 0.0;
  P2CableLoss = dB;
  // The box shows two decimals while P2CableLoss keeps the full value, so 1.234 is shown as 1.23
  // but used as 1.234.
  if (CableLossBox) *CableLossBox = RoundedText(dB, 2);
}

// ---------------------------------------------------------------- serial link

void SelectInstrumentController::Drain() {
  // The caller must have checked links_.serial, as it is dereferenced untested. What is read is
  // thrown away.
  SerialPort& port = *links_.serial;
  if (port.InBufferCount() > 0) ComPort_ReadSerial(port.InBufferCount(), 100);
}

int16_t SelectInstrumentController::ComPort_find(const std::string& instId) {
  // Cleared first, so a search that fails does not leave the port number of an earlier one behind.
  SerialPrt = 0;
  if (!links_.serial) {
    LoFoundText = "Error";
    LogCause("LO source " + instId + ": no serial-port support");
    return 0;
  }
  SerialPort& port = *links_.serial;
  std::string tried;  // what each port did, for the log
  auto note = [&tried](const std::string& text) { tried += (tried.empty() ? "" : "; ") + text; };
  for (int n = 1; n <= 16; ++n) {
    // One SerialPort object serves all sixteen numbers, so whatever it holds open is closed before
    // the next is tried.
    if (port.IsOpen()) port.Close();
    if (!port.Open(n, kSerialSettings) || !port.IsOpen()) {
      if (std::string why = port.OpenFailure(); !why.empty()) note(why);
      continue;
    }
    // Old bytes in the buffer would shift the reply, and the identity would no longer start at
    // position 17.
    Drain();
    ComPort_SendSerial("*IDN?\n");
    // A port that opens but stays silent costs a little over 200 ms, so sixteen of them take more
    // than 3.2 s.
    const std::string reply = ComPort_ReadSerial(24, 200);
    const std::string got = Mid(reply, 17, instId.size());
    if (got != instId) {
      LoFoundText = "Error";
      note("COM" + std::to_string(n) + (reply.empty() ? " did not answer" : " answered another identity"));
      // Only the matching port stays open.
      port.Close();
      continue;
    }
    LoFoundText = got + " (USB COM port)";
    SerialPrt = static_cast<int16_t>(n);
    if (svc_.pump) svc_.pump->ProcessEvents();
    Wait(10);
    // The rest of the identity reply is removed, so that it is not found in front of a later one.
    Drain();
    return SerialPrt;
  }
  LogCause("LO source " + instId + " not found on COM1 to COM16: " +
           (tried.empty() ? std::string("no port could be opened (none is mapped to a device)") : tried));
  return 0;
}

void SelectInstrumentController::ComPort_SendSerial(const std::string& text) {
  if (links_.serial) links_.serial->Output(text);
}

// Returns once `count` characters have come or the line has been quiet for longer than the
// timeout. In the second case NoResponse is set and the result may be short or empty, so callers
// must check what they got.
std::string SelectInstrumentController::ComPort_ReadSerial(int32_t count, double timeoutMs) {
  state_.run.NoResponse = false;
  std::string result;
  if (!links_.serial || !svc_.clock) {
    state_.run.NoResponse = true;
    return result;
  }
  SerialPort& port = *links_.serial;
  Clock& clock = *svc_.clock;
  const double limit = timeoutMs > 0 ? timeoutMs : 0.0;
  uint32_t last = clock.NowMs();
  for (;;) {
    if (port.InBufferCount() != 0) {
      result += port.Input();
      // Each arrival restarts the timeout, which therefore limits the gap and not the whole read:
      // with 200 ms, data at 150 ms moves the end to 350 ms.
      last = clock.NowMs();
    }
    if (static_cast<double>(ElapsedMs(last, clock.NowMs())) > limit) state_.run.NoResponse = true;
    if (state_.run.NoResponse || static_cast<int32_t>(result.size()) >= count) break;
    clock.Spin();
  }
  return result;
}

}  // namespace vorn
