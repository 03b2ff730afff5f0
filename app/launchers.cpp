/*
 * Decides whether a tool may open, and opens the two documents. MayLaunch looks a control name up
 * in a fixed table and runs the check stored there; the Phase Meter is picked out by name because
 * its check also needs a version reader, which the table's function type does not carry. The
 * checks read the run flags and the calibration from VnaState and explain a refusal through the
 * Prompter. The user manual and the system log go through OpenDocument instead, which tests the
 * file before handing it to the viewer.
 */
#include "app/launchers.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "app/system_log.h"
#include "base/text_number.h"
#include "instrument/self_test_controller.h"
#include "measfiles/compare_data.h"
#include "measfiles/load_meas.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

constexpr const char* kStopSweepFirst = "Stop Sweep First";

// True means no sweep is in progress and the caller may go on; false means the refusal has already
// been shown, so the caller returns without a message of its own.
bool RefuseDuringSweep(const VnaState& state, Prompter& prompter, const char* title) {
  if (!SweepInProgress(state)) return true;
  prompter.Message(kStopSweepFirst, title, MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

// The amplifier tests need a calibration that measures S21.
bool MayOpenAmplifierTest(const VnaState& state, Prompter& prompter, const char* title) {
  // The sweep is tested first and ends the check, so a user with a sweep running and no S21
  // calibration sees one message, not two.
  if (!RefuseDuringSweep(state, prompter, title)) return false;
  if (MeasuredBy(CalInForceOf(state.cal)).S21) return true;
  prompter.Message("No S21 Calibration", title, MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

// Names are matched as text by FindLauncher. The size must agree with the rows: with fewer than 22
// rows the rest would hold a null name, which the string comparison there must not be given.
constexpr std::array<Launcher, 22> kLaunchers{{
    {"UserLabel", "Add  Graphics Label", LaunchShow::Modeless, nullptr},
    {"SaveMeasurements", "Save Measurements", LaunchShow::Modal, nullptr},
    {"LoadMeasFile", "Load Measurements", LaunchShow::Modeless, MayOpenLoadMeas},
    {"CalKit", "Calibration Kit", LaunchShow::Modeless, nullptr},
    {"SetColour", "Colour Scheme", LaunchShow::Modeless, nullptr},
    {"HardwareID", "Hardware ID", LaunchShow::Modeless, MayOpenHardwareInfo},
    {"Diagnostics", "Diagnostic Tests", LaunchShow::Modal, MayOpenDiagnostics},
    {"ViewLog", "View Log", LaunchShow::Document, nullptr},
    {"SigGen", "Signal Generator", LaunchShow::Modal, MayOpenSignalGenerator},
    {"P1dB", "Gain Compression", LaunchShow::Modal, MayOpenGainCompression},
    {"AMtoPMConversion", "AM to PM", LaunchShow::Modal, MayOpenAmToPm},
    {"CompareData", "Compare Data", LaunchShow::Modeless, MayOpenCompareData},
    {"MixMeas", "Mixer measurements", LaunchShow::Modal, MayOpenMixerMeasurements},
    {"Phasemeter", "Phase Meter", LaunchShow::Modal, nullptr},
    {"UsersGuide", "Users Guide", LaunchShow::Document, nullptr},
    {"SetCal", "Sweep and Calibration", LaunchShow::Modal, nullptr},
    {"SetDisplay", "Display", LaunchShow::Modeless, nullptr},
    {"SetEnhancement", "Enhance", LaunchShow::Modeless, nullptr},
    {"SetMemory", "Memory", LaunchShow::Modeless, nullptr},
    {"SetDomain", "Time Domain", LaunchShow::Modeless, nullptr},
    {"Cursors", "Markers", LaunchShow::Modeless, nullptr},
    {"LimiLines", "Limit", LaunchShow::Modeless, nullptr},
}};

}  // namespace

// Only MeasIdle true together with Measuring false counts as free; MeasIdle true while Measuring
// is still true is a sweep being finished.
bool SweepInProgress(const VnaState& state) { return !state.run.MeasIdle || state.run.Measuring; }

// Looks at MeasIdle alone, so it already passes while a stopped loop finishes its sweep, where
// RefuseDuringSweep still refuses.
bool MayOpenHardwareInfo(const VnaState& state, Prompter& prompter) {
  if (state.run.MeasIdle) return true;
  prompter.Message(kStopSweepFirst, "VNA Hardware Info", MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

bool MayOpenSignalGenerator(const VnaState& state, Prompter& prompter) {
  return RefuseDuringSweep(state, prompter, "Signal Generator");
}

bool MayOpenGainCompression(const VnaState& state, Prompter& prompter) {
  return MayOpenAmplifierTest(state, prompter, "P1dB Test");
}

bool MayOpenAmToPm(const VnaState& state, Prompter& prompter) {
  return MayOpenAmplifierTest(state, prompter, "AM to PM Test");
}

bool MayOpenMixerMeasurements(const VnaState& state, Prompter& prompter) {
  return RefuseDuringSweep(state, prompter, "Mixer measurements");
}

bool MayOpenPhaseMeter(const VnaState& state, Prompter& prompter, const VersionReader& readVersion) {
  if (state.run.InDemoMode) {
    prompter.Message("This utility is currently not available in demo mode.");
    return false;
  }
  // Stands before the version is read, so the analyser is not asked for it in the middle of a
  // sweep.
  if (!RefuseDuringSweep(state, prompter, "Phase Meter utility")) return false;
  // A reply that is no number (nothing within the time-out, a garbled one) is taken
  // as firmware too old to tell.
  const Converted<double> version = CDbl(readVersion ? readVersion() : std::string());
  // The limit itself passes: "4.8" and "5.0" open the tool, "4.7" does not. Testing ok() first
  // keeps a failed conversion out of the comparison.
  if (version.ok() && version.value >= kPhaseMeterFirmware) return true;
  prompter.Message(kPhaseMeterFirmwareText);
  return false;
}

// The parts are joined without a separator, so DataPath has to end with one; the same holds for
// InstallPath in UsersManualPath.
std::string SystemLogPath(const VnaState& state) {
  return state.folders.DataPath + SystemLogFileName(state.id.SerialNumber);
}

std::string UsersManualPath(const VnaState& state) { return state.folders.InstallPath + "UsersManual.pdf"; }

bool OpenDocument(const std::string& path, const std::string& title, Prompter& prompter, const FileOpener& open) {
  std::error_code ec;
  // With the error code argument a path that cannot be examined gives false instead of an
  // exception, and is reported as not found, as a directory is.
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
    prompter.Message("File not found: " + path, title, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  // An empty opener is reported just like a viewer that refused.
  if (open && open(path)) return true;
  prompter.Message("No viewer could open " + path, title, MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

bool OpenUsersGuide(const VnaState& state, Prompter& prompter, const FileOpener& open) {
  return OpenDocument(UsersManualPath(state), kUsersManualTitle, prompter, open);
}

bool OpenSystemLog(const VnaState& state, Prompter& prompter, const FileOpener& open) {
  return OpenDocument(SystemLogPath(state), kSystemLogTitle, prompter, open);
}

std::span<const Launcher> Launchers() { return kLaunchers; }

const Launcher* FindLauncher(const std::string& name) {
  for (const Launcher& l : kLaunchers)
    if (name == l.name) return &l;
  return nullptr;
}

bool MayLaunch(const std::string& name, const VnaState& state, Prompter& prompter, const VersionReader& readVersion) {
  const Launcher* l = FindLauncher(name);
  // An unknown name is let through, so a misspelt control name skips its check silently.
  if (!l) return true;
  if (name == "Phasemeter") return MayOpenPhaseMeter(state, prompter, readVersion);
  return l->check ? l->check(state, prompter) : true;
}

}  // namespace vorn
