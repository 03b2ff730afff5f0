#pragma once
// The settings the analyser holds besides the sweep plan: trigger mode, IF bandwidth
// and synthesizer settling, port-1 level of every plan point or of one point, the idle
// point, CW time, signal direction, the fixed start-up setting; the temperature read;
// and the settings held back while a measurement ran.

#include <string>

#include "instrument/dialog_fields.h"
#include "instrument/settings_bytes.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;
class InstrumentTableReader;
class PlanUploader;

class SettingsCommands {
public:
  // The services and dialog fields are the program-wide sets, held by reference: a
  // field another subsystem registers later is written too. Both must outlive this
  // object; temporaries are refused.
  SettingsCommands(VnaState& state, UsbLink& link, InstrumentTableReader& tables, PlanUploader& plan,
                   const Services& services, const DialogFields& fields);
  SettingsCommands(VnaState&, UsbLink&, InstrumentTableReader&, PlanUploader&, const Services&&,
                   const DialogFields&) = delete;
  SettingsCommands(VnaState&, UsbLink&, InstrumentTableReader&, PlanUploader&, const Services&,
                   const DialogFields&&) = delete;
  SettingsCommands(VnaState&, UsbLink&, InstrumentTableReader&, PlanUploader&, const Services&&,
                   const DialogFields&&) = delete;

  void SetTriggerMode();
  void SetIFBandwidth();
  // The remote library's form: the index is the argument.
  void SetIFBandwidth(int index);
  void SetPort1LevelPlan(int levelPlanByte);
  void SetPort1LevelPoint(int point);
  void SetIdlePoint();
  void SetCWTime(bool on, float ms);
  void ForceCalCWTime();
  void RestoreCWTime();
  void SetSignalPath(const std::string& direction);
  void ReadTemperature();
  void SendYRSetting();
  void RestartAveraging();
  void ApplyPendingSettings();

private:
  void TimerOn(bool on);
  bool AliveOrWarn(const char* title);
  bool LevelPreamble(bool wholePlan);
  void LevelStatusPanel();
  void BandwidthBody(int index);

  VnaState& state_;
  UsbLink& link_;
  InstrumentTableReader& tables_;
  PlanUploader& plan_;
  const Services& svc_;
  const DialogFields& fields_;
};

}  // namespace vorn
