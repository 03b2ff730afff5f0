/*
 * Runs the instrument as a two-port phase and level meter. PhaseMeterInitialise restores the saved
 * settings, tunes to one frequency and starts a timer; each tick takes a reading, turns it into
 * phase, levels and ratio, and leaves them as text for the view. Normalising and calibrating are
 * requests that the next good reading carries out, because they need measured values. The settings
 * are kept as a small text file, also used for the status files the user picks. Exit_Click stops
 * the timer and restores the bandwidth found at the start.
 */
#include "utilities/phase_meter_controller.h"

#include <cmath>

#include "base/byte_string.h"
#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_file.h"
#include "base/text_number.h"
#include "instrument/instrument_tables.h"
#include "instrument/numeric.h"
#include "instrument/plan_upload.h"
#include "instrument/raw_decode.h"
#include "instrument/settings_commands.h"
#include "instrument/usb_link.h"

namespace vorn {

namespace {
// The position in this list is the bandwidth index used throughout: it is sent to the instrument,
// stored in the files and sets the number of decimals. The limits 0 to 10 elsewhere match its
// length.
const char* const kBandwidthNames[] = {"140kHz", "70kHz", "35kHz", "15kHz", "10kHz", "5kHz",
                                       "1kHz",   "500Hz", "100Hz", "50Hz",  "10Hz"};

// Corrects by one turn at most, which is enough for the sum or difference of two angles within 180
// degrees of zero. For example 170 - (-170) = 340 becomes -20. Exactly 180 and -180 stay as they
// are.
double Wrap(double d) {
  if (d < -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

// Splits at line feeds and drops one carriage return before each. A last line without a line feed
// still counts, and a final line feed adds no empty line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : bytes) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Leaves v untouched on failure; infinities and NaN count as failures.
bool Number(const std::string& line, double& v) {
  const Converted<double> c = CDbl(line);
  if (!c.ok() || !std::isfinite(c.value)) return false;
  v = c.value;
  return true;
}
}  // namespace

// The order of the five numbers after the quoted header is the file format, and
// ParsePhaseMeterSettings reads them by position.
std::string PhaseMeterSettingsText(const PhaseMeterSettings& s) {
  std::string out = std::string("\"") + kPhaseMeterHeader + "\"\r\n";
  out += IntegerText(s.listIndex) + "\r\n";
  out += IntegerText(s.bandwidthIndex) + "\r\n";
  out += GeneralText(s.freqMHz) + "\r\n";
  out += GeneralText(s.phaseOffset) + "\r\n";
  out += GeneralTextSingle(s.port1Correction) + "\r\n";
  return out;
}

// Fills a local copy first, so out changes only when the whole text is valid. Lines after the
// sixth are ignored.
bool ParsePhaseMeterSettings(const std::string& bytes, PhaseMeterSettings& out) {
  const std::vector<std::string> l = Lines(bytes);
  if (l.size() < 6 || l[0] != std::string("\"") + kPhaseMeterHeader + "\"") return false;
  double v[5];
  for (int k = 0; k < 5; ++k)
    if (!Number(l[static_cast<std::size_t>(k) + 1], v[k])) return false;
  // The first two numbers are bandwidth indices and must be whole: 6 passes, while 6.5 and 11
  // reject the file.
  for (int k = 0; k < 2; ++k)
    if (!(v[k] >= 0.0 && v[k] <= 10.0) || v[k] != std::floor(v[k])) return false;
  PhaseMeterSettings s;
  s.listIndex = static_cast<int>(v[0]);
  s.bandwidthIndex = static_cast<int>(v[1]);
  s.freqMHz = v[2];
  s.phaseOffset = v[3];
  s.port1Correction = static_cast<float>(v[4]);
  out = s;
  return true;
}

void PhaseMeterController::Form_Load() {
  if (p_.readingTimer) p_.readingTimer->SetEnabled(false);
}

// An empty table marks the sensitivity data as unusable; LevelDbm then reports -220 and a strict
// reading fails.
void PhaseMeterController::LoadRXSensitivity() {
  if (!DecodeRxSensTable(p_.state->tables.RXSensitivityData, RxSensTable)) RxSensTable.clear();
}

void PhaseMeterController::PhaseMeterInitialise() {
  VnaState& s = *p_.state;
  NormaliseRequest = CalibrateRequest = false;
  PhaseOffset = 0.0;
  Port1Correction = 0.0f;
  NormaliseCaption = "Normalise";
  p_.settings->SetSignalPath("ForwardMix");
  BandwidthList.assign(std::begin(kBandwidthNames), std::end(kBandwidthNames));
  // Index 6 is "1kHz", used unless the settings file replaces it.
  BandwidthListIndex = 6;
  // Has to be saved before SetPhaseMeterFreq below overwrites the index, as Exit_Click puts this
  // value back.
  SavedBandwidthIndex = s.settings.PhMBandwidthIndex;
  double f = Val(Text1) * 1e6;
  std::string bytes;
  PhaseMeterSettings file;
  // A missing or invalid file is no error: the defaults above and the frequency in Text1 then
  // stand.
  if (ReadWholeFile(p_.settingsFolder / kPhaseMeterSettingsName, bytes, kMaxSmallFileBytes).ok && ParsePhaseMeterSettings(bytes, file)) {
    BandwidthListIndex = file.listIndex;
    Text1 = GeneralText(file.freqMHz);
    f = file.freqMHz * 1e6;
    PhaseOffset = file.phaseOffset;
    Port1Correction = file.port1Correction;
  }
  SensIndex = FreqToSensIndex(f);  // clamped to the table
  s.plan.BandwidthIndexNew = BandwidthListIndex;
  SetPhaseMeterFreq(f, s.plan.BandwidthIndexNew);
  // The asterisk shows that a stored offset is in effect.
  if (PhaseOffset != 0.0) NormaliseCaption = "Normalise*";
  if (Port1Correction != 0.0f) CalibrateCaption = "Calibrate*";
  LoadRXSensitivity();
  // Started last, so the first tick finds the frequency sent and the sensitivity table loaded.
  if (p_.readingTimer) {
    p_.readingTimer->SetInterval(200);
    p_.readingTimer->SetEnabled(true);
  }
}

// Waits for an acknowledgement only after a successful send. The state takes the clamped index
// either way, and Read and Decimals work from it.
bool PhaseMeterController::SetPhMBandwidth(int bandwidth) {
  bandwidth = std::clamp(bandwidth, 0, 10);
  const bool sent = p_.link->SendUSB("YW" + ByteString({bandwidth})) == kUsbOk;
  if (sent) p_.link->WaitAck();
  p_.state->settings.PhMBandwidthIndex = bandwidth;
  return sent;
}

bool PhaseMeterController::SetPhaseMeterFreq(double f, int bandwidth) {
  VnaState& s = *p_.state;
  // Written as a negated comparison so that NaN also ends up at 300 kHz.
  if (!(f >= 300000.0)) f = 300000.0;
  if (f > 8.5e9) f = 8.5e9;
  FreqSent = false;
  if (!SetPhMBandwidth(bandwidth)) return false;
  // The single-point upload must not leave its own value in the first LowFreqPoint entry, so the
  // entry is kept and put back.
  const int kept = s.planUpload.LowFreqPoint[0];
  // The frequency passed is f plus 1037500 Hz: for f = 1 GHz it is 1001037500.
  const bool uploaded =
      p_.plan->UploadSweepPlan(kSinglePointAddress, 1, 300000.0, 1000.0, f - 300000.0 + 1337500.0, -20.0f);
  s.planUpload.LowFreqPoint[0] = kept;
  // Each command goes out only if the step before it succeeded, so FreqSent is true only when the
  // whole sequence was accepted.
  FreqSent = uploaded && p_.link->SendUSB("YI" + ByteString({0x01, 0xFC, 0x10})) == kUsbOk &&
             p_.link->SendUSB("Yk" + ByteString({1})) == kUsbOk;
  return FreqSent;
}

// No reply and a reply of zero both give 0. The unsigned cast keeps high bytes positive: 0xF0
// gives 240 and not -16.
int PhaseMeterController::Check_ADCon() {
  p_.link->SendUSB("YQ");
  const std::string r = p_.link->ReadUSB(1);
  return r.size() == 1 ? static_cast<uint8_t>(r[0]) : 0;
}

// Only the second half of the 32-byte reply is used, as four 4-byte values: i1 at 16, q1 at 20, i2
// at 24 and q2 at 28. After a false return r may be partly filled.
bool PhaseMeterController::Read(Reading& r) {
  p_.link->SendUSB("YU");
  const std::string b = p_.link->ReadUSB(32);
  if (b.size() != 32) return false;  // never decoded from a short reply
  const int bw = p_.state->settings.PhMBandwidthIndex;
  const std::string_view v(b);
  return DecodeRxValue(v.substr(16, 4), v.substr(20, 4), bw, 1.0, r.i1, r.q1) &&
         DecodeRxValue(v.substr(24, 4), v.substr(28, 4), bw, 1.0, r.i2, r.q2);
}

// Scales the vector's length by the sensitivity of the row for the current frequency. With i =
// 0.003, q = 0.004 and Sensitivity 5, the ratio is 0.005 * 1000 / 5 = 1, so the level is
// LevelOffset. Without a table or a positive sensitivity it returns -220, which also avoids
// dividing by zero.
double PhaseMeterController::LevelDbm(double i, double q) const {
  if (RxSensTable.empty()) return -220.0;
  const RxSensEntry& row = RxSensTable[static_cast<std::size_t>(std::clamp(SensIndex, 0, kRxSensRows - 1))];
  if (!(row.Sensitivity > 0.0f)) return -220.0;
  return 20.0 * Log10Floor(std::sqrt(i * i + q * q) * 1000.0 / row.Sensitivity) + row.LevelOffset;
}

// Gives the levels without Port1Correction, so a new calibration does not build on the old one.
bool PhaseMeterController::GetPortLevels(float& port1, float& port2) {
  Reading r;
  if (!Read(r)) return false;
  port1 = static_cast<float>(LevelDbm(r.i1, r.q1));
  port2 = static_cast<float>(LevelDbm(r.i2, r.q2));
  return true;
}

// Narrower bandwidths show more decimals: index 10 three, 7 to 9 two, and below that one.
std::string PhaseMeterController::Decimals(double v, bool phase) const {
  const int bw = p_.state->settings.PhMBandwidthIndex;
  const char* mask = bw == 10 ? (phase ? "##0.000" : "#0.000")
                              : bw >= 7 ? (phase ? "##0.00" : "#0.00") : (phase ? "##0.0" : "#0.0");
  return FormatMask(v, mask);
}

void PhaseMeterController::CalPort1Level() {
  Prompter& ask = *p_.svc.prompter;
  ask.Message("Connect signals to port 1 and port 2 and click OK to continue.");
  float a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  const bool first = GetPortLevels(a1, a2);
  ask.Message("Now reverse swap port 1 and port 2 connections and click OK to continue.");
  // a2 and b1 are the same signal, measured at port 2 and, after the swap, at port 1. If port 2
  // read -10.0 and port 1 reads -10.4, the correction is 0.4 dB. If either reading fails, the old
  // correction stays.
  if (first && GetPortLevels(b1, b2)) Port1Correction = a2 - b1;
}

void PhaseMeterController::Timer1_Timer() {
  const ReadingResult r = TakeReading(false);
  // Busy leaves the display alone, since the reading already in progress will update it.
  if (r != ReadingResult::Ok && r != ReadingResult::Busy) PhaseText = "No signal";
}

// With strict set, a short reply and missing sensitivity data get results of their own; otherwise
// the first counts as no signal and the second shows as -220.
PhaseMeterController::ReadingResult PhaseMeterController::TakeReading(bool strict) {
  if (inTick_) return ReadingResult::Busy;  // the calibration's prompts run inside a reading
  inTick_ = true;
  // Clears the flag on every return path; left set, it would make all later readings Busy.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inTick_};
  if (Check_ADCon() == 0) return ReadingResult::NoSignal;
  Reading r;
  if (!Read(r)) return strict ? ReadingResult::ShortReply : ReadingResult::NoSignal;
  if (strict) {
    const bool usable = !RxSensTable.empty() &&
                        RxSensTable[static_cast<std::size_t>(std::clamp(SensIndex, 0, kRxSensRows - 1))].Sensitivity > 0.0f;
    if (!usable) return ReadingResult::NoSensitivity;
  }
  double d = Wrap(PhaseDeg(r.i2, r.q2) - PhaseDeg(r.i1, r.q1));
  if (NormaliseRequest) {
    // Taken before the offset is applied, so a difference of 35 stores -35 and this same reading
    // comes to 0.
    PhaseOffset = -d;
    NormaliseRequest = false;
    NormaliseCaption = "Normalise*";
    SavePhaseMeterSettings();
  }
  d = Wrap(d + PhaseOffset);
  // Turns the phase by half a turn and stays within 180 degrees: 30 becomes -150 and -30 becomes
  // 150.
  if (RefMinusPort1) d = d > 0.0 ? d - 180.0 : d + 180.0;
  PhaseText = Decimals(d, true);
  double l1 = LevelDbm(r.i1, r.q1) + Port1Correction;
  double l2 = LevelDbm(r.i2, r.q2);
  if (UnitsDbV) {
    // In 50 ohms 0 dBm is -13.01 dBV. Both levels shift equally, so the ratio does not change.
    l1 -= 13.01;
    l2 -= 13.01;
  }
  Port1Text = Decimals(l1, false);
  Port2Text = Decimals(l2, false);
  RatioText = Decimals(l2 - l1, false);
  // Comes after the texts are set, so a new correction first shows in the next reading.
  if (CalibrateRequest) {
    CalPort1Level();
    CalibrateRequest = false;
    SavePhaseMeterSettings();
    if (Port1Correction != 0.0f) CalibrateCaption = "Calibrate*";
  }
  return ReadingResult::Ok;
}

void PhaseMeterController::Set_Click() {
  const double f = Val(Text1) * 1e6;
  SensIndex = FreqToSensIndex(f);
  SetPhaseMeterFreq(f, BandwidthListIndex);
  // Saved after tuning, because Current takes the bandwidth index that SetPhaseMeterFreq has just
  // updated.
  SavePhaseMeterSettings();
}

PhaseMeterSettings PhaseMeterController::Current() const {
  PhaseMeterSettings s;
  s.listIndex = BandwidthListIndex;
  s.bandwidthIndex = p_.state->settings.PhMBandwidthIndex;
  s.freqMHz = Val(Text1);
  s.phaseOffset = PhaseOffset;
  s.port1Correction = Port1Correction;
  return s;
}

void PhaseMeterController::SavePhaseMeterSettings() {
  // The folder is not created; a failure is silent.
  const std::filesystem::path folder = p_.settingsFolder;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  WriteFileReplacing(folder / kPhaseMeterSettingsName, PhaseMeterSettingsText(Current()));
}

FileDialogSpec PhaseMeterController::StatusDialog() const {
  FileDialogSpec spec;
  spec.title = "Phase meter status";
  spec.filter = "All Files (*.*)|*.*|Dat _Files (*.dat)|*.dat";
  spec.filterIndex = 2;
  spec.initialDir = p_.settingsFolder.string();
  spec.overwritePrompt = false;
  return spec;
}

void PhaseMeterController::SaveStatus_Click() {
  const std::optional<std::string> path = p_.svc.prompter->OpenFile(StatusDialog());
  if (!path) return;
  WriteFileReplacing(*path, PhaseMeterSettingsText(Current()));
}

// The list shows listIndex while the instrument gets bandwidthIndex; the file holds the two
// separately.
void PhaseMeterController::Apply(const PhaseMeterSettings& s) {
  BandwidthListIndex = s.listIndex;
  p_.state->plan.BandwidthIndexNew = s.bandwidthIndex;
  Text1 = GeneralText(s.freqMHz);
  SensIndex = FreqToSensIndex(s.freqMHz * 1e6);
  SetPhaseMeterFreq(s.freqMHz * 1e6, p_.state->plan.BandwidthIndexNew);
  PhaseOffset = s.phaseOffset;
  Port1Correction = s.port1Correction;
}

void PhaseMeterController::LoadStatus_Click() {
  const std::optional<std::string> path = p_.svc.prompter->OpenFile(StatusDialog());
  if (!path) return;
  std::string bytes;
  PhaseMeterSettings s;
  // A bad file leaves the running settings untouched, and cancelling the dialog does nothing at
  // all.
  if (!ReadWholeFile(*path, bytes, kMaxSmallFileBytes).ok || !ParsePhaseMeterSettings(bytes, s)) {
    p_.svc.prompter->Message("Not a valid phase meter status file.", "Load status", MsgButtons::OK,
                             MsgIcon::Exclamation);
    return;
  }
  Apply(s);
}

void PhaseMeterController::Exit_Click() {
  // Stopped first, so no tick asks for a reading while the mode is being left. The command below
  // is the counterpart of the one SetPhaseMeterFreq sends with 1.
  if (p_.readingTimer) p_.readingTimer->SetEnabled(false);
  p_.link->SendUSB("Yk" + ByteString({0}));
  SetPhMBandwidth(SavedBandwidthIndex);
  Visible = false;
}

}  // namespace vorn
