/*
 * Turns settings held in the shared VnaState into commands on the USB link and records there what
 * was applied. The trigger, bandwidth and level commands check that the instrument answers before
 * they send, and Timer1 is stopped around the exchange; in library mode some timer and dialog
 * steps are left out. Changes that had to wait are kept as pending flags, or as a wanted value
 * beside the applied one, and ApplyPendingSettings later replays them through the same setters.
 */
#include "instrument/settings_commands.h"

#include <algorithm>
#include <cmath>

#include "base/byte_string.h"
#include "base/format_mask.h"
#include "base/number_text.h"
#include "instrument/instrument_tables.h"
#include "instrument/plan_upload.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"

namespace vorn {

SettingsCommands::SettingsCommands(VnaState& state, UsbLink& link, InstrumentTableReader& tables,
                                   PlanUploader& plan, const Services& services, const DialogFields& fields)
    : state_(state), link_(link), tables_(tables), plan_(plan), svc_(services), fields_(fields) {}

void SettingsCommands::TimerOn(bool on) {
  // Timer1 may be absent; the call then does nothing.
  if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(on);
}

// The result comes from run.NoResponse, read after CheckInstrument, and not from a return value.
// Without a prompter the refusal is silent, but the caller still gets false.
bool SettingsCommands::AliveOrWarn(const char* title) {
  link_.CheckInstrument();
  if (!state_.run.NoResponse) return true;
  if (svc_.prompter) svc_.prompter->Message(kNoResponseText, title, MsgButtons::OK, MsgIcon::Critical);
  return false;
}

void SettingsCommands::SetTriggerMode() {
  const bool lib = state_.IsLibrary();
  if (!lib) {
    TimerOn(false);
    link_.PurgeUSB();
    link_.WaitMs(20);
  }
  if (!AliveOrWarn("Trigger mode")) return;
  // Only the low byte of the mode goes out, as a raw byte after the two letters.
  link_.SendUSB("YT" + ByteString({state_.plan.TrigMode & 0xFF}));
  link_.WaitAck();
  // Marks the mode as applied; ApplyPendingSettings compares the two values and would otherwise
  // send the mode again on its next call.
  state_.plan.TrigModeApplied = state_.plan.TrigMode;
  if (!lib) {
    if (fields_.UpdateTrigButtons) fields_.UpdateTrigButtons();
    TimerOn(true);
  }
}

void SettingsCommands::SetIFBandwidth() { BandwidthBody(state_.plan.BandwidthIndexNew); }

void SettingsCommands::SetIFBandwidth(int index) { BandwidthBody(index); }

void SettingsCommands::BandwidthBody(int index) {
  const bool lib = state_.IsLibrary();
  TimerOn(false);
  if (!AliveOrWarn(lib ? "Bandwidth set" : "Set bandwidth")) return;
  SweepPlan& plan = state_.plan;
  // An index outside 0 to 10 sends nothing and leaves plan.BandwidthIndex as it was, yet the steps
  // below still run with that old index.
  if (index >= 0 && index <= 10) {
    link_.SendUSB("YW" + ByteString({index}));
    plan.BandwidthIndex = index;
    link_.WaitAck();
    if (!lib && svc_.status) svc_.status->SetPanel(8, BandwidthText(index));
  }
  // The segment carries the bandwidth too, so with a sweep set it is defined and sent again. This
  // must follow the update of plan.BandwidthIndex above, or the segment would go out with the
  // previous index.
  if (state_.run.SweepSet) {
    plan_.DefineSweepSegment(1, 1, plan.NumPoints, 0, plan.BandwidthIndex);
    plan_.SendSegmentTable();
  }
  if (!lib) {
    link_.SendUSB("V");
    const std::string version = link_.ReadUSB(3);
    // A text comparison: "4.8" passes because '4' sorts after '1'. An empty reply sorts below
    // "1.7", so the settling command is then skipped.
    if (version >= "1.7") {
      link_.SendUSB("Yd" + ByteString({state_.settings.ExtraSynthSettling & 0xFF}));
      link_.WaitAck();
      if (fields_.EnhanceText5) fields_.EnhanceText5(std::to_string(state_.settings.ExtraSynthSettling));
    }
  }
  TimerOn(true);
}

// On success Timer1 is left stopped and the level tables are loaded, which LevelBytes needs; the
// caller must start the timer again. Without a sweep it returns before the timer is touched.
bool SettingsCommands::LevelPreamble(bool wholePlan) {
  if (!state_.run.SweepSet) {
    // The library words the refusal of its plan-level routine differently.
    const bool warning = wholePlan && state_.IsLibrary();
    if (svc_.prompter)
      svc_.prompter->Message(warning ? "Warning: Sweep Not Set" : "Sweep Not Set", "Port1 Level Set",
                             MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  TimerOn(false);
  if (!AliveOrWarn("Port 1 Level Set")) return false;
  tables_.EnsureLevelTables();
  return true;
}

void SettingsCommands::LevelStatusPanel() {
  if (state_.IsLibrary() || !svc_.status) return;
  if (auto text = PlanStatusText(state_)) svc_.status->SetPanel(3, *text);
}

void SettingsCommands::SetPort1LevelPlan(int levelPlanByte) {
  if (!LevelPreamble(true)) return;
  const SweepPlan& plan = state_.plan;
  const float level = static_cast<float>(plan.Port1Level);
  const bool lib = state_.IsLibrary();
  // Only a note: the command still goes out, with the level passed through PlanLevelCap for each
  // point's own frequency.
  if (level > 6.0f && plan.StopFreq > 6e9 && svc_.prompter)
    svc_.prompter->Message(lib ? "Note: Max test power above 6GHz is +6 dBm"
                               : "Note: Max test power above 6 GHz is +6 dBm",
                           "Port 1 Test Level Set", MsgButtons::OK, MsgIcon::Information);
  link_.SendUSB('N' + ByteString({levelPlanByte & 0xFF}));
  // One message for each plan point, in order of frequency. With a start of 1 MHz and a step of 1
  // MHz, i = 3 gives f = 2 x 1 MHz + 1 MHz = 3 MHz.
  for (int i = 1; i <= plan.NumPoints; ++i) {
    const double f = (i - 1) * plan.StepFreq + plan.StartFreq;
    link_.SendUSB(LevelBytes(state_.tables, f, PlanLevelCap(level, f)));
  }
  LevelStatusPanel();
  if (lib && fields_.CalibrationLevelText)
    fields_.CalibrationLevelText(FormatMask(static_cast<float>(plan.Port1Level), "#0.0"));
  TimerOn(true);
}

void SettingsCommands::SetPort1LevelPoint(int point) {
  if (!LevelPreamble(false)) return;
  const SweepPlan& plan = state_.plan;
  // The argument counts from 0, the command from 1, high byte first: point 299 becomes n = 300,
  // sent as 1 and 44 after the leading 1. The frequency below uses the zero-based value.
  const int n = point + 1;
  link_.SendUSB("YK" + ByteString({1, (n >> 8) & 0xFF, n & 0xFF}));
  const double f = point * plan.StepFreq + plan.StartFreq;
  link_.SendUSB(LevelBytes(state_.tables, f, PointLevelCap(state_, static_cast<float>(plan.Port1Level), f)));
  LevelStatusPanel();
  TimerOn(true);
}

void SettingsCommands::SetIdlePoint() {
  if (!state_.run.SweepSet || !state_.run.InstrumentConnected) return;
  link_.SendUSB(IdlePointCommand(state_));
}

void SettingsCommands::SetCWTime(bool on, float ms) {
  const bool lib = state_.IsLibrary();
  Timer* t1 = svc_.timers.Timer1;
  // Remembers whether the timer ran, so that a call made while it was stopped does not start it.
  const bool wasOn = t1 && t1->Enabled();
  if (!lib) TimerOn(false);
  // The command decides the mode and time that are stored, so cmd.on and cmd.ms are used below in
  // place of the arguments.
  const CWTimeCommand cmd = MakeCWTimeCommand(state_, on, ms);
  state_.plan.CWMode = cmd.on;
  link_.SendUSB(cmd.bytes);
  link_.WaitAck();
  state_.plan.CWTime = cmd.ms;
  if (!lib) TimerOn(wasOn);
  const std::string text = GeneralTextSingle(cmd.ms);
  if (fields_.CalibrationText7) fields_.CalibrationText7(text);
  if (!lib && fields_.EnhanceText3) fields_.EnhanceText3(text);
  // Copied back from the stored time, so that the wanted and applied values are equal and
  // ApplyPendingSettings sees nothing left to send.
  state_.plan.CWTimeNew = state_.plan.CWTime;
}

void SettingsCommands::ForceCalCWTime() {
  if (!state_.plan.CWMode) return;
  // Saved before SetCWTime overwrites plan.CWTime. A second call before RestoreCWTime would save
  // the forced time over the earlier one.
  state_.settings.CWTimeSaved = static_cast<float>(state_.plan.CWTime);
  SetCWTime(true, 0.7f);
}

void SettingsCommands::RestoreCWTime() {
  if (!state_.plan.CWMode) return;
  state_.plan.CWTime = state_.settings.CWTimeSaved;
  SetCWTime(true, state_.settings.CWTimeSaved);
}

void SettingsCommands::SetSignalPath(const std::string& direction) {
  if (!state_.run.InstrumentConnected) return;
  // The match is exact and case-sensitive; text other than "Reverse" selects "YL".
  link_.SendUSB(direction == "Reverse" ? "YM" : "YL");
}

void SettingsCommands::ReadTemperature() {
  link_.SendUSB("t");
  const std::string reply = link_.ReadUSB(2);
  // A short reply leaves the last temperature in place.
  if (reply.size() < 2) return;
  // High byte first: 0x01 0x2C gives 1 x 256 + 44 = 300. The casts keep bytes above 127 from
  // counting as negative where char is signed.
  const int code = static_cast<unsigned char>(reply[0]) * 256 + static_cast<unsigned char>(reply[1]);
  state_.settings.InstTemperature = TemperatureFromCode(state_, code);
}

void SettingsCommands::SendYRSetting() { link_.SendUSB(YRSettingCommand()); }

void SettingsCommands::RestartAveraging() {
  SettingsState& s = state_.settings;
  TimerOn(false);
  s.AverRestart = true;
  s.AverChangePending = false;
  TimerOn(true);
  if (svc_.status) svc_.status->SetPanel(9, "Averages: " + std::to_string(state_.plan.NumAverages));
  // An average count of 1 means averaging is off, so the flags and the button follow it.
  if (state_.plan.NumAverages == 1) {
    if (fields_.AverButtonPlainColour) fields_.AverButtonPlainColour();
    s.AveragingOff = true;
    s.AveragingOn = false;
  }
}

void SettingsCommands::ApplyPendingSettings() {
  SettingsState& s = state_.settings;
  SweepPlan& plan = state_.plan;
  // The flag is cleared even if SetIFBandwidth returned early because the instrument gave no
  // answer, so the change is not tried again from here. The level flag below behaves the same way.
  if (s.BandwidthChangePending) {
    SetIFBandwidth();
    s.BandwidthChangePending = false;
  }
  if (s.LevelChangePending) {
    SetPort1LevelPlan(s.LevelPlanByte);
    s.LevelChangePending = false;
  }
  // Needs no flag: after a refusal the two values still differ, so the next call tries again.
  if (plan.TrigMode != plan.TrigModeApplied) SetTriggerMode();
  if (plan.CWTimeNew != plan.CWTime && plan.CWMode) SetCWTime(true, static_cast<float>(plan.CWTimeNew));
  if (s.AverChangePending) {
    if (s.AveragingOn) {
      plan.NumAverages = s.NumAveragesSet;
      RestartAveraging();
    } else if (s.AverOffPending) {
      // Switching off is done as a restart with one average, which makes RestartAveraging set
      // AveragingOff.
      plan.NumAverages = 1;
      RestartAveraging();
      s.AverOffPending = false;
    }
  }
}

}  // namespace vorn
