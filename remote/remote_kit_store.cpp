/*
 * Gathers one port's kit and the state shared by both ports into a LibraryKitFile, writes it, and
 * brings the hidden kit dialog's check boxes in line.
 */
#include "remote/remote_kit_store.h"

#include "base/text_file.h"
#include "calkit/kit_file.h"
#include "remote/remote_kits.h"
#include "state/cal_in_force.h"

namespace vorn::remote {

std::string StoreKit(Session& s, const std::string& path, int16_t port) {
  VnaState& st = s.state();
  RemoteKitDialogs& d = s.kitDialogs();
  const CalKitDef& k = st.kit.Port[port == 1 ? 0 : 1];
  LibraryKitFile f;
  f.kit = k;
  f.ThruDataAvail = st.kit.ThruDataAvail;
  // Points into the session's state, so f must not outlive it.
  f.Thru = &st.kit.ThruData;
  f.UseEcal = st.ecal.UseEcal;
  f.EcalMode = st.ecal.EcalMode;
  f.Port1Name = st.kit.P1().Name;
  f.TrlInForce = CalInForceOf(st.cal) == CalInForce::TRL;
  f.Trl.Line1FMin = st.kitLines.KitLine1FMin;
  f.Trl.Line1FMax = st.kitLines.KitLine1FMax;
  f.Trl.Line2FMin = st.kitLines.KitLine2FMin;
  f.Trl.Line2FMax = st.kitLines.KitLine2FMax;
  f.TRLReflectType = st.kit.TRLReflectType;
  const FileResult r = WriteFileReplacing(path, WriteLibraryKitFile(f));
  // Leaving here keeps the dialog's boxes unchanged after a failed write.
  if (!r.ok) return "Error. " + r.error;
  (port == 1 ? d.kitForm.Check1 : d.kitForm.Check2).Value = k.LoadDataAvail;
  // The thru box is refreshed for port 1 only.
  if (port == 1) d.kitForm.Check3.Value = st.kit.ThruDataAvail;
  return "OK";
}

}  // namespace vorn::remote
