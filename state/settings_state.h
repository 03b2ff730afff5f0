#pragma once
// Analyser settings besides the sweep plan: what is held while a measurement runs and
// the values the settings commands keep.

namespace vorn {

struct SettingsState {
  int ExtraSynthSettling = 0;  // ms, 0..255
  int LevelPlanByte = 1;       // the byte sent after "N"
  float CWTimeSaved = 10.0f;   // CWTime kept while a calibration step measures
  int NumAveragesSet = 1;      // averages entered in the enhancement dialog
  bool AveragingOn = false;
  bool AveragingOff = true;
  bool AverRestart = false;
  bool BandwidthChangePending = false;
  bool LevelChangePending = false;
  bool AverChangePending = false;
  bool AverOffPending = false;
  float InstTemperature = 0.0f;  // degrees C
  int TriggerTimeoutMs = 0;      // remote library: wait for a triggered sweep
  int PhMBandwidthIndex = 0;  // the bandwidth index the phase meter last sent with "YW"
};

}  // namespace vorn
