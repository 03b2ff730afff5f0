#pragma once
// The save-on-trigger status and data file ("SaveonTrigFile04", ".sta"): the captured
// plan, target and count, the plot and save panels' settings, every captured value of
// the four S-parameters (two lines of four numbers a point, sweep by sweep) and the
// recorded calibration type.
//
// A file is read whole into a staging value and checked completely (header, at least
// 2 points and at most 10001, at most 1024 sweeps, every item of its kind, the format
// index 0..4 or -1) before anything is taken over.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trigger_capture/capture_set.h"

namespace vorn {

inline constexpr const char* kSotHeader = "SaveonTrigFile04";
// The largest status file the reader takes: 1024 sweeps of 10001 points, two lines of
// four numbers (at most 22 characters each) a point, with room to spare.
inline constexpr std::size_t kMaxSotFileBytes = std::size_t{kMaxPoints} * kCaptureSweeps * 256 + (std::size_t{1} << 20);

// The dialog's settings the file keeps.
struct SotPanelSettings {
  int formatIndex = 0;  // Y1_axis selection, -1 none
  std::string ymax = "10", ymin = "-40";
  std::array<int, 4> plotParams{0, 1, 0, 0};  // Check1..Check4
  int plotSingleFreq = 0;                     // Check11
  std::string plotFreq = "1000.00";           // Text6
  std::string sweepList = "1-16";             // Text7
  std::array<int, 4> saveParams{0, 1, 0, 0};  // Check5..Check8
  std::array<int, 7> formats{1, 0, 0, 0, 0, 0, 0};  // Option1..Option7
  int sortByParameter = 0;                    // Check9
  int saveSingleFreq = 0;                     // Check10
  std::string saveFreq = "1000.00";           // Text5
};

// Everything a file holds; values[((s - 1) x points + (p - 1)) x 8 + part].
struct SotFileContent {
  double startFreq = 0.0, stopFreq = 0.0;
  int numPoints = 0;
  int target = 16, count = 0;
  SotPanelSettings panel;
  std::vector<double> values;
  std::string calWord = "CalS121Set";
};

// The file's bytes for the first `count` sweeps of the set.
std::string WriteSotStatus(const CaptureSet& set, int target, int count, const SotPanelSettings& panel);

enum class SotReadResult { Ok, NotAStatusFile, Invalid };
// Parses bytes into out (only on Ok); `error` describes an Invalid file.
SotReadResult ReadSotStatus(std::string_view bytes, SotFileContent& out, std::string& error);

// The calibration word of a set and the flags a word sets.
std::string CalWord(const CaptureSet& set);
void ApplyCalWord(CaptureSet& set, std::string_view word);

}  // namespace vorn
