#include "setup/enhancement/deembed_loader.h"

#include <array>
#include <cmath>
#include <vector>

#include "base/text_file.h"
#include "instrument/cubic_spline.h"
#include "measfiles/touchstone_reader.h"
#include "sweep/enhancements.h"

namespace vorn {
namespace {

// The port's arrays in file order: S11, S21, S12, S22, each real then imaginary.
std::array<PointArray*, 8> PortArrays(EnhancementState& e, int port) {
  if (port == 0)
    return {&e.DeembedP1S11Re, &e.DeembedP1S11Im, &e.DeembedP1S21Re, &e.DeembedP1S21Im,
            &e.DeembedP1S12Re, &e.DeembedP1S12Im, &e.DeembedP1S22Re, &e.DeembedP1S22Im};
  return {&e.DeembedP2S11Re, &e.DeembedP2S11Im, &e.DeembedP2S21Re, &e.DeembedP2S21Im,
          &e.DeembedP2S12Re, &e.DeembedP2S12Im, &e.DeembedP2S22Re, &e.DeembedP2S22Im};
}

}  // namespace

EmbedLoad LoadEmbedNetworkBytes(VnaState& state, int port, std::string_view bytes, std::string& error) {
  TouchstoneReadResult r = TouchstoneReader(bytes);
  if (!r.ok) {
    error = r.error;
    return EmbedLoad::Failed;
  }
  const TouchstoneTable& t = r.table;
  if (t.rows.empty()) {
    error = "No data rows.";
    return EmbedLoad::Failed;
  }
  if (t.mixedCounts) {
    error = "The rows do not all hold the same number of values.";
    return EmbedLoad::Failed;
  }
  int columns = 0;
  switch (t.Kind()) {
    case TouchstoneKind::S11: columns = 2; break;
    case TouchstoneKind::S11S21: columns = 4; break;
    case TouchstoneKind::TwoPort: columns = 8; break;
    default:
      error = "Unsupported number of values per row (" + std::to_string(t.valueCount) + ").";
      return EmbedLoad::Failed;
  }
  if (t.rows.size() > static_cast<size_t>(CSplineObject::kMaxPoints)) {
    error = "More than " + std::to_string(CSplineObject::kMaxPoints) + " data rows.";
    return EmbedLoad::Failed;
  }
  const int n = state.plan.NumPoints;
  if (n < 1 || n > kMaxPoints) {
    error = "No sweep plan.";
    return EmbedLoad::Failed;
  }
  std::vector<double> planF(static_cast<size_t>(n));
  for (int p = 1; p <= n; ++p) planF[static_cast<size_t>(p - 1)] = state.plan.FreqOfPoint(p);
  bool ascending = true;
  for (int p = 1; p < n; ++p) ascending = ascending && planF[static_cast<size_t>(p)] >= planF[static_cast<size_t>(p - 1)];

  // Staging: the new values of the columns the file gives.
  HeadlessPrompter quiet;
  std::vector<std::vector<double>> staged(static_cast<size_t>(columns), std::vector<double>(static_cast<size_t>(n)));
  for (int col = 0; col < columns; ++col) {
    if (t.rows.size() == 1) {
      // One row: the network is taken as flat.
      for (double& v : staged[static_cast<size_t>(col)]) v = t.rows[0].v[static_cast<size_t>(col)];
      continue;
    }
    CSplineObject spline(quiet, CSplineObject::XPrecision::Single);
    for (const TouchstoneRow& row : t.rows) {
      if (spline.XYAdd(row.freqHz, row.v[static_cast<size_t>(col)]) != SplineStatus::Ok) {
        error = "A frequency or value is out of range.";
        return EmbedLoad::Failed;
      }
    }
    if (spline.DoCoeffs() != SplineStatus::Ok) {
      error = "Cubic Spline data error: two rows share a frequency.";
      return EmbedLoad::Failed;
    }
    std::vector<double>& out = staged[static_cast<size_t>(col)];
    bool ok = ascending && spline.GetYAscending(planF.data(), n, out.data());
    if (!ascending) {
      ok = true;
      for (int p = 0; p < n && ok; ++p) {
        const SplineValue v = spline.GetY(planF[static_cast<size_t>(p)]);
        ok = v.status == SplineStatus::Ok;
        out[static_cast<size_t>(p)] = v.value;
      }
    }
    if (!ok) {
      error = "Cubic Spline data error: two rows share a frequency.";
      return EmbedLoad::Failed;
    }
    for (double v : out) {
      if (!std::isfinite(v)) {
        error = "The interpolated network is not finite.";
        return EmbedLoad::Failed;
      }
    }
  }

  // Commit.
  std::array<PointArray*, 8> dst = PortArrays(state.enh, port);
  for (int col = 0; col < columns; ++col) {
    PointArray& a = *dst[static_cast<size_t>(col)];
    const std::vector<double>& v = staged[static_cast<size_t>(col)];
    for (int p = 0; p < n; ++p) a[static_cast<size_t>(p)] = v[static_cast<size_t>(p)];
  }
  return EmbedLoad::Loaded;
}

EmbedLoad LoadEmbedNetwork(VnaState& state, Prompter& prompter, int port) {
  FileDialogSpec spec;
  spec.filter = kEmbedFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DataFolder;
  spec.overwritePrompt = false;
  const std::optional<std::string> file = prompter.OpenFile(spec);
  if (!file) return EmbedLoad::Cancelled;
  std::string bytes, error;
  const FileResult fr = ReadWholeFile(*file, bytes);
  EmbedLoad result = EmbedLoad::Failed;
  if (!fr.ok) {
    error = fr.error;
  } else {
    result = LoadEmbedNetworkBytes(state, port, bytes, error);
  }
  if (result == EmbedLoad::Failed) {
    prompter.Message(std::string(kInvalidNetworkText) + error, kInvalidNetworkTitle, MsgButtons::OK,
                     MsgIcon::Exclamation);
  }
  return result;
}

}  // namespace vorn
