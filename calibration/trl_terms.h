#pragma once
// The routines of the TRL / TRM computation that stand on their own: the one-port
// correction of a reading and the model of the TRL reflect.

#include "instrument/cplx.h"
#include "state/vna_state.h"

namespace vorn {

class StandardModels;

// TRL / TRM without the reflect standard measured.
inline constexpr const char* kReflectNotDone = "Reflect Cal Not Done";

// (M - ED) / (ES x (M - ED) + ERT): the reflection a one-port with directivity ED,
// source match ES and tracking ERT turns into the reading M.
Cplx OnePortCorrect(Cplx m, Cplx ed, Cplx es, Cplx ert);

// The kit's TRL reflect at point i (ShortStdModel, or OpenStdModel for the reflect type
// "Open" exactly): the port-1 kit's short or open behind its offset as the exact lossy
// line (OffsetStdGamma) at the point's swept frequency (no CW substitution), its tables
// clamped to their end rows.
// models must have the port-1 tables prepared and clamped.
Cplx TrlReflectModel(const VnaState& vna, const StandardModels& models, int i);

}  // namespace vorn
