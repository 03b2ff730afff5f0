#pragma once
// A program state wired to a simulated analyser through the simulator driver and the
// USB link, with the table reader, the plan upload and the settings commands on it, and
// recording fakes for the dialog fields they write.

#include <memory>
#include <string>
#include <vector>

#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_sim.h"

namespace vorn {

struct RecordedFields {
  RecordingProgress calibration, startup;
  std::vector<std::string> text7, text3, text5, levelBox;
  int trigButtons = 0, averPlain = 0, busyOn = 0, busyOff = 0;

  DialogFields Get() {
    DialogFields f;
    f.CalibrationProgress = &calibration;
    f.StartupProgress = &startup;
    f.CalibrationText7 = [this](const std::string& s) { text7.push_back(s); };
    f.EnhanceText3 = [this](const std::string& s) { text3.push_back(s); };
    f.EnhanceText5 = [this](const std::string& s) { text5.push_back(s); };
    f.CalibrationLevelText = [this](const std::string& s) { levelBox.push_back(s); };
    f.UpdateTrigButtons = [this] { ++trigButtons; };
    f.AverButtonPlainColour = [this] { ++averPlain; };
    f.BusyPointer = [this](bool on) { ++(on ? busyOn : busyOff); };
    return f;
  }
};

struct InstrumentRig {
  explicit InstrumentRig(uint32_t seed = 21, BuildVariant variant = BuildVariant::Program)
      : side(InstallPlanCommands(sim)), truth(LoadAnalyserTables(sim, seed)), driver(ts.clock) {
    state.Variant = variant;
    driver.Attach(sim);
    fields = recorded.Get();
    svc = ts.Get();
    link = std::make_unique<UsbLink>(state, driver, svc);
    reader = std::make_unique<InstrumentTableReader>(state, *link, svc, fields);
    uploader = std::make_unique<PlanUploader>(state, *link, *reader, svc, fields);
    settings = std::make_unique<SettingsCommands>(state, *link, *reader, *uploader, svc, fields);
    link->OpenUSB("VornVNA Series Analyzer");
    state.run.InstrumentConnected = true;
  }

  // Reads the VCO and instrument tables as start-up does.
  void StartUp() {
    reader->ReadVCOTables();
    reader->ReadInstrumentTables();
  }

  // Commands the analyser received since the last call, by name.
  std::vector<std::string> TakeCommands() {
    std::vector<std::string> names = sim.CommandNames();
    sim.ClearCommands();
    return names;
  }

  // Driver reads of one byte that got it (acknowledgements and alive replies).
  int OneByteReads() const {
    int n = 0;
    for (const auto& c : driver.Calls())
      if (c.call == SimCall::Read && c.args.size() >= 2 && c.args[0] == 1 && c.args[1] == 1) ++n;
    return n;
  }
  int EmptyReads() const {
    int n = 0;
    for (const auto& c : driver.Calls())
      if (c.call == SimCall::Read && c.args.size() >= 2 && c.args[1] == 0) ++n;
    return n;
  }

  TestServices ts;
  VnaState state;
  AnalyserSim sim;
  AnalyserPlanSide side;
  AnalyserTablesTruth truth;
  SimDriver driver;
  RecordedFields recorded;
  DialogFields fields;
  Services svc;
  std::unique_ptr<UsbLink> link;
  std::unique_ptr<InstrumentTableReader> reader;
  std::unique_ptr<PlanUploader> uploader;
  std::unique_ptr<SettingsCommands> settings;
};

}  // namespace vorn
