#pragma once
// "Save cal and plan" and "Load cal and plan" of the three mixer windows: the file
// dialogs, the checks, and what a load does afterwards (the analyser's test level and
// bandwidth taken over, the boxes refilled, the instrument window's Apply, the port-2
// cable loss put back).
//
// A load reads the whole file into a staging copy of the window's values and commits
// it only when every section was read; a wrong, damaged or cut file changes nothing.

#include <functional>
#include <optional>
#include <string>

#include "mixer/level_calibration.h"
#include "mixer/mix_result_files.h"
#include "mixer/mixer_files.h"

namespace vorn {

// The analyser commands a load sends.
struct MixerFileHost {
  std::function<void(int index)> SetIFBandwidth;
  std::function<void(int levelPlanByte)> SetPort1LevelPlan;
};

// What the three windows' commands share.
class MixerFileCommands {
public:
  MixerFileCommands(VnaState& state, ExtInstrumentState& ext, SelectInstrumentController& instruments,
                    MixerFileHost host, const Services& services);

  // The save / open dialog; nothing when cancelled.
  std::optional<std::string> AskSave();
  std::optional<std::string> AskOpen();
  // Writes the file (temporary name, then renamed); false with the "Save Cal" message.
  bool Write(const std::string& path, const std::string& text);
  // Writes the page's file, but only when its text reads back: a value its reader
  // would refuse (a number that is not finite) is never written; false then, with the
  // reader's message under "Save Cal" and the cause logged.
  template <class Page>
  bool WritePage(const std::string& path, const Page& page) {
    const std::string text = WriteMixerPage(page);
    Page check = page;
    const MixerFileRead back = ReadMixerPage(text, check, instruments.MeterTable().size());
    if (back.status != MixerFileRead::Status::Ok) {
      Refused(path, back);
      return false;
    }
    return Write(path, text);
  }
  // The file's bytes; nothing with the "Load Cal" message.
  std::optional<std::string> Read(const std::string& path);
  // The messages of a read that did not succeed; true when it did.
  bool Accept(const MixerFileRead& read, const char* pageMessage);
  // The open dialog, the file read whole into `staging` and, when it was read, the
  // instrument selection committed; the read, or nothing when the load ends here.
  template <class Page>
  std::optional<MixerFileRead> Load(Page& staging, const char* pageMessage) {
    const std::optional<std::string> path = AskOpen();
    if (!path || Demo()) return std::nullopt;
    const std::optional<std::string> bytes = Read(*path);
    if (!bytes) return std::nullopt;
    const MixerFileRead read = ReadMixerPage(*bytes, staging, instruments.MeterTable().size());
    if (!Accept(read, pageMessage)) return std::nullopt;
    if (read.seen.instruments) CommitHead(staging.head);
    return read;
  }

  // Demo mode ends the commands after their dialog (not in the remote library).
  bool Demo() const { return state.run.InDemoMode && !state.IsLibrary(); }
  MixerFileHead Head() const;
  MixerFileSettings Settings() const;
  void CommitHead(const MixerFileHead& head);
  // The stored test level and bandwidth (pages 1 and 2) or the bandwidth alone (page 3)
  // taken over, with the note of what changes; the settings before are remembered.
  void TakeOver(const MixerFileSettings& s, int page, int16_t& rememberedBw, float& rememberedLevel);
  // The instrument window's Apply, the stored cable loss, the not-found message.
  void Finish(const MixerFileRead& read, const MixerFileSettings& s, bool initInternalMeter);
  void Message(const std::string& text, const std::string& title = {}, MsgIcon icon = MsgIcon::None);
  Prompter* prompter() const { return svc_.prompter; }

  VnaState& state;
  ExtInstrumentState& ext;
  SelectInstrumentController& instruments;

private:
  void Refused(const std::string& path, const MixerFileRead& back);

  MixerFileHost host_;
  Services svc_;
};

inline constexpr const char* kMsgNoCalToSave = "No calibration to save.";
inline constexpr const char* kMsgNotMixerFile = "Not a valid mixer measurement file. Aborting.";
inline constexpr const char* kMsgPage1 =
    "Data in file not as expected. May not be a mixer conversion loss file (expecting page 1). Aborting.";
inline constexpr const char* kMsgPage2 =
    "Data in file not as expected. May not be a mixer conversion loss file (expecting page 2). Aborting.";
inline constexpr const char* kMsgPage3 =
    "Data in file not as expected. May not be a mixer compression file (expecting page 3). Aborting.";
inline constexpr const char* kMsgInstrumentsNotFound =
    "External instrument(s) (LO source / power meter) not found. Please select and apply manually.";

// Page 1: the conversion-loss window.
class ConversionLossFiles {
public:
  ConversionLossFiles(MixerFileCommands& files, ConversionLossController& dialog, MixerCalibration& cal,
                      ConversionLossMeasurement& meas, MixLevelCal& level);
  void Mixer_save_cal();
  void Mixer_load_cal();
  void Mixer_save_meas();  // "Save Measurements"

  MixerPage1 Gather() const;
  void Commit(const MixerPage1& page, const MixerFileSections& seen);

  int16_t LoadBwIndex = 0;
  float LoadP1Level = 0.0f;

private:
  MixerFileCommands& f_;
  ConversionLossController& dlg_;
  MixerCalibration& cal_;
  ConversionLossMeasurement& meas_;
  MixLevelCal& level_;
};

// Page 2: the isolation window.
class IsolationFiles {
public:
  IsolationFiles(MixerFileCommands& files, IsolationController& dialog);
  void Save_cal_plan();
  void Load_cal_plan();
  void Save_meas();  // "Save measurements"

  MixerPage2 Gather() const;

private:
  MixerFileCommands& f_;
  IsolationController& dlg_;
};

// Page 3: the compression window.
class CompressionFiles {
public:
  CompressionFiles(MixerFileCommands& files, CompressionController& dialog);
  void SaveCal();
  void LoadCal();
  void SaveMixMeas();  // "Save measurements"

  MixerPage3 Gather() const;

private:
  MixerFileCommands& f_;
  CompressionController& dlg_;
};

}  // namespace vorn
