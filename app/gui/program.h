#pragma once
// The whole program: one state, the platform services on Qt, the USB link on a driver,
// the instrument layer, the measurement engine, the main window and the start-up
// sequence, wired together.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/cal_file_commands_port.h"
#include "app/cal_file_port.h"
#include "app/gui/capture_tools.h"
#include "app/gui/program_tools.h"
#include "calkit/gui/kit_dialogs.h"
#include "graph/graph_display.h"
#include "measfiles/gui/meas_files_views.h"
#include "app/gui/main_window.h"
#include "app/gui/notice_windows.h"
#include "app/main_timers.h"
#include "app/gui/startup_views.h"
#include "app/identity.h"
#include "app/main_window_controller.h"
#include "app/shell_commands.h"
#include "app/startup_sequence.h"
#include "app/system_log.h"
#include "instrument/demo_emulator.h"
#include "instrument/gui/self_test_view.h"
#include "instrument/self_test_controller.h"
#include "instrument/plan_upload.h"
#include "instrument/point_stream.h"
#include "instrument/select_demo_controller.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_timer.h"
#include "platform/throttled_event_pump.h"
#include "sweep/loop_adapters.h"
#include "sweep/measurement_controller.h"
#include "sweep/point_readers.h"
#include "sweep/sweep_frames.h"
#include "sweep/trace_format.h"

namespace vorn {

// The yield of the program: the Qt event loop at most every 4 ms; `onYield` (tests)
// runs at every yield.
class ProgramEventPump final : public EventPump {
public:
  static constexpr int64_t kIntervalUs = 4000;
  void ProcessEvents() override {
    if (onYield) onYield();
    throttled_.ProcessEvents();
  }
  void Flush() { throttled_.Flush(); }
  std::function<void()> onYield;

private:
  QtEventPump qt_;
  ThrottledEventPump throttled_{qt_, kIntervalUs};
};

class SchemeOnShow;

class Program : public StartupWindow, public MainWindowHooks {
public:
  // `prompter` replaces the Qt message boxes when given (tests).
  Program(FtDriver& driver, Clock& clock, Prompter* prompter = nullptr);
  ~Program() override;

  // Runs the start-up sequence (the main window's load step).
  StartupOutcome Start();
  // File > Exit, Re-Start and closing end the program through this (QApplication::exit
  // when empty).
  std::function<void()> endProgram;

  VnaState& State() { return state_; }
  MainWindow& Window() { return *window_; }
  UsbLink& Link() { return *link_; }
  const Services& Svc() const { return svc_; }
  // An exception the event loop's guard caught: its cause to the log, and the user told
  // that the program goes on.
  void ReportUnexpectedError(const std::string& what);
  ProgramEventPump& Pump() { return pump_; }
  InitialisingView& Initialising() { return *initialising_; }
  HardwareInfoView& HardwareInfo() { return *hardwareView_; }
  MainWindowController& Controls() { return *main_; }
  ShellCommands& Shell() { return *shell_; }
  GraphInput& GraphEvents() { return graphInput_; }
  NoticeWindow& Closing() { return *closing_; }
  // What the calibration-file commands and the instrument layer call back (the hooks
  // test reads them).
  const CalFileHost& CalHost() const { return calHost_; }
  const DialogFields& Fields() const { return fields_; }
  KitDialogs& Kits() { return *kits_; }

  // Replaces the modal Select Demo window (tests): called with the controller after its
  // load step; it clicks what a user would.
  std::function<void(SelectDemoController&)> selectDemo;
  // The screen size in twips that the scaling reads (tests); empty: the primary screen.
  std::function<std::pair<double, double>()> screenTwips;

  // A control click or menu item, by control name.
  void OnCommand(const std::string& name);
  // What the tool groups are built from.
  ProgramParts Parts();
  // The tool groups, asked in turn by OnCommand.
  const std::vector<std::unique_ptr<ProgramTools>>& Tools() const { return tools_; }
  // Save on trigger: the capture and its window.
  CaptureTools& Capture() { return *capture_; }
  // The tools whose launchers have no window here yet, by control name ("SetCal",
  // "SetDisplay", "SigGen", "Phasemeter", ...): OnCommand runs the launcher's checks
  // and then the hook. "SetCal"'s also opens the calibration dialog after a sweep that
  // it stopped.
  std::map<std::string, std::function<void()>> toolHooks;
  // Copies the controllers' fields into the window.
  void SyncWindow();
  // The set-up launchers of the main window, lit while their dialogs are open.
  static constexpr const char* kSetupLaunchers[] = {"SetDisplay", "SetCal",  "SetEnhancement", "SetMemory",
                                                    "SetDomain",  "Cursors", "LimiLines"};
  void LightButton(const std::string& control, bool on);
  bool ButtonLit(const std::string& control) const { return litButtons_.count(control) > 0; }

  // StartupWindow
  void ScaleFormToScreen() override;
  void SetBusyPointer(bool busy) override;
  void SetDefaultScheme() override;
  void ShowMainWindow() override;
  void ShowInitialising(bool shown) override;
  void ShowSelectDemo() override;
  void ShowHardwareInfoText(const std::string& text) override;
  void Timer1Tick() override;
  void ClearSaveonTrigBox() override;
  void FillMarkerDialog() override;
  void SetUpGraphPicture() override;
  void ShowCalKitForm(const CalKitFormTexts& texts) override;
  // The marker and enhancement dialogs name the active channel and its parameter.
  void UpdateActiveChannelLabels();

  // MainWindowHooks
  void RepaintUpdating() override { ControlsChanged(); }
  void ShowCalibrationDialog() override {
    if (auto it = toolHooks.find("SetCal"); it != toolHooks.end() && it->second) it->second();
  }
  void ControlsChanged() override;
  // The loops read the memory set-up's trace hold after each sweep.
  bool MemoryHoldOff() override { return state_.display.MemoryHold == 0; }

private:
  void EndProgram();
  // The kit dialog shows the kit in force, every box of it, and the calibration dialog
  // its names.
  void ShowKitInForce();
  void PlainMainButtons();
  // The links between the dialogs of different tool groups, once every group is made.
  void LinkDialogsOfGroups();
  bool OpenFile(const std::string& path);

  VnaState state_;
  Clock& clock_;
  std::unique_ptr<QtPrompter> qtPrompter_;
  Prompter* prompter_;
  ProgramEventPump pump_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<SchemeOnShow> schemeOnShow_;
  std::unique_ptr<InitialisingView> initialising_;
  QtTimer timer1_, timer2_, timer3_, timer4_, timer5_, timer6_;
  std::unique_ptr<NoticeWindow> closing_, updating_, updating2_;
  // The graph's input goes to the marker and limit code (nothing yet).
  GraphInputPort graphInputPort_;
  GraphInput graphInput_{graphInputPort_};
  Services svc_;
  // The causes behind the instrument messages: stderr and the data folder's system log.
  std::unique_ptr<ProgramLog> log_;
  DialogFields fields_;
  std::unique_ptr<UsbLink> link_;
  std::unique_ptr<InstrumentTableReader> tables_;
  std::unique_ptr<PlanUploader> uploader_;
  std::unique_ptr<SettingsCommands> settings_;
  std::unique_ptr<DemoEmulator> demo_;
  CalFileHost calHost_;
  std::unique_ptr<CalFileCommands> calCommands_;
  std::unique_ptr<CalFileCommandsPort> cal_;

  // The measurement engine.
  std::unique_ptr<UsbLoopLink> loopLink_;
  std::unique_ptr<UsbLinkStream> stream_;
  std::unique_ptr<PointReaders> readers_;
  MovingAverages averages_;
  std::unique_ptr<LoopMovingAverages> averagers_;
  std::unique_ptr<GraphDisplay> graph_;
  std::unique_ptr<KitDialogs> kits_;
  std::vector<std::unique_ptr<ProgramTools>> tools_;
  std::unique_ptr<MeasFilesWindows> measFiles_;
  // The sweep's redraws, at most one a screen frame.
  std::unique_ptr<SweepFrames> sweepFrames_;
  std::unique_ptr<CollectorStack> stack_;
  std::unique_ptr<ContextCollectors> collectors_;
  std::unique_ptr<CommandSettings> loopSettings_;
  std::unique_ptr<EngineGraph> engineGraph_;
  // The loops' save-on-trigger port: the capture of CaptureTools once it is made.
  ForwardingSaveOnTrigger sot_;
  std::unique_ptr<MeasurementController> measurement_;

  std::unique_ptr<SelectDemoController> selectDemoController_;
  std::unique_ptr<HardwareInfoController> hardware_;
  std::unique_ptr<HardwareInfoView> hardwareView_;
  std::unique_ptr<StartupSequence> startup_;
  std::unique_ptr<ShellCommands> shell_;
  std::unique_ptr<MainWindowController> main_;
  std::unique_ptr<DiagnosticsTestsController> diagnostics_;
  std::unique_ptr<DiagnosticsTestsView> diagnosticsView_;
  CaptureTools* capture_ = nullptr;  // one of tools_
  std::set<std::string> litButtons_;
  bool busy_ = false;
};

}  // namespace vorn
