#pragma once
// The "Select instruments" window: picks the LO source and the power meter from their
// fixed lists, finds both, and owns the LO source for every mixer window (find, set,
// close whatever its make and link). Also the power-meter readings, the serial-port
// search and the GPIB calls of the text-command generator.
//
// One long-lived instance: Close only hides it, so the selection and the open
// instrument objects persist.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/dialog_control.h"
#include "mixer/instrument_lists.h"
#include "mixer/internal_level.h"
#include "platform/gpib.h"
#include "platform/serial_link.h"
#include "platform/services.h"
#include "platform/signal_sources.h"
#include "platform/visa.h"
#include "state/vna_state.h"

namespace vorn {

// The outside instruments' back ends. A factory throws when its software is missing.
struct InstrumentLinks {
  std::function<std::unique_ptr<VendorGenerator>()> makeGenerator;
  std::function<std::unique_ptr<SynthObject>()> makeSynth;
  SerialPort* serial = nullptr;
  GpibDriver* gpib = nullptr;
  std::function<std::unique_ptr<VisaResourceManager>()> makeVisa;
  InternalReceiver* receiver = nullptr;
};

inline constexpr const char* kTextLoIdentity = "TGR6000";
// The message of a power meter or GPIB link that fails.
inline constexpr const char* kMsgIoError = "Error communicating with instrument. Ensure IO library is installed.";

// A reading or a setting of an instrument of the mixer set-up that failed (the analyser
// that does not answer, an LO source that refuses or loses a setting): the cause as the
// log shows it, and the message the user sees. Thrown where it happens; the run that
// made the call catches it, puts back what it changed and hands it to ReadingFailed.
struct MixInstrumentError : std::runtime_error {
  MixInstrumentError(const std::string& cause, const char* shown) : std::runtime_error(cause), message(shown) {}
  const char* message;
};

// A reading of the analyser's own receivers in a mixer step: throws when the point
// readers got no answer (`what` names the reading, at `freqHz`).
void RequireAnalyserAnswer(bool answered, const char* what, double freqHz);

// A reading or setting that threw, as every mixer run reports it: the cause to the log
// and the instrument message to the user (a power meter's when the error says none).
void ShowInstrumentFailure(const Services& services, const std::exception& e);

class SelectInstrumentController {
public:
  SelectInstrumentController(VnaState& state, ExtInstrumentState& ext, InstrumentLinks links,
                             const Services& services);

  // Window
  void Form_Load();
  void Apply_Click();
  void Set_Click();
  void Close_Click() { Visible = false; }
  void SettlingTime_Click();
  void LoSourceDelay_Click();
  void GpibAddress_Click();

  // LO source: 1 found / accepted, -1 not.
  int16_t FindLOSigGen();
  int16_t SetLOSigGen(double freqHz, double levelDBm);
  // The LO setting of a measurement point: as SetLOSigGen, but a setting that fails (the
  // link reports an error, the source refuses or is lost) throws MixInstrumentError, so
  // the measurement stops there. A setting the source never confirms is no failure.
  void SetLOForPoint(double freqHz, double levelDBm);
  int16_t CloseLOSigGen();
  int16_t Get_LO_GPIB_Add() const { return LOGpibAddress; }
  void Set_LO_GPIB_Add(int16_t address) {
    if (address > 1) LOGpibAddress = address;
  }

  // Power meter
  int16_t FindPowerMeter();
  // A level in dBm. A reading that fails throws: a time-out, a lost sensor, a reply with
  // no finite number in it, an internal reading the analyser does not answer.
  float GetPowerLev(double freqHz, int16_t lowFreq);
  float GetPowerLev_Int(double freqHz, int16_t lowFreq);
  bool Init_Int_PwrMeter();
  void Set_P2_CableLoss(double dB);
  double Get_P2_CableLoss() const { return P2CableLoss; }
  const std::string& Get_PwrMeter_adrs() const { return ext_.PwrMeterAdrs; }
  // True when the last internal reading got no answer from the analyser (and threw).
  bool LastReadingFailed() const { return lastReadingFailed_; }
  // A reading that threw (a time-out, a lost sensor, an analyser or LO source that
  // failed): the cause to the log and the instrument message to the user. The caller
  // stops its measurement.
  void ReadingFailed(const std::exception& e) { ShowInstrumentFailure(svc_, e); }

  // Serial and GPIB links
  int16_t ComPort_find(const std::string& instId);
  void ComPort_SendSerial(const std::string& text);
  std::string ComPort_ReadSerial(int32_t count, double timeoutMs);

  const std::vector<const PowerMeterEntry*>& MeterTable() const { return meters_; }

  // Controls
  std::string Caption = "Select instruments";
  std::vector<std::string> LoList, MeterList;
  int LoIndex = -1, MeterIndex = -1;  // -1: nothing selected
  std::string LoFoundText = "--", MeterFoundText = "--";
  std::string FreqText = "1000.0", LevelText = "10.0";
  DialogControl ApplyButton{"Apply"};
  DialogControl SetButton{"Set", "Click to set the LO source as shwon."};
  bool Hourglass = false;
  bool Visible = false;
  // The IF cable window's box, rewritten by every cable-loss store (null: no window).
  std::string* CableLossBox = nullptr;

  // Members
  int32_t SettlingTimeMs = 1;
  int32_t LOSourceDelayMs = 1;
  int16_t LOGpibAddress = 11;
  int16_t LOGpibDevice = 0;
  int16_t SerialPrt = 0;
  double P2CableLoss = 0.0;
  IntLevelTable IntLevel{};

private:
  void Wait(int32_t ms);
  void Message(const std::string& text);
  void LogCause(const std::string& what);
  bool SecondMakerSensor() const;
  int16_t FindGenerator();
  int16_t FindSynth();
  int16_t FindSerialLo();
  int16_t FindGpibLo();
  // 1 when the source confirmed the setting. `failure` gets the cause when the setting
  // certainly failed (not merely went unconfirmed).
  int16_t SetLO(double freqHz, double levelDBm, std::string& failure);
  int16_t CloseLO();
  void Drain();
  // A reading in dBm is a level only when its amplitude at the system impedance is
  // finite and above zero ("9.91E37", the instruments' "not a number", is none).
  bool IsLevel(float dBm) const;
  double InternalLimit() const { return state_.IsLibrary() ? 6.01e9 : 8.5e9; }

  VnaState& state_;
  ExtInstrumentState& ext_;
  InstrumentLinks links_;
  Services svc_;
  std::vector<const PowerMeterEntry*> meters_;
  std::unique_ptr<VendorGenerator> generator_;  // LOGenerator
  std::unique_ptr<SynthObject> synth_;          // LOSynth
  std::unique_ptr<VisaResourceManager> meterRM_;
  std::unique_ptr<VisaSession> meterIO_;
  bool lastReadingFailed_ = false;
  // A sensor read that failed may leave its reply to come late: the session is cleared
  // before the next query.
  bool meterNeedsClear_ = false;
};

}  // namespace vorn
