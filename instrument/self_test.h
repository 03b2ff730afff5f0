#pragma once
// The hardware self-test: the verdict rules of its four tests and the instrument steps
// it is made of (one test signal at the self-test plan address, the lock status of the
// two synthesisers, single receiver readings in dB).
//
// The instrument steps go through the USB link and through hooks for what other layers
// own: the one-point plan upload and the single receiver readings.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/usb_link.h"
#include "state/vna_state.h"

namespace vorn {

class PlanUploader;
class PointStream;
class UsbLink;

// The one-point plan record of the self-test and its "YI" address bytes 7, 254, 192.
inline constexpr int kSelfTestPointAddress = 523968;
inline constexpr double kSelfTestStepHz = 1000.0;
inline constexpr double kSelfTestIfOffsetHz = 1337500.0;
inline constexpr double kSelfTestLevelFreqHz = 50e6;

inline constexpr const char* kReadMonitorCmd = "T";
inline constexpr const char* kReadLockCmd = "I";
inline constexpr int kMonitorReplyBytes = 8;

inline constexpr const char* kNotTestedText = " -";

// Lock status byte of "I" -> failure class 0..4 (0: the point passes).
int LockClassOf(int statusByte);
// ": RF Lock Failure (" and the like; empty for class 0 or an unknown class.
std::string LockClassText(int lockClass);
// "OK", or the class, its text, the frequency in MHz and "MHz)":
// "2: LO Lock Failure (2350MHz)".
std::string SynthRangeVerdict(int lockClass, double freqHz);
// 150 MHz to 6 GHz in 50 MHz steps (118 points); the remote library goes to 8.5 GHz.
std::vector<double> SynthTestFrequencies(BuildVariant variant);

// The four monitor voltages of a "T" reply (big-endian words x 3.6 / 1024 V); missing
// bytes count as 0.
std::array<double, 4> MonitorVolts(const std::string& reply);

// A level step passes when it rises by 3 dB within 2.5 dB (0.5 to 5.5 dB, both kept).
bool LevelStepPasses(double reading, double previous);
// "> Limit (-11dBm)".
std::string LevelStepFailureText(double levelDbm);
// The test-signal levels after the first one at -20 dBm.
inline constexpr std::array<int, 6> kLevelSteps = {-17, -14, -11, -8, -5, -2};
inline constexpr double kFirstLevelDbm = -20.0;

struct ReceiverLevelRow {
  double freqHz;
  double port2Expected;
  const char* port2FailText;
  double refExpected;
  const char* refFailText;
};
// Receiver levels at 0 dBm, ports joined by a cable.
extern const std::array<ReceiverLevelRow, 4> kReceiverLevelRows;
// A reading passes within 6 dB of the expected level (6 dB itself passes).
bool ReceiverLevelPasses(double reading, double expected);

struct CrosstalkRow {
  double freqHz;
  double limitDb;
  const char* failText;
};
// Port-2 readings with the ports open.
extern const std::array<CrosstalkRow, 4> kCrosstalkRows;
// A reading passes at or below its limit.
bool CrosstalkPasses(double reading, double limitDb);

// A level rounded to a whole dBm, halves to even (-2.5 -> -2, 3.5 -> 4).
double RoundLevelDbm(double dBm);
// 20 log10 of a receiver value's magnitude, the magnitude floored at 1e-11.
double ReadingDb(double re, double im);

// What the self-test takes from the layers around the link.
struct SelfTestHooks {
  // Uploads the one-point plan at kSelfTestPointAddress (1 point, step 1000 Hz, IF
  // offset 1 337 500 Hz) for a frequency and level, keeping the low-frequency flag of
  // plan point 1 as it was before the upload.
  std::function<void(double freqHz, float dBm)> uploadTestPoint;
  // One reading of the port-1 reference (A) or the port-2 test receiver (B).
  std::function<void(double& re, double& im)> readRxA;
  std::function<void(double& re, double& im)> readRxB;
};

// The program's hooks: the plan uploader's one-point upload, keeping LowFreqPoint of plan
// point 1, and the single readings of the receivers.
SelfTestHooks MakeSelfTestHooks(VnaState& state, PlanUploader& uploader, PointStream& stream);

// The instrument steps of the self-test.
class SelfTestInstrument {
public:
  SelfTestInstrument(VnaState& state, UsbLink& link, SelfTestHooks hooks);

  // Tunes the analyser to the test point at that frequency and level ("YI", no
  // acknowledgement, no wait).
  void SetTestSignal(double freqHz, float dBm);
  // The lock class of one synthesiser test point; nothing when the analyser does not
  // respond.
  std::optional<int> SynthTestPoint(double freqHz);
  // "T" (monitor words, read and kept) then "I": the class of the status byte; nothing
  // when the analyser does not respond or the status byte does not come.
  std::optional<int> ReadLockStatus();
  // The alive test; true when the analyser answered.
  bool Alive();
  double Port2ReadingDb();
  double RefReadingDb();

  const std::array<double, 4>& LastMonitorVolts() const { return monitor_; }

private:
  VnaState& state_;
  UsbLink& link_;
  SelfTestHooks hooks_;
  std::array<double, 4> monitor_{};
};

}  // namespace vorn
