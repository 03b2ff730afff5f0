#pragma once
// What the shell asks of the calibration files: the state of the last run at start-up
// and "DefCal.cal" at File > Exit. The program wires the calibration-file reader and
// writer in; NoCalFiles stands in until then and behaves as a missing file.

#include <functional>

#include "app/default_settings.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kLastCalNotFoundText =
    "Last Cal Not Found (DefCal.cal file missing or corrupt). Carry out a calibration and display "
    "set up first.";
inline constexpr const char* kVnaInitialisationTitle = "VNA Initialisation";

class CalFilePort {
public:
  virtual ~CalFilePort() = default;
  // LoadLastCal: the calibration and display state of the last run, or the defaults.
  virtual void LoadLastCal(VnaState& state) = 0;
  // SaveDefaultCal: the state for the next run.
  virtual void SaveDefaultCal(VnaState& state) = 0;
};

// No calibration file can be read or written: the load shows "Last Cal Not Found",
// sets the defaults and shows channel 1 alone; the save writes nothing.
class NoCalFiles final : public CalFilePort {
public:
  NoCalFiles(DefaultsWindow* window, const Services& services) : window_(window), svc_(services) {}
  void LoadLastCal(VnaState& state) override;
  void SaveDefaultCal(VnaState&) override { ++saves; }
  std::function<void()> redraw;  // the graph's redraw, when there is one
  int saves = 0;

private:
  DefaultsWindow* window_;
  Services svc_;
};

}  // namespace vorn
