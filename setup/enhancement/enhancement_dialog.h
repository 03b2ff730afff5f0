#pragma once
// The enhancement dialog "Enhancement Set Up" without its window: averages, smoothing,
// bandwidth, port-1 level, CW time, synthesizer settling, the reference plane of the
// active channel, the conversion to another system impedance, the TRL line impedances
// and the de-embedding switches. Apply reads every box, limits it, writes it back in
// its normal form and stores it; instrument settings are sent at once when no
// measurement runs and held as pending changes while one does.
//
// The boxes are plain texts so that other parts (the file reader, the calibration
// dialog, the settings commands) can write them, as they do on the dialog's boxes.

#include <cstdint>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "setup/enhancement/reference_plane.h"
#include "state/vna_state.h"

namespace vorn {

class SettingsCommands;

// What Apply and the switches do outside the dialog. Every hook may be empty.
struct EnhancementLinks {
  std::function<void()> SetIFBandwidth;
  std::function<void(bool on, float ms)> SetCWTime;
  std::function<void(int planByte)> SetPort1LevelPlan;
  std::function<void()> RestartAveraging;
  std::function<void(int16_t mode)> RedrawGraph;
  std::function<void(bool shown)> ShowUpdating;   // "Enhancement Update": the loop hides it
  std::function<void(bool shown)> ShowUpdating2;  // "Enhancement Updating"
  std::function<void(const std::string&)> CalibrationLevelText;  // "Level (dBm)" box
  std::function<void(bool on)> EnhanceButtonOn;  // main window's "Enhance": ButtonOnColour / ButtonColour
  // Opens a document with its associated program; false with a description on failure.
  std::function<bool(const std::string& path, std::string& error)> OpenDocument;
  std::function<void()> Changed;  // the view mirrors the fields
};

// The instrument hooks of the links from the settings commands.
void LinkSettingsCommands(EnhancementLinks& links, SettingsCommands& commands, VnaState& state);

class EnhancementController;
struct DialogFields;
// The CW-time and settling boxes that the settings commands write.
void RegisterEnhancementBoxes(DialogFields& fields, EnhancementController& dialog);

inline constexpr const char* kEnhanceCaption = "Enhancement Set Up";
inline constexpr const char* kBandwidthEntries[11] = {"140kHz", "70kHz", "35kHz", "15kHz", "10kHz", "5kHz",
                                                      "1kHz",   "500Hz", "100Hz", "50Hz",  "10Hz"};
inline constexpr const char* kInvalidZoText = "Invalid System Impedance (valid range is 10 < Zsys < 200)";
inline constexpr const char* kInvalidZoTitle = "Enhancement Set";
inline constexpr const char* kPartialZoText =
    "Not all s-parameters are available, so default values will be used for missing data";
inline constexpr const char* kPartialZoTitle = "System Zo Conversion";
inline constexpr const char* kNoNetworksText = "No embedding networks loaded";
inline constexpr const char* kNoNetworksTitle = "Measurement enhancement";
inline constexpr const char* kHelpDocument = "ZoConversion.pdf";
inline constexpr const char* kHelpTitle = "Users Manual";

class EnhancementController {
public:
  EnhancementController(VnaState& state, const Services& services, EnhancementLinks links = {});

  // The load handler, run once: on the first Show or the first touch by another part.
  void EnsureLoaded();
  // The main window's "Enhance" button.
  void Show();
  void ApplyEnhance_Click();
  void CloseEnhance_Click();
  // The window's close box: cancelled, the dialog hidden.
  bool QueryUnload();

  // De-embedding switches. The views set Check1/Check2.Value before calling.
  void Check1_Click();
  void Check2_Click();
  void Option1_Click();
  void Option2_Click();
  // Reference plane.
  void Command1_Click() { AutoRef(state_, Ref, *svc_.prompter); Sync(); }
  void Check5_Click() { RefPlaneCheck5_Click(state_, Ref); }
  void Option3_Click() { RefPlaneOption_Click(Ref, 3); Sync(); }
  void Option4_Click() { RefPlaneOption_Click(Ref, 4); Sync(); }
  // "Help".
  void Command2_Click();
  // The active channel changed: its label and its reference plane.
  void ActiveChannelChanged();
  // Label4 := "Ch <n>, measuring <parameter>" of the active channel.
  void UpdateActiveChannelLabel();

  bool Loaded() const { return loaded_; }
  EnhancementLinks& Links() { return links_; }

  DialogControl Form{kEnhanceCaption};
  bool Visible = false;
  // "Set Values".
  std::string InputAverages = "Averages";
  std::string InputSmoothing = "Smoothing";
  std::string SmoothAper = "pts";
  int ListDwell = -1;  // bandwidth index, -1 none
  std::string Text2 = "0.0";  // port-1 level
  std::string Text3 = "10";   // CW time
  std::string Text5 = "0";    // settling
  // "Ref Plane (applies to active channel)".
  RefPlaneFrame Ref;
  // "De-embedding".
  DialogControl Check1{"Port 1 network", "Check if embedding network data is available"};
  DialogControl Check2{"Port 2 network", "Check if embedding network data is available"};
  DialogControl Option1{"De-embed on", "Enable de-embedding"};
  DialogControl Option2{"De-embed off", "Disable de-embedding"};
  DialogControl Check3{"Convert to System Zo", "Check to force impedance conversion from 50 ohms to value in box "};
  DialogControl Check4{"External Zo match", "If checked, use external matching networks"};
  std::string Text1 = "Text1";
  DialogControl Command2{"Help"};
  // "TRL Line impedance correction".
  DialogControl Check6{"Line 1", "Check to impedance convert TRL measurements applicable to Line 1"};
  std::string Text8 = "50.0", Text10 = "0.0";
  DialogControl Check7{"Line 2", "Check to impedance convert TRL measurements applicable to Line 2"};
  std::string Text9 = "50.0", Text11 = "0.0";
  // "Current active channel".
  std::string Label4 = "Ch 1, measuring S11";
  DialogControl ApplyEnhance{"Apply", "Click to apply settings"};
  DialogControl CloseEnhance{"Close"};

private:
  void Sync() {
    if (links_.Changed) links_.Changed();
  }
  // The system-impedance step; true when Apply ends there.
  bool SystemImpedance();
  void ConvertBackTo50();
  void ConvertTo(float z);
  void PortClicked(int port);
  void TrlLine(bool ticked, std::string& reBox, std::string& imBox, double& re, double& im, bool& on);

  VnaState& state_;
  Services svc_;
  EnhancementLinks links_;
  bool loaded_ = false;
  bool inPortClick_ = false;
};

}  // namespace vorn
