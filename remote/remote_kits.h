#pragma once
// The library's kit methods: SelectKit, SetKit, SelectCal and the kit dialog's remote
// load and store of kit files, on the session's hidden kit dialog and module dialog.
//
// Every read of a kit (a kit file, SetKit's data files, the module's stored data) is
// staged and taken into the kit in use only when it is whole: a failed read changes
// no kit value.

#include <functional>
#include <string>

#include "calkit/ecal_box_controller.h"
#include "calkit/ecal_link.h"
#include "calkit/kit_form_controller.h"
#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

// What the kit dialogs do to the hidden calibration dialog (loading it on first use). An
// empty entry is skipped.
struct CalibrationKitLinks {
  std::function<void(const std::string&)> Text4, Text5;  // its port-1 and port-2 kit names
  std::function<bool()> NonInsertable;        // the chosen type needs the kit's calibrated thru
  std::function<void()> SelectInsertable;     // select "Insertable DUT(2 cal kits)"
  std::function<void(bool)> EnhancedIsoEnabled;  // "Enhanced isolation" (Check3) enabled
  std::function<void()> LockEnhancedIso;      // Check3 ticked and disabled
};

// The session's kit dialog "Calibration Kit Parameters" and module dialog, hidden.
class RemoteKitDialogs {
public:
  explicit RemoteKitDialogs(Session& s);
  RemoteKitDialogs(const RemoteKitDialogs&) = delete;
  RemoteKitDialogs& operator=(const RemoteKitDialogs&) = delete;

  CalibrationKitLinks calibration;
  EcalLink ecalLink;
  CalKitFormController kitForm;
  EcalBoxController ecalBox;
};

// SelectKit: "?" shows the kit dialog ("Error" without an analyser); any other name is
// RemLoadKit's.
std::string SelectKit(Session& s, const std::string& filename, int16_t port);

// The kit dialog's remote load: port 0 selects the module ("MODE=2" / "MODE=3" the
// orientation, anything else orientation 1) and answers "OK, " + orientation; port 1
// reads the file into port 1, any other port into port 2 ("OK" or "Error"). Every call
// ends the module's use as the kit first.
std::string RemLoadKit(Session& s, const std::string& file, int16_t port);


// SetKit's numbers: offsets in mm, the open's capacitance coefficients, the short's
// inductance in pH and the two offset losses.
struct SetKitNumbers {
  VornVariant Koff, Koff2, CF0, CF1, CF2, CF3, ShortL, OffLoss1, OffLoss2;
};

// SetKit: defines port 1 (port 1) or port 2 (any other port) from numbers, with a load
// data file when mData is true and, for port 1, a thru data file when tData is true.
// "OK" or "Error".
std::string SetKit(Session& s, const std::string& name, const std::string& ksex, const SetKitNumbers& n,
                   int16_t port, const std::string& mData, const std::string& filename,
                   const std::string& tData, const std::string& fileName2);

// SelectCal: "?" shows the calibration dialog ("Error" without an analyser); any other
// name loads that calibration file through RemoteLoadCal (staged: a failed load changes
// nothing). The plan in force is sent to the analyser after either.
std::string SelectCal(Session& s, const std::string& filename);

}  // namespace vorn::remote
