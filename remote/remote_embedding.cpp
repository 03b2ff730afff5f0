#include "remote/remote_embedding.h"

#include <array>

#include "base/text_file.h"
#include "instrument/cubic_spline.h"
#include "measfiles/touchstone_reader.h"
#include "sweep/enhancements.h"

namespace vorn::remote {
namespace {

std::array<PointArray*, 8> PortArrays(EnhancementState& e, int port) {
  if (port == 0)
    return {&e.DeembedP1S11Re, &e.DeembedP1S11Im, &e.DeembedP1S21Re, &e.DeembedP1S21Im,
            &e.DeembedP1S12Re, &e.DeembedP1S12Im, &e.DeembedP1S22Re, &e.DeembedP1S22Im};
  return {&e.DeembedP2S11Re, &e.DeembedP2S11Im, &e.DeembedP2S21Re, &e.DeembedP2S21Im,
          &e.DeembedP2S12Re, &e.DeembedP2S12Im, &e.DeembedP2S22Re, &e.DeembedP2S22Im};
}

int SelectedColumns(int valueCount) {
  switch (valueCount) {
    case 2: return 2;
    case 4:
    case 6: return 4;
    case 8: return 8;
    default: return 0;
  }
}

// The columns of the table interpolated onto the plan; false when a spline fails.
bool Interpolate(Session& s, const TouchstoneTable& t, int columns, std::array<std::vector<double>, 8>& out) {
  const SweepPlan& plan = s.state().plan;
  const int n = plan.NumPoints;
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = plan.StartFreq + i * plan.StepFreq;
  for (int c = 0; c < columns; ++c) {
    CSplineObject spline(s.prompter(), CSplineObject::XPrecision::Double);
    for (const TouchstoneRow& r : t.rows)
      if (spline.XYAdd(r.freqHz, r.v[static_cast<size_t>(c)]) != SplineStatus::Ok) return false;
    if (spline.DoCoeffs() != SplineStatus::Ok) return false;
    out[static_cast<size_t>(c)].assign(static_cast<size_t>(n), 0.0);
    // A plan in descending order (never made here) is taken point by point.
    bool ascending = true;
    for (int i = 1; i < n; ++i) ascending = ascending && x[static_cast<size_t>(i)] > x[static_cast<size_t>(i - 1)];
    if (ascending) {
      if (!spline.GetYAscending(x.data(), n, out[static_cast<size_t>(c)].data())) return false;
    } else {
      for (int i = 0; i < n; ++i) {
        const SplineValue v = spline.GetY(x[static_cast<size_t>(i)]);
        if (v.status != SplineStatus::Ok) return false;
        out[static_cast<size_t>(c)][static_cast<size_t>(i)] = v.value;
      }
    }
  }
  return true;
}

}  // namespace

std::string LoadEmbeddingNetwork(Session& s, int port, const std::string& path) {
  if (port != 0 && port != 1) return "Error";
  EnhancementState& e = s.state().enh;
  bool& loaded = port == 0 ? e.Port1NetworkLoaded : e.Port2NetworkLoaded;
  std::string bytes;
  std::array<std::vector<double>, 8> staged;
  int columns = 0;
  bool ok = ReadWholeFile(path, bytes).ok;
  if (ok) {
    const TouchstoneReadResult r = TouchstoneReader(bytes);
    columns = SelectedColumns(r.table.valueCount);
    ok = r.ok && r.table.rows.size() >= 2 && r.table.rows.size() <= kEmbedMaxRows && columns > 0 &&
         Interpolate(s, r.table, columns, staged);
  }
  if (!ok) {
    loaded = false;
    PrepareDeembedding(e);
    return "Error";
  }
  const std::array<PointArray*, 8> arrays = PortArrays(e, port);
  for (int c = 0; c < columns; ++c)
    std::copy(staged[static_cast<size_t>(c)].begin(), staged[static_cast<size_t>(c)].end(),
              arrays[static_cast<size_t>(c)]->begin());
  loaded = true;
  PrepareDeembedding(e);
  return "OK";
}

}  // namespace vorn::remote
