#pragma once
// The module dialog "Zentrix Set Up", without its window, and the module loader: reads
// the identity and the ten standards of one orientation from the electronic
// calibration module, turns them into both ports' kits (tables, offsets, names, sexes,
// ranges) and makes the module the kit in use.
//
// Every reply is read before the kit in force changes: a module unplugged half-way
// through a load leaves the kits as they were.

#include <functional>
#include <string>

#include "calkit/ecal_link.h"
#include "calkit/kit_form_controller.h"
#include "controls/dialog_control.h"
#include "controls/service_controls.h"

namespace vorn {

struct EcalBoxLinks {
  // The calibration dialog's "Enhanced isolation" box: ticked and locked.
  std::function<void()> CalibrationLockEnhancedIso;
  // The per-point factory correction terms for the sweep plan in force.
  std::function<void()> InterpolateFactoryTerms;
  // A message box that closes itself after `ms` milliseconds (information icon).
  std::function<void(const std::string& text, const std::string& title, int ms)> TimedMessage;
};

// The byte total of one orientation's ten standards.
inline constexpr int kEcalOrientationBytes = 20904;

class EcalBoxController {
public:
  EcalBoxController(VnaState& state, Services services, EcalLink& link, CalKitFormController& kitForm,
                    EcalBoxLinks links = {});

  void Form_Load();
  void Command1_Click();  // Find and load Zentrix data
  void Command2_Click();  // Exit
  void Option_Click(int k);
  // The calibration-file reader's entry: loads orientation md (1..3) with the dialog
  // hidden. "OK", "No ECal box found.", "Error", or empty in demo mode.
  std::string Load_Ecal(int md);
  // The remote library's entry: loads orientation mode (1..3) without asking anything.
  // "OK" or kZentrixNotFound; the kit names carry the module's identity reply.
  std::string Remote_ECal_load(int mode);

  // Module default settings; the link must be open.
  void SetEcal_Def();
  // Reads one standard (201 points from address eeAdd; lng 1608 a reflection or an
  // isolation standard, else a thru) into the kit in force: "Short", "Open", "Load"
  // into port 1's tables (prt 1) or port 2's, "Iso_SO", "Iso_LL", "Iso_OS" into the
  // module's isolation tables; another name stores nothing. False when the module's
  // reply fell short (nothing is stored then).
  bool ReadEcal_SOL(const std::string& stnd, int prt, int32_t eeAdd, int32_t lng);
  // The other windows this dialog writes; the program sets them once its dialogs exist.
  EcalBoxLinks& Links() { return links_; }

  DialogControl Form{"Zentrix Set Up"};
  DialogControl Frame1{"Select Zentrix use"};
  DialogControl Option1{"Port A (f) - Port B (f)"}, Option2{"Port A (f) - Port B (m)"},
      Option3{"Port B (m) - Port A (f)"};
  // The orientation pictures: Caption is the picture file shown, empty for the default.
  DialogControl Picture1, Picture2, Picture3;
  DialogControl Text1{" --"};
  DialogControl Command1{"Find and load Zentrix data"}, Command2{"Exit"};
  ProgressField ProgressBar1;

  static constexpr const char* kNotFound = "No ECal box found.";
  static constexpr const char* kZentrixNotFound = "Error. Zentrix not found.";

private:
  struct Staging;
  // The dialog's button, the calibration-file reader, the remote library's method.
  enum class Entry { Dialog, Remote, Library };
  std::string Load(int mode, Entry entry);
  bool ReadStandard(Staging& s, const std::string& stnd, int prt, int32_t eeAdd, int32_t lng);
  void Commit(const Staging& s, int mode, const std::string& namePrefix);
  std::string Prefix() const;

  VnaState& state_;
  Services services_;
  EcalLink& link_;
  CalKitFormController& kitForm_;
  EcalBoxLinks links_;
  bool ownLink_ = false;  // this dialog's load opened the link
};

}  // namespace vorn
