#pragma once
// "Mixer measurements selection": the entry to the three mixer measurements. Before
// opening one it reconnects the LO source that a closed mixer window released.
// "IF Cable length parameters": the loss of the port-2 cable at 1 GHz.

#include <array>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "mixer/select_instrument_controller.h"

namespace vorn {

// Which mixer measurement a chooser button opens.
enum class MixerMeasurement { ConversionLoss = 1, Isolation = 2, Compression = 3 };

class MixerChooserController {
public:
  MixerChooserController(SelectInstrumentController& instruments, ExtInstrumentState& ext,
                         const Services& services);

  // Shows the chosen mixer window modally and returns when it closes.
  std::function<void(MixerMeasurement)> OpenMeasurement;

  void Button_Click(MixerMeasurement which);

  std::string Caption = "Mixer measurements selection";
  std::string FrameCaption = "Measurement selection";
  std::array<DialogControl, 3> Buttons{{
      {"1. Conversion loss and RF and IF port match"},
      {"2. Port to port isolation                                "},
      {"3. Conversion loss output compression          "},
  }};
  bool Visible = false;

private:
  SelectInstrumentController& instruments_;
  ExtInstrumentState& ext_;
  Services svc_;
};

class IfCableController {
public:
  explicit IfCableController(SelectInstrumentController& instruments);
  ~IfCableController();
  IfCableController(const IfCableController&) = delete;
  IfCableController& operator=(const IfCableController&) = delete;

  void Apply_Click();

  std::string Caption = "IF Cable length parameters";
  std::string Note1 = "Provide the value  if you are using the internal power measurement capability of the VNA.";
  std::string Note2 = "Using internal power measurement may result in larger errors than using an external power meter.";
  std::string FrameCaption = "Cable loss (at 1 GHz)";
  std::string Text1 = "0";
  std::string Text1ToolTip =
      "This value is used to approximate the loss of the cable  as value x Sqrt(f). Where f is the frequency in GHz.";
  std::string UnitLabel = "dB";
  DialogControl ApplyButton{"Apply and Close"};
  bool Visible = false;

private:
  SelectInstrumentController& instruments_;
};

}  // namespace vorn
