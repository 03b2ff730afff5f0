#pragma once
// The calibration-kit file (".kit"): one port's kit and, in a port-1 file, the kit-wide
// thru table and TRL standards. Two dialects are written: the editor's (flags quoted
// "True"/"False", TRL block as five bare numbers) and the remote library's (sex, load
// and thru flags as #TRUE#/#FALSE#, delays and losses single precision, an optional
// "[ECal]" block and an always present "[TRL]" block).
//
// A read parses the whole file into a KitFileContents; the caller commits it only when
// the read succeeded, so a bad file never leaves a kit half replaced.

#include <string>
#include <string_view>

#include "state/kit_state.h"

namespace vorn {

// The TRL standards as a kit file carries them.
struct KitTrlBlock {
  double Line1FMin = 0.0, Line1FMax = 0.0;  // Hz; a line with a 0 end is absent
  double Line2FMin = 0.0, Line2FMax = 0.0;
  bool ReflectOpen = false;                 // else the short
  bool operator==(const KitTrlBlock&) const = default;
};

// Everything one read of a kit file gives.
struct KitFileContents {
  // Name, Male, offsets and delays, C0 to C3, ShortL, the two losses; LoadDataAvail is
  // the file's load flag and LoadData its rows; ShortOpenByData the short/open flag with
  // ShortData and OpenData. The other fields keep their defaults.
  CalKitDef kit;
  bool ThruFlag = false;
  ThruDataTable Thru;             // the thru rows, when read
  bool HasShortOpenFlag = false;  // false: the file ended (EOF) where the flag stands
  bool HasTrl = false;            // a TRL block was read
  KitTrlBlock Trl;
};

enum class KitReaderKind {
  Port1,    // the program's readers of a port-1 kit (the kit dialog's and the editor's)
  Port2,    // the program's port-2 reader: the thru rows are passed over as whole lines
  Library,  // the remote library's reader: stops after the short/open block
  LibraryPort2,  // the same for port 2: the thru rows are passed over as whole lines
};

struct KitReadResult {
  bool ok = false;
  std::string error;  // the failure's description ("Type mismatch", ...)
};

// Parses `bytes` into `out`. On failure `out` is left as it was.
KitReadResult ParseKitFile(std::string_view bytes, KitReaderKind kind, KitFileContents& out);

// A flag item: True / False in any letter case, #TRUE# / #FALSE#, or a number (non-zero
// is true). Anything else is no flag.
bool ParseKitFlag(std::string_view item, bool& out);

// What the editor writes. The TRL block is written when `HasTrl`.
std::string WriteEditorKitFile(const KitFileContents& c);

// What the remote library's SaveKit writes for one port.
struct LibraryKitFile {
  CalKitDef kit;          // that port's kit
  bool ThruDataAvail = false;
  const ThruDataTable* Thru = nullptr;  // written when ThruDataAvail
  bool UseEcal = false;   // the electronic module is the kit: an "[ECal]" block
  int EcalMode = 1;
  std::string Port1Name;  // named in the "[ECal]" block
  bool TrlInForce = false;
  KitTrlBlock Trl;
  std::string TRLReflectType;  // "Short" or "Open"; empty is written "Short"
};
std::string WriteLibraryKitFile(const LibraryKitFile& f);

}  // namespace vorn
