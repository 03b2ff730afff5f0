#pragma once
// The mixer calibration and plan files ("Mixcalfile04"): one text file per mixer
// window holding its instrument selection, plan, calibration, last results and a few
// display settings. A page number (1 conversion loss, 2 isolation, 3 compression) says
// which window wrote it; a window reads only its own page.
//
// Lines end with CR LF and are printed in print zones (base/print_line.h): numbers with
// one blank before a value that is not negative and one after, items either directly
// after each other or at the next 14-column zone. Each tagged section stands on its
// own; a reader takes sections in any order, passes over what it does not know, and
// reads into a staging copy that the caller commits only when the whole file was read.

#include <array>
#include <string>
#include <string_view>

#include "mixer/compression_measurement.h"
#include "mixer/conversion_loss_measurement.h"
#include "mixer/isolation_measurement.h"
#include "mixer/mixer_calibration.h"

namespace vorn {

inline constexpr const char* kMixerFileId = "Mixcalfile04";

// The sections a read met.
struct MixerFileSections {
  bool instruments = false, sweepplan = false, options = false, measvalues = false;
  bool errterms = false, scale = false, calkit = false, cable = false;
};

// The instrument selection every page starts with.
struct MixerFileHead {
  int16_t LoIndex = -1, MeterIndex = -1;  // -1: nothing selected
  int16_t LOGpibAddress = 0;
};

// Settings of the analyser a page carries.
struct MixerFileSettings {
  float Port1Level = 0.0f;  // pages 1 and 2
  int16_t BandwidthIndex = 0;
  double P2CableLoss = 0.0;
};

// Everything page 1 carries: the conversion-loss window's plan, calibration, results.
struct MixerPage1 {
  MixerFileHead head;
  MixPlanState plan;
  MixCalFlags flags;
  MixerFileSettings settings;
  std::array<bool, 4> Option{false, true, false, false};  // [1]..[3]
  int16_t HighSide = 1, Ignore = 1;                       // check box states
  MixResults results;
  MixLevelCal level;
  MixRawReadings raw;
  MixErrTerms terms;
  MixGraphState graph;
  std::string KitName;
};

struct MixerPage2 {
  MixerFileHead head;
  IsolationState iso;
  MixerFileSettings settings;
  int16_t Check1 = 0, Check2 = 0;
};

struct MixerPage3 {
  MixerFileHead head;
  CompressionState comp;
  MixerFileSettings settings;
  int16_t HiSide = 0, Skip = 1;
};

std::string WriteMixerPage(const MixerPage1& page);
std::string WriteMixerPage(const MixerPage2& page);
std::string WriteMixerPage(const MixerPage3& page);

struct MixerFileRead {
  enum class Status { Ok, NotMixerFile, WrongPage, Failed } status = Status::Ok;
  std::string error;  // Failed: the description of the failure
  MixerFileSections seen;
};

// Reads `bytes` into `staging`, which holds the values in force: the sections the file
// carries overwrite their parts, the others stay. On anything but Ok the staging copy
// is to be dropped.
// meterCount: the entries of the power-meter list a stored index must fall in.
MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage1& staging, std::size_t meterCount = kPowerMeters.size());
MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage2& staging, std::size_t meterCount = kPowerMeters.size());
MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage3& staging, std::size_t meterCount = kPowerMeters.size());

inline constexpr const char* kMixerSubscriptError = "Subscript out of range";
inline constexpr const char* kMixerListIndexError = "Invalid property value";

}  // namespace vorn
