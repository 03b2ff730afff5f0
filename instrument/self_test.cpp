/*
 * Provides the self-test's pass rules and the instrument steps that feed them. The free functions
 * turn status bytes and readings into classes, texts and verdicts without touching the link.
 * SelfTestInstrument loads a one-point plan through a hook, jumps to it with "YI", and then reads
 * the lock status or a receiver level. The upload has to come before the jump, since the jump
 * selects the record just written.
 */
#include "instrument/self_test.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "instrument/numeric.h"
#include "instrument/plan_upload.h"
#include "instrument/single_readings.h"
#include "instrument/usb_link.h"

namespace vorn {

// The whole byte is compared, not single bits, so an unlisted value such as 6 falls into class 4.
int LockClassOf(int statusByte) {
  switch (statusByte) {
    case 7: return 0;
    case 5: return 1;
    case 2: return 2;
    case 0:
    case 128: return 3;
    default: return 4;
  }
}

// The texts end in an open bracket, which SynthRangeVerdict closes after the frequency.
std::string LockClassText(int lockClass) {
  switch (lockClass) {
    case 1: return ": RF Lock Failure (";
    case 2: return ": LO Lock Failure (";
    case 3: return ": RF & LO Lock Failure (";
    case 4: return ": RF ALC lock failure (";
    default: return {};
  }
}

std::string SynthRangeVerdict(int lockClass, double freqHz) {
  if (lockClass == 0) return "OK";
  return IntegerText(lockClass) + LockClassText(lockClass) + GeneralText(freqHz / 1e6) + "MHz)";
}

std::vector<double> SynthTestFrequencies(BuildVariant variant) {
  const int lastMHz = variant == BuildVariant::Library ? 8500 : 6000;
  std::vector<double> f;
  // Stepping in whole MHz avoids accumulated rounding and includes both ends: 118 frequencies up
  // to 6000 MHz, 168 up to 8500.
  for (int mhz = 150; mhz <= lastMHz; mhz += 50) f.push_back(mhz * 1e6);
  return f;
}

// Each voltage is two bytes, high byte first: 2 and 0 make 512, or 1.8 V. Bytes missing from a
// short reply count as 0.
std::array<double, 4> MonitorVolts(const std::string& reply) {
  std::array<double, 4> v{};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto byteAt = [&](std::size_t i) {
      return i < reply.size() ? static_cast<unsigned>(static_cast<uint8_t>(reply[i])) : 0u;
    };
    const unsigned word = byteAt(2 * k) * 256 + byteAt(2 * k + 1);
    v[k] = word * 3.6 / 1024.0;
  }
  return v;
}

namespace {
// Readings on a limit pass; the tolerance keeps a reading of exactly -8.3 dB against
// -2.3 dB +- 6 dB on the passing side despite binary rounding.
constexpr double kLimitToleranceDb = 1e-9;
}  // namespace

// The expected rise is 3 dB with 2.5 dB either way, so steps from 0.5 to 5.5 dB pass.
bool LevelStepPasses(double reading, double previous) {
  return !(std::fabs(reading - previous - 3.0) > 2.5 + kLimitToleranceDb);
}

std::string LevelStepFailureText(double levelDbm) {
  return "> Limit (" + FormatMask(levelDbm, "#0") + "dBm)";
}

const std::array<ReceiverLevelRow, 4> kReceiverLevelRows = {{
    {1e6, -2.3, "> Limit (1MHz)", -6.1, "> Limit (REF, 1MHz)"},
    {1e9, 0.7, "> Limit (1GHz)", -2.4, "> Limit (REF, 1GHz)"},
    {3e9, -0.4, "> Limit (3GHz)", -2.4, "> Limit (REF, 3GHz)"},
    {6e9, 0.9, "> Limit (6GHz)", -0.5, "> Limit (REF, 6GHz)"},
}};

bool ReceiverLevelPasses(double reading, double expected) {
  return !(std::fabs(reading - expected) > 6.0 + kLimitToleranceDb);
}

// These are upper limits only. A reading of -65 dB passes at 6 GHz but fails at the other three
// frequencies.
const std::array<CrosstalkRow, 4> kCrosstalkRows = {{
    {3e6, -70.0, "> Limit (3MHz)"},
    {1e9, -70.0, "> Limit (1GHz)"},
    {3e9, -70.0, "> Limit (3GHz)"},
    {6e9, -60.0, "> Limit (6GHz)"},
}};

bool CrosstalkPasses(double reading, double limitDb) {
  return !(reading > limitDb + kLimitToleranceDb);
}

double RoundLevelDbm(double dBm) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(dBm);
}

double ReadingDb(double re, double im) { return 20.0 * Log10Floor(std::sqrt(re * re + im * im)); }

// The hooks capture the state, uploader and stream by reference, so all three must outlive the
// returned object.
SelfTestHooks MakeSelfTestHooks(VnaState& state, PlanUploader& uploader, PointStream& stream) {
  SelfTestHooks h;
  h.uploadTestPoint = [&state, &uploader](double freqHz, float dBm) {
    // The test point goes through the same plan state as the main sweep, so this value is saved
    // and restored around the upload.
    const int kept = state.planUpload.LowFreqPoint[1];
    uploader.UploadSweepPlan(kSelfTestPointAddress, 1, freqHz, kSelfTestStepHz, kSelfTestIfOffsetHz,
                             dBm);
    state.planUpload.LowFreqPoint[1] = kept;
  };
  h.readRxA = [&state, &stream](double& re, double& im) { ReadRxOnceA(stream, state, re, im); };
  h.readRxB = [&state, &stream](double& re, double& im) { ReadRxOnceB(stream, state, re, im); };
  return h;
}

SelfTestInstrument::SelfTestInstrument(VnaState& state, UsbLink& link, SelfTestHooks hooks)
    : state_(state), link_(link), hooks_(std::move(hooks)) {}

namespace {

std::string GoToSelfTestPoint() {
  int hi = 0, mid = 0, lo = 0;
  Split3Bytes(kSelfTestPointAddress, hi, mid, lo);
  std::string cmd = "YI";
  cmd += static_cast<char>(hi);
  cmd += static_cast<char>(mid);
  cmd += static_cast<char>(lo);
  return cmd;
}

}  // namespace

// Neither checks the instrument nor waits for settling, unlike SynthTestPoint; a caller that needs
// either must do it separately.
void SelfTestInstrument::SetTestSignal(double freqHz, float dBm) {
  if (hooks_.uploadTestPoint) hooks_.uploadTestPoint(freqHz, dBm);
  link_.SendUSB(GoToSelfTestPoint());
}

bool SelfTestInstrument::Alive() {
  link_.CheckInstrument();
  return !state_.run.NoResponse;
}

// An empty result means the instrument did not answer, which differs from class 0, a good lock.
std::optional<int> SelfTestInstrument::SynthTestPoint(double freqHz) {
  if (hooks_.uploadTestPoint) hooks_.uploadTestPoint(freqHz, 0.0f);
  if (!Alive()) return std::nullopt;
  link_.SendUSB(GoToSelfTestPoint());
  // The pause comes between the jump and the status read, giving the synthesizers time to settle.
  link_.WaitMs(4);
  return ReadLockStatus();
}

std::optional<int> SelfTestInstrument::ReadLockStatus() {
  if (!Alive()) return std::nullopt;
  link_.SendUSB(kReadMonitorCmd);
  // The monitor reply is taken off the link before the lock command goes out, so that the single
  // byte read next is the lock status.
  monitor_ = MonitorVolts(link_.ReadUSB(kMonitorReplyBytes));
  link_.SendUSB(kReadLockCmd);
  const std::string status = link_.ReadUSB(1);
  if (status.empty()) return std::nullopt;
  // Where char is signed, a status of 128 would turn negative without this cast and miss its case
  // in LockClassOf.
  return LockClassOf(static_cast<uint8_t>(status[0]));
}

double SelfTestInstrument::Port2ReadingDb() {
  // Without a hook both parts stay 0, so the level is that of a zero signal.
  double re = 0.0, im = 0.0;
  if (hooks_.readRxB) hooks_.readRxB(re, im);
  return ReadingDb(re, im);
}

double SelfTestInstrument::RefReadingDb() {
  double re = 0.0, im = 0.0;
  if (hooks_.readRxA) hooks_.readRxA(re, im);
  return ReadingDb(re, im);
}

}  // namespace vorn
