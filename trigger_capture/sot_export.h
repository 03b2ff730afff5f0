#pragma once
// The exports of captured data: sorted by parameter (a row per point, the sweeps side by
// side), sorted by parameter at one frequency (a row per sweep) and sorted by sweep (a
// file per sweep, the chosen parameters side by side, also as Touchstone). The writers
// return the files' names and bytes; the dialog writes them.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "trigger_capture/capture_set.h"

namespace vorn {

enum class SotLayout { None, LogMag, Mag, Real, Touch, LogMagOnly, Phase, MagOnly };

// The layout of the selected option (Option1..Option7 = LogMag+Phase, Mag+Phase,
// Real+Imaginary, Touchstone, LogMag, Phase, Mag); None when none is selected.
SotLayout LayoutOfOptions(const std::array<int, 7>& options);

// The file of one tag: the chosen name's stem (the file name up to its last ".", the
// folders untouched) + "_" + tag + "." + its extension; a file name without "." gets
// no extension.
std::string SotExportName(const std::string& chosen, const std::string& tag);
// The same; with nameIsExtension a file name without "." serves as its own extension
// too (run gives run_S11.run), as the remote library's exports name their files.
std::string SotExportName(const std::string& chosen, const std::string& tag, bool nameIsExtension);

// The captured point of a frequency in MHz: the nearest one (halves to even), the
// middle point (half the points, halves to even) below the first, the last above it.
int SotSinglePoint(const CaptureSet& set, double fMHz);

// Parameters in the order S11, S21, S12, S22.
using SotParams = std::array<bool, 4>;
using SotFiles = std::vector<std::pair<std::string, std::string>>;

// One file (by parameter) or column group (by sweep) of an export: its tag and the
// parameter it writes (0..3 for S11..S22; -1 for a tag that names none, which writes no
// values).
struct SotEntry {
  std::string tag;
  int param = -1;
};
using SotEntries = std::vector<SotEntry>;
// The ticked parameters in the order S11, S21, S12, S22.
SotEntries EntriesOf(const SotParams& params);

// Program: the program's dialog. Library: the dialog in the remote library's build
// (values by pattern, print zones). Remote: the remote library's own writers, which
// print as the library's dialog does but for the Touchstone impedance, written right
// after "# MHZ S MA R ", and the file names (SotExportName with nameIsExtension).
enum class SotForm { Program, Library, Remote };

SotFiles SaveSortByPara(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                        const std::string& chosen);
SotFiles SaveSortByPara(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                        const std::string& chosen, SotForm form);
// libraryForm: the remote library's printed form (values by pattern, print zones).
SotFiles SaveSortByPara1(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                         int point, const std::string& chosen, bool libraryForm = false);
SotFiles SaveSortByPara1(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                         int point, const std::string& chosen, SotForm form);

// The Touchstone header's values: reference-plane length (m) and effective dielectric
// constant of the active channel, the system impedance.
struct SotTouchstoneHeader {
  double refPlaneLengthM = 0.0;
  double effDielectric = 1.0;
  double systemZo = 50.0;
};
// point 0: every point; else only that one.
SotFiles SaveSortBySweep(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                         int point, const SotTouchstoneHeader& header, const std::string& chosen,
                         bool libraryForm = false);
SotFiles SaveSortBySweep(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                         int point, const SotTouchstoneHeader& header, const std::string& chosen, SotForm form);

}  // namespace vorn
