/*
 * Turns the bytes of a Touchstone file into one port's de-embedding arrays, sampled at the points
 * of the sweep plan. The bytes are parsed into a table, StageEmbedNetwork checks it and
 * interpolates every column into a local EmbedStaged, and CommitEmbedNetwork copies that into the
 * state. Committing last is what keeps a refused file from leaving a half-written network.
 * LoadEmbedNetwork adds the file dialog and the failure message around the same steps. The stored
 * values belong to the plan in force at the load; nothing here resamples them when the plan
 * changes.
 */
#include "setup/enhancement/deembed_loader.h"

#include <cmath>
#include <utility>

#include "base/text_file.h"
#include "sweep/enhancements.h"

namespace vorn {

// The position in this list is the column number of a data row, so S21 stands before S12: column 4
// of a two-port row, the real part of S12, lands in DeembedP1S12Re or DeembedP2S12Re.
std::array<PointArray*, 8> DeembedPortArrays(EnhancementState& e, int port) {
  if (port == 0)
    return {&e.DeembedP1S11Re, &e.DeembedP1S11Im, &e.DeembedP1S21Re, &e.DeembedP1S21Im,
            &e.DeembedP1S12Re, &e.DeembedP1S12Im, &e.DeembedP1S22Re, &e.DeembedP1S22Im};
  return {&e.DeembedP2S11Re, &e.DeembedP2S11Im, &e.DeembedP2S21Re, &e.DeembedP2S21Im,
          &e.DeembedP2S12Re, &e.DeembedP2S12Im, &e.DeembedP2S22Re, &e.DeembedP2S22Im};
}

bool StageEmbedNetwork(const TouchstoneTable& t, const SweepPlan& plan, const EmbedTableRules& rules,
                       EmbedStaged& out, std::string& error) {
  if (t.rows.empty()) {
    error = "No data rows.";
    return false;
  }
  if (!rules.flatSingleRow && t.rows.size() < 2) {
    error = "A network needs two data rows.";
    return false;
  }
  if (rules.sameCountEveryRow && t.mixedCounts) {
    error = "The rows do not all hold the same number of values.";
    return false;
  }
  int columns = 0;
  switch (t.Kind()) {
    case TouchstoneKind::S11: columns = 2; break;
    case TouchstoneKind::S11S21: columns = 4; break;
    case TouchstoneKind::TwoPort: columns = 8; break;
    default:
      error = "Unsupported number of values per row (" + std::to_string(t.valueCount) + ").";
      return false;
  }
  if (t.rows.size() > rules.maxRows) {
    error = "More than " + std::to_string(rules.maxRows) + " data rows.";
    return false;
  }
  const int n = plan.NumPoints;
  // Checked before n sizes any vector, since a negative count cast to size_t would become a huge
  // one.
  if (n < 1 || n > kMaxPoints) {
    error = "No sweep plan.";
    return false;
  }
  std::vector<double> planF(static_cast<size_t>(n));
  for (int p = 1; p <= n; ++p) planF[static_cast<size_t>(p - 1)] = plan.FreqOfPoint(p);
  bool ascending = true;
  // Equal neighbours still count as ascending, so a plan whose points all share one frequency
  // keeps to GetYAscending.
  for (int p = 1; p < n; ++p) ascending = ascending && planF[static_cast<size_t>(p)] >= planF[static_cast<size_t>(p - 1)];

  HeadlessPrompter quiet;
  // Without a prompter in the rules the spline's own message goes to the headless one, and the
  // caller learns of the failure through `error` alone.
  Prompter& splinePrompter = rules.splinePrompter ? *rules.splinePrompter : quiet;
  EmbedStaged staged;
  staged.columns = columns;
  for (int col = 0; col < columns; ++col) {
    std::vector<double>& values = staged.values[static_cast<size_t>(col)];
    values.assign(static_cast<size_t>(n), 0.0);
    if (t.rows.size() == 1) {
      // One row: the network is taken as flat.
      for (double& v : values) v = t.rows[0].v[static_cast<size_t>(col)];
      continue;
    }
    CSplineObject spline(splinePrompter, rules.xPrecision);
    for (const TouchstoneRow& row : t.rows) {
      if (spline.XYAdd(row.freqHz, row.v[static_cast<size_t>(col)]) != SplineStatus::Ok) {
        error = "A frequency or value is out of range.";
        return false;
      }
    }
    if (spline.DoCoeffs() != SplineStatus::Ok) {
      error = "Cubic Spline data error: two rows share a frequency.";
      return false;
    }
    bool ok = ascending && spline.GetYAscending(planF.data(), n, values.data());
    if (!ascending) {
      // A plan in descending order is taken point by point.
      ok = true;
      for (int p = 0; p < n && ok; ++p) {
        const SplineValue v = spline.GetY(planF[static_cast<size_t>(p)]);
        ok = v.status == SplineStatus::Ok;
        values[static_cast<size_t>(p)] = v.value;
      }
    }
    if (!ok) {
      error = "Cubic Spline data error: two rows share a frequency.";
      return false;
    }
    for (double v : values) {
      if (!std::isfinite(v)) {
        error = "The interpolated network is not finite.";
        return false;
      }
    }
  }
  // `out` is first touched here, so a failure in the last column still leaves the caller's network
  // as it was.
  out = std::move(staged);
  return true;
}

void CommitEmbedNetwork(EnhancementState& e, int port, const EmbedStaged& staged) {
  const std::array<PointArray*, 8> dst = DeembedPortArrays(e, port);
  for (int col = 0; col < staged.columns && col < 8; ++col) {
    const std::vector<double>& v = staged.values[static_cast<size_t>(col)];
    PointArray& a = *dst[static_cast<size_t>(col)];
    // Stops at the shorter of the two; array entries past the plan's last point keep their old
    // values.
    for (size_t p = 0; p < v.size() && p < a.size(); ++p) a[p] = v[p];
  }
}

EmbedLoad LoadEmbedNetworkBytes(VnaState& state, int port, std::string_view bytes, std::string& error) {
  TouchstoneReadResult r = TouchstoneReader(bytes);
  if (!r.ok) {
    error = r.error;
    return EmbedLoad::Failed;
  }
  EmbedStaged staged;
  if (!StageEmbedNetwork(r.table, state.plan, EmbedTableRules{}, staged, error)) return EmbedLoad::Failed;
  CommitEmbedNetwork(state.enh, port, staged);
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
  // An unreadable file and a refused table both end here, so the user gets one message for either;
  // a cancel has already returned.
  if (result == EmbedLoad::Failed) {
    prompter.Message(TouchstoneRefusal(error), kInvalidNetworkTitle, MsgButtons::OK,
                     MsgIcon::Exclamation);
  }
  return result;
}

}  // namespace vorn
