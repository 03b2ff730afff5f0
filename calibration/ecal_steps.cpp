/*
 * Bundles a dialog controller's acquisition methods and button marking into callbacks, so a module
 * sequence can run them without touching the dialog itself.
 */
#include "calibration/ecal_steps.h"

namespace vorn {

EcalCalSteps EcalStepsOf(CalibrationController& cal) {
  // The lambdas copy this pointer, not the controller, so the controller must outlive the returned
  // steps and their copies.
  CalibrationController* c = &cal;
  EcalCalSteps s;
  s.Match_Cal = [c] { c->Match_Cal(); };
  s.Short_Cal = [c] { c->Short_Cal(); };
  s.Open_Cal = [c] { c->Open_Cal(); };
  s.ShortOpen_Cal2 = [c](bool p1) { c->ShortOpen_Cal2(p1); };
  s.Match_Cal5 = [c](bool p1) { c->Match_Cal5(p1); };
  s.ThruCal5 = [c] { c->ThruCal5(); };
  s.MarkButton = [c](EcalCalButton which, const std::string& caption) {
    DialogControl* b = nullptr;
    switch (which) {
      case EcalCalButton::M_Cal: b = &c->M_Cal; break;
      case EcalCalButton::S_Cal: b = &c->S_Cal; break;
      case EcalCalButton::O_Cal: b = &c->O_Cal; break;
      case EcalCalButton::Iso_Cal: b = &c->Iso_Cal; break;
      case EcalCalButton::Thru_Cal: b = &c->Thru_Cal; break;
    }
    // A value matching no case marks nothing.
    if (!b) return;
    b->Caption = caption;
    b->Colour = SchemeColour::ButtonOn;
  };
  return s;
}

}  // namespace vorn
