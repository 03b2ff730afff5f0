#pragma once
// The launchers of the main window's menu items and set-up buttons: the checks that
// keep the analyser out of two hands at once, with their refusals, and the files the
// desktop opens (the user manual and the system log).
//
// Every check shows its refusal through the prompter and answers whether the tool may
// open; a refusal changes nothing else.

#include <functional>
#include <span>
#include <string>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// A sweep is in progress: the loop runs, or a stopped loop is still finishing its sweep.
bool SweepInProgress(const VnaState& state);

// Tools > Hardware ID: refused while an acquisition is in progress ("MeasIdle" only).
bool MayOpenHardwareInfo(const VnaState& state, Prompter& prompter);
// The checks of File > Load Measurements (MayOpenLoadMeas), Tools > Diagnostic Tests
// (MayOpenDiagnostics) and Utilities > Compare Data (MayOpenCompareData) live with
// their tools; the launcher table below uses them.
// Utilities > Signal Generator: refused during a sweep.
bool MayOpenSignalGenerator(const VnaState& state, Prompter& prompter);
// Utilities > Gain Compression and AM to PM: refused during a sweep and without a
// calibration that measures S21 (S21, full two-port, unknown thru or S11+S21).
bool MayOpenGainCompression(const VnaState& state, Prompter& prompter);
bool MayOpenAmToPm(const VnaState& state, Prompter& prompter);
// Utilities > Mixer measurements: refused during a sweep.
bool MayOpenMixerMeasurements(const VnaState& state, Prompter& prompter);

// The analyser's answer to the version request "V" (3 characters).
using VersionReader = std::function<std::string()>;
inline constexpr double kPhaseMeterFirmware = 4.8;
inline constexpr const char* kPhaseMeterFirmwareText =
    "This utility requires embedded sw V4.8 or above. Please contact the factory.";
// Utilities > Phase Meter: refused in demo mode (before anything else and without
// asking the analyser), during a sweep, and when the version reply is below 4.8 or no
// number at all (a time-out that returned nothing included).
bool MayOpenPhaseMeter(const VnaState& state, Prompter& prompter, const VersionReader& readVersion);

// Tools > View Log: the system log of the data folder.
std::string SystemLogPath(const VnaState& state);
// Help > Users Guide.
std::string UsersManualPath(const VnaState& state);

// Hands a local file to the desktop's viewer; false when none took it.
using FileOpener = std::function<bool(const std::string& path)>;
inline constexpr const char* kUsersManualTitle = "Users Manual";
inline constexpr const char* kSystemLogTitle = "System Log";
// Opens the file with `open` only when it is an existing regular file; a missing file
// or a viewer that refused is reported (exclamation, `title`). True when opened.
bool OpenDocument(const std::string& path, const std::string& title, Prompter& prompter, const FileOpener& open);
// Help > Users Guide and Tools > View Log.
bool OpenUsersGuide(const VnaState& state, Prompter& prompter, const FileOpener& open);
bool OpenSystemLog(const VnaState& state, Prompter& prompter, const FileOpener& open);

// How a launcher shows its tool.
enum class LaunchShow { Modal, Modeless, Document };

// One launcher: the control or menu item name, its caption, how its tool shows, and
// its check (empty: none; the Phase Meter's reads the version through the reader
// given to MayLaunch).
struct Launcher {
  const char* name;
  const char* caption;
  LaunchShow show;
  bool (*check)(const VnaState&, Prompter&);
};

// The 22 launchers, in the order of the menus and then the set-up buttons.
std::span<const Launcher> Launchers();
// The launcher of a control name; nullptr for a name that is no launcher.
const Launcher* FindLauncher(const std::string& name);
// Runs the checks of the launcher `name`; true (and nothing shown) for a name that is
// no launcher or has no checks. The documents (manual, log) are opened by their own
// functions above.
bool MayLaunch(const std::string& name, const VnaState& state, Prompter& prompter, const VersionReader& readVersion);

}  // namespace vorn
