#pragma once
// The tool windows the program opens from its menus and buttons, in groups. Each group
// is built from the program's parts, handles the control clicks and menu items it owns
// and keeps its windows in step with the state. The program asks every group in turn.

#include <functional>
#include <string>

class QWidget;

namespace vorn {

struct CalFileHost;
struct DialogFields;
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
};

class ProgramTools {
public:
  virtual ~ProgramTools() = default;
  // A control click or menu item by control name; true when this group handled it.
  virtual bool OnCommand(const std::string& name) = 0;
  // After the graph's mouse and key events, and after a file load: open windows follow
  // the state.
  virtual void Refresh() {}
  // The colour scheme reaching this group's windows.
  virtual void ApplyScheme() {}
};

}  // namespace vorn
