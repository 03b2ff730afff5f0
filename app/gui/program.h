#pragma once
// The whole program: one state, the platform services on Qt, the USB link on a driver,
// the instrument layer, the main window and the start-up sequence, wired together.

#include <QObject>
#include <functional>
#include <memory>

#include "app/cal_file_port.h"
#include "app/gui/main_window.h"
#include "app/gui/startup_views.h"
#include "app/identity.h"
#include "app/shell_commands.h"
#include "app/startup_sequence.h"
#include "instrument/demo_emulator.h"
#include "instrument/plan_upload.h"
#include "instrument/select_demo_controller.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_timer.h"

namespace vorn {

class Program : public StartupWindow {
public:
  // `prompter` replaces the Qt message boxes when given (tests).
  Program(FtDriver& driver, Clock& clock, Prompter* prompter = nullptr);
  ~Program() override;

  // Runs the start-up sequence (the main window's load step).
  StartupOutcome Start();
  // File > Exit, Re-Start and closing end the program through this (QApplication::exit
  // when empty).
  std::function<void()> endProgram;
  ShellCommands& Shell() { return *shell_; }

  VnaState& State() { return state_; }
  MainWindow& Window() { return *window_; }
  UsbLink& Link() { return *link_; }
  const Services& Svc() const { return svc_; }
  InitialisingView& Initialising() { return *initialising_; }
  HardwareInfoView& HardwareInfo() { return *hardwareView_; }

  // Replaces the modal Select Demo window (tests): called with the controller after its
  // load step; it clicks what a user would.
  std::function<void(SelectDemoController&)> selectDemo;
  // The screen size in twips that the scaling reads (tests); empty: the primary screen.
  std::function<std::pair<double, double>()> screenTwips;

  // StartupWindow
  void ScaleFormToScreen() override;
  void SetBusyPointer(bool busy) override;
  void ShowMainWindow() override;
  void ShowInitialising(bool shown) override;
  void ShowSelectDemo() override;
  void ShowHardwareInfoText(const std::string& text) override;
  void Timer1Tick() override;
  void ClearSaveonTrigBox() override;

private:
  void OnCommand(const std::string& name);
  void EndProgram();

  VnaState state_;
  Clock& clock_;
  std::unique_ptr<QtPrompter> qtPrompter_;
  Prompter* prompter_;
  QtEventPump pump_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<InitialisingView> initialising_;
  QtTimer timer1_, timer2_, timer3_, timer4_, timer6_;
  Services svc_;
  DialogFields fields_;
  std::unique_ptr<UsbLink> link_;
  std::unique_ptr<InstrumentTableReader> tables_;
  std::unique_ptr<PlanUploader> uploader_;
  std::unique_ptr<SettingsCommands> settings_;
  std::unique_ptr<DemoEmulator> demo_;
  std::unique_ptr<NoCalFiles> cal_;
  std::unique_ptr<SelectDemoController> selectDemoController_;
  std::unique_ptr<HardwareInfoController> hardware_;
  std::unique_ptr<HardwareInfoView> hardwareView_;
  std::unique_ptr<StartupSequence> startup_;
  std::unique_ptr<ShellCommands> shell_;
  bool busy_ = false;
};

}  // namespace vorn
