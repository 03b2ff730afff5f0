/*
 * Opens the chosen mixer measurement once the LO source has been looked for again, and takes the
 * port-2 cable loss from a text box. Both dialogs act on one shared instrument selection, which
 * holds a pointer to the loss text for as long as the cable dialog lives.
 */
#include "mixer/mixer_chooser_controller.h"

#include "base/text_number.h"

namespace vorn {

MixerChooserController::MixerChooserController(SelectInstrumentController& instruments,
                                               ExtInstrumentState& ext, const Services& services)
    : instruments_(instruments), ext_(ext), svc_(services) {}

void MixerChooserController::Button_Click(MixerMeasurement which) {
  // The prompter is tested last, so the source is searched for even without one. A failed search
  // warns but does not stop the measurement from opening.
  if (ext_.ExtInstrReady != 0 && instruments_.FindLOSigGen() != 1 && svc_.prompter)
    svc_.prompter->Message("External LO signal generator and power meter not re-connected. Please re-select.", {},
                           MsgButtons::OK);
  if (OpenMeasurement) OpenMeasurement(which);
  Visible = false;
}

IfCableController::IfCableController(SelectInstrumentController& instruments) : instruments_(instruments) {
  instruments_.CableLossBox = &Text1;
}

IfCableController::~IfCableController() {
  // Clears the pointer only if it is still this dialog's own; one registered since by another
  // dialog stays.
  if (instruments_.CableLossBox == &Text1) instruments_.CableLossBox = nullptr;
}

void IfCableController::Apply_Click() {
  double v = Val(Text1);
  // Written as a negated test so that NaN is replaced by 0 as well as negative values.
  if (!(v >= 0.0)) {
    Text1 = '0';
    v = 0.0;
  }
  instruments_.Set_P2_CableLoss(v);
  Visible = false;
}

}  // namespace vorn
