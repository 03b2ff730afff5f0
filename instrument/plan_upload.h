#pragma once
// The sweep-plan upload over the link: the segment table ("W", one acknowledgement),
// the records in batches (one acknowledgement per full record, read after its batch),
// the list-mode ("YA") and return-to-start ("Y9") bytes, and the one-point record of
// SetSinglePoint with its "YI".

#include "instrument/dialog_fields.h"
#include "instrument/plan_records.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;
class InstrumentTableReader;

class PlanUploader {
public:
  // The services and dialog fields are the program-wide sets, held by reference: a
  // field another subsystem registers later is written too. Both must outlive this
  // object; temporaries are refused.
  PlanUploader(VnaState& state, UsbLink& link, InstrumentTableReader& tables, const Services& services,
               const DialogFields& fields);
  PlanUploader(VnaState&, UsbLink&, InstrumentTableReader&, const Services&&, const DialogFields&) = delete;
  PlanUploader(VnaState&, UsbLink&, InstrumentTableReader&, const Services&, const DialogFields&&) = delete;
  PlanUploader(VnaState&, UsbLink&, InstrumentTableReader&, const Services&&, const DialogFields&&) = delete;

  void LoadFreqSweep();
  void DefineSweepSegment(int count, int entry, int points, int cwByte, int bandwidthIndex);
  // The uploads stop at their first command the link fails to send and answer false;
  // true when every command went out.
  bool SendSegmentTable();
  bool UploadSweepPlan(int base, int points, double start, double step, double ifOffset, float dBm);
  bool SetSinglePoint(double fRF, double fLO, float dBm);

private:
  VnaState& state_;
  UsbLink& link_;
  InstrumentTableReader& tables_;
  const Services& svc_;
  const DialogFields& fields_;
};

}  // namespace vorn
