#pragma once
// The tool windows the program opens from its menus and buttons, in groups. Each group
// is built from the program's parts, handles the control clicks and menu items it owns
// and keeps its windows in step with the state. The program asks every group in turn.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vorn {

struct CalFileHost;
struct DialogFields;
struct LoadedControls;
struct Services;
struct VnaState;
class GraphDisplay;
class GraphInput;
class InstrumentTableReader;
class MainWindow;
class MainWindowController;
class MeasurementController;
class PlanUploader;
class Prompter;
class SettingsCommands;
class UsbLink;

// What a tool group may use of the program. Everything outlives the groups.
struct ProgramParts {
  VnaState& state;
  const Services& services;
  Prompter& prompter;
  MainWindow& window;  // the parent of the tool windows
  UsbLink& link;
  InstrumentTableReader& tables;
  PlanUploader& uploader;
  SettingsCommands& settings;
  GraphDisplay& graph;
  MeasurementController& measurement;
  MainWindowController& controls;
  GraphInput& graphInput;
  CalFileHost& calHost;
  DialogFields& fields;
  std::function<void()> syncWindow;  // copies the main window's controllers into it
  // A main-window launcher shown lit (its dialog open) or plain; kept over every sync.
  std::function<void(const std::string& control, bool on)> lightButton;
  // The colour scheme over every window of the program (the main window's
  // SetDefaultScheme).
  std::function<void()> setDefaultScheme;
  // The active channel changed: every dialog naming it follows.
  std::function<void()> updateActiveChannelLabels;
};

// The windows of the colour scheme's walk, in its order.
enum class SchemeOrder {
  MainWindow = 1, TraceMarkers, AmToPm, Calibration, ThruCal, ShortCal, MatchCal, CalKitForm,
  Colours, CompareData, LoadMeas, SelectDemo, Diagnostics, DisplayPara, EcalBox, EepromBk,
  EepromRest, EnhancePara, SignalGenerator, HardwareInfo, IsoInfo, LabelGraphics,
  LoadMeasWindow,  // the rest of LoadMeas: its option buttons are coloured in its own place
  MarkersSet,
  MemoryPara, CalKitEditor, LimitLines, OpenCal, P1dB, PhaseMeter, SaveMeas, Closing,
  TdrSweep, TdOptions, Updating, Updating2
};

// One window of the walk: the window (null: not made, passed over) and what runs when
// the walk reaches it, before its colours (may be empty) and after them (may be empty).
struct SchemeWindow {
  SchemeOrder order;
  QWidget* window = nullptr;
  std::function<void()> before, after;
};

class ProgramTools {
public:
  virtual ~ProgramTools() = default;
  // A control click or menu item by control name; true when this group handled it.
  virtual bool OnCommand(const std::string& name) = 0;
  // After the graph's mouse and key events, and after a file load: open windows follow
  // the state.
  virtual void Refresh() {}
  // This group's windows for the colour scheme's walk.
  virtual void SchemeWindows(std::vector<SchemeWindow>& /*walk*/) {}
  // After the walk: what else of this group's windows takes the colour scheme.
  virtual void ApplyScheme() {}
  // The active channel changed: this group's labels naming it follow.
  virtual void ActiveChannelChanged() {}
  // A calibration or status file was read: this group's dialogs show what it loaded.
  virtual void ShowLoadedControls(const LoadedControls& /*controls*/) {}
};

}  // namespace vorn
