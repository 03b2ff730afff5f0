#pragma once
// The program-wide values of the analyser software, as one object. The program owns
// one; the remote library owns one per client thread; tests make as many as they like.
// Procedures take the parts they need by reference.
//
// Groups follow the shared types. Each subsystem adds the members its procedures need
// to its own group.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/colour_state.h"
#include "state/demo_state.h"
#include "state/display_arrays.h"
#include "state/enhancement_state.h"
#include "state/error_terms.h"
#include "state/factory_terms_state.h"
#include "state/kit_line_bands.h"
#include "state/kit_state.h"
#include "state/limit_state.h"
#include "state/marker_state.h"
#include "state/memory_traces.h"
#include "state/plan_state.h"
#include "state/point_array.h"
#include "state/reader_state.h"
#include "state/save_on_trigger_state.h"
#include "state/settings_state.h"
#include "state/smoothing_settings.h"
#include "state/time_domain_state.h"

namespace vorn {

// Where a procedure behaves differently in the remote-control library, it reads this.
enum class BuildVariant { Program, Library };

struct SweepPlan {
  double StartFreq = 300000.0;
  double StopFreq = 8.5e9;
  double StepFreq = (8.5e9 - 300000.0) / 100.0;  // point i at StartFreq + (i - 1) x StepFreq
  int NumPoints = 101;
  bool CWMode = false;
  double CWTime = 2.0;      // ms per point, 0.5 to 60
  double CWTimeNew = 2.0;
  double Port1Level = 0.0;  // dBm
  int BandwidthIndex = 0;   // 0..10: 140 kHz ... 10 Hz
  int BandwidthIndexNew = 0;
  int NumAverages = 1;      // 1..255
  int TrigMode = 0;         // 0 Auto, 1 +Ext, 2 -Ext, 4 Manual
  int TrigModeApplied = 0;
  // The sweep frame's centre/span form and the unit of its boxes (1e3, 1e6 or 1e9).
  double CentreFreq = 3000150000.0;
  double SpanFreq = 5999700000.0;
  double FreqUnit = 1e6;

  double FreqOfPoint(int i) const { return StartFreq + (i - 1) * StepFreq; }
};

// Raw averaged and corrected S-parameters per point.
struct PointData {
  PointArray RawS11Re, RawS11Im, RawS21Re, RawS21Im, RawS12Re, RawS12Im, RawS22Re, RawS22Im;
  PointArray CorrS11Re{1e-6}, CorrS11Im, CorrS21Re, CorrS21Im, CorrS12Re, CorrS12Im,
      CorrS22Re{1e-6}, CorrS22Im;
  PointArray RawOffsetIm;
};

struct CalFlags {
  bool CalOn = false;
  bool CalS11 = false;
  bool CalS21 = false;
  bool CalS11S21 = false;
  bool Cal12Term = false;
  bool CalUT = false;
  bool CalTRL = false;
  bool ThruCalDone = false;
  int EnhancedIso = 0;  // 1 or 0
  bool EnhIsoMeasured = false;  // the enhanced-isolation standards were measured
  bool InterpolateCal = false;
  int CalLevel = 0;     // dBm, the port-1 level the calibration was made at
  std::string CalType = "both";
};

struct RunState {
  std::string SweepStatusText;  // the normal text of status panel 5
  bool Measuring = false;
  bool MeasIdle = true;
  bool InDemoMode = false;
  bool InstrumentConnected = false;
  bool NoResponse = false;
  bool SweepSet = false;
  bool RedrawTick = false;
  bool OpenCalAfterStop = false;
  bool ExitRequested = false;     // File > Exit came during a measurement
  bool Restarting = false;        // set by Re-Start, never cleared
  bool SigGenActive = false;
  bool TempReadDue = false;
  int TimerTicks = 0;             // temperature ticks since the last load step
  bool FormatReversePass = false;
  double MaxFreq = 8.5e9;         // Hz
  // Points of the running sweep already taken, per collector family.
  int PointCountS11 = 0;
  int PointCountS21 = 0;
  int PointCountAll = 0;
};

// SerialNumber is held in 32 bits: the five serial digits go up to 99999.
struct Identity {
  int SerialNumber = 0;
  std::string SerialText;       // "12345/00678": batch, "/", serial as stored
  std::string FirmwareVersion;  // 3 characters as sent, "0.0" without an answer
};

// Program folders, each with ("Path", final separator) and without ("Folder") the
// final separator.
struct Folders {
  std::string DataPath, DataFolder;
  std::string DiagnosticPath, DiagnosticFolder;
  std::string CalKitsPath, CalKitsFolder;
  std::string DemoPath, DemoFolder;
  std::string InstallPath, InstallFolder;
};

struct DisplayChannel {
  std::string Units = "dB";  // "ps", "ns", "us", "U", "mU", "dB", "deg"
  double RefValue = 0.0;
  std::string RefText;       // as last printed by the graph
  int RefPosition = 4;       // grid line of the reference, divisions from the top
  double ScalePerDiv = 10.0;
  std::string ScaleText;     // as last printed by the graph
  std::string Parameter = "S11";  // "S11", "S21", "S12", "S22"
  std::string GraphType = "LogMag";
  bool IsActive = false;
  bool MemoryStored = false;
  std::string MemoryParameter;  // Parameter when the memory trace was stored
  bool LimitsShown = false;
  // Pixel positions as last drawn by the graph.
  int32_t RefArrowX = 0;
  int32_t RefLineY = 0;
  int32_t DivisionHeight = 0;
  int32_t ScaleHitX = 0, ScaleHitY = 0;
  int32_t ScaleTextX = 0, ScaleTextY = 0;
  int32_t RefHitX = 0, RefHitY = 0;
  int32_t RefTextX = 0, RefTextY = 0;
};

struct DisplayState {
  std::array<DisplayChannel, 4> DisplayChannels{};
  std::string ChannelLayout = "all";  // "all", "one", "one-two", "three-four"
  int ActiveChannel = 1;
  bool ShowGraphValues = false;
  std::array<bool, 4> MarkerReadoutConvert{};
  std::string TraceDisplayMode = "Data";  // "Data", "Data+", "Memory+"
  std::string MemoryMathOp;               // "Plus", "Subtract", "Divide"
  bool MemoryPresent = false;             // a memory trace is stored
  std::array<std::string, 5> LabelHistory{};  // graphics labels typed before
  // Screen factors of the main window: [0] vertical, [1] horizontal, as computed.
  std::array<float, 2> ScreenScale{1.0f, 1.0f};
};

struct VnaState {
  BuildVariant Variant = BuildVariant::Program;
  SweepPlan plan;
  PointData data;
  ErrorTermSet err;
  CalFlags cal;
  RunState run;
  Identity id;
  Folders folders;
  DisplayState display;
  DemoState demo;
  DisplayArrays arrays;
  TraceFormatState fmt;
  SmoothingSettings smoothing;
  TimeDomainState td;
  LimitState limits;
  EnhancementState enh;
  FactoryTermsState factory;
  ReaderState rd;
  PlanUploadState planUpload;
  InstrumentTablesState tables;
  SettingsState settings;
  KitLineBands kitLines;
  KitState kit;
  SaveOnTrigState sot;
  ColourRoles colours;
  MarkerState markers;
  MemoryTraces mem;

  bool IsLibrary() const { return Variant == BuildVariant::Library; }
};

}  // namespace vorn
