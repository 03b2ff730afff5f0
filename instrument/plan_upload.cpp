/*
 * Sends the sweep plan to the analyser and keeps the plan state in step with it. LoadFreqSweep
 * drives the full path: it checks the instrument, defines one segment, sends the segment table,
 * then streams the records through a PlanEncoder batch by batch. SetSinglePoint reuses the same
 * record upload at its own plan address and then jumps to that point. A failed send stops the
 * upload at once.
 */
#include "instrument/plan_upload.h"

#include <cmath>

#include "base/format_mask.h"
#include "instrument/factory_terms.h"
#include "instrument/instrument_tables.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"

namespace vorn {

PlanUploader::PlanUploader(VnaState& state, UsbLink& link, InstrumentTableReader& tables,
                           const Services& services, const DialogFields& fields)
    : state_(state), link_(link), tables_(tables), svc_(services), fields_(fields) {}

void PlanUploader::DefineSweepSegment(int count, int entry, int points, int cwByte, int bandwidthIndex) {
  PlanUploadState& p = state_.planUpload;
  p.SweepSegmentCount = count;
  // Entries run from 1 to 128; one outside that range is dropped, though the count above is stored
  // all the same.
  if (entry >= 1 && entry <= 128) p.SweepSegmentTable[static_cast<std::size_t>(entry)] = {points, cwByte, bandwidthIndex};
}

bool PlanUploader::SendSegmentTable() {
  PlanUploadState& p = state_.planUpload;
  if (p.SweepSegmentCount < 1) return true;
  // The clamp is written back to the state, so later readers of the count also see 16.
  if (p.SweepSegmentCount > 16) p.SweepSegmentCount = 16;
  if (link_.SendUSB(SegmentTableCommand(p)) != kUsbOk) return false;
  link_.WaitAck();
  return true;
}

bool PlanUploader::UploadSweepPlan(int base, int points, double start, double step, double ifOffset,
                                   float dBm) {
  tables_.EnsureLevelTables();
  if (fields_.CalibrationProgress) fields_.CalibrationProgress->SetValue(0);
  PlanEncoder enc(state_.planUpload, state_.tables, base, points, start, step, ifOffset, dBm);
  for (int i = 0; i < points; ++i) {
    if (enc.AddPoint(i)) {
      if (link_.SendUSBBlock(enc.Batch()) != kUsbOk) return false;
      // These replies are read before ClearBatch because the loop bound is the encoder's count for
      // the batch just sent.
      for (int a = 0; a < enc.FullRecordsInBatch(); ++a) link_.WaitAck();
      enc.ClearBatch();
    }
    // The bar shows the floor of i / points x 100: with 201 points the last step gives 200 / 201,
    // so it ends at 99.
    if (fields_.CalibrationProgress)
      fields_.CalibrationProgress->SetValue(static_cast<int>(std::floor(static_cast<double>(i) / points * 100.0)));
  }
  if (link_.SendUSB(ListModeCommand(state_.planUpload)) != kUsbOk) return false;
  if (link_.SendUSB(ReturnToStartCommand(state_.planUpload)) != kUsbOk) return false;
  link_.WaitAck();
  return true;
}

bool PlanUploader::SetSinglePoint(double fRF, double fLO, float dBm) {
  // The one-point upload shares planUpload with the main plan, so this value is put back
  // afterwards, even when the upload fails.
  const int kept = state_.planUpload.LowFreqPoint[1];
  // The encoder takes the LO as an offset from the RF: 3 001 337 500 Hz against 3 GHz becomes 1
  // 337 500 Hz.
  const bool sent = UploadSweepPlan(kSinglePointAddress, 1, fRF, 1000.0, fLO - fRF, dBm);
  state_.planUpload.LowFreqPoint[1] = kept;
  if (!sent || link_.SendUSB(GoToPointCommand(kSinglePointAddress)) != kUsbOk) return false;
  link_.WaitMs(2);
  return true;
}

void PlanUploader::LoadFreqSweep() {
  // The remote library's hidden calibration dialog shows the level of the plan in force
  // in its level box, which its plan Apply reads back.
  if (state_.IsLibrary() && fields_.CalibrationLevelText)
    fields_.CalibrationLevelText(FormatMask(static_cast<float>(state_.plan.Port1Level), "#0.0"));
  link_.CheckInstrument();
  if (state_.run.NoResponse) {
    if (svc_.prompter) svc_.prompter->Message(kNoResponseText, "Load Freq Sweep.", MsgButtons::OK, MsgIcon::Critical);
    return;
  }
  const SweepPlan& plan = state_.plan;
  // The analyser always receives 0 as the CW byte.
  DefineSweepSegment(1, 1, plan.NumPoints, 0, plan.BandwidthIndex);
  // A failed send ends the upload; the plan's own state follows as before.
  if (SendSegmentTable())
    UploadSweepPlan(kMainPlanAddress, plan.NumPoints, plan.StartFreq, plan.StepFreq, kPlanIfOffset,
                    static_cast<float>(plan.Port1Level));
  state_.run.SweepSet = true;
  if (!state_.IsLibrary() && svc_.status) {
    if (auto text = PlanStatusText(state_)) svc_.status->SetPanel(3, *text);
  }
  // InterpolateFactoryTerms takes a prompter by reference, so this one fills in when no prompter
  // service is registered.
  HeadlessPrompter headless;
  InterpolateFactoryTerms(state_, svc_.prompter ? *svc_.prompter : headless, plan.StartFreq, plan.StepFreq,
                          plan.NumPoints);
}

}  // namespace vorn
