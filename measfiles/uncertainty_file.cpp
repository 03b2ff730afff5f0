/*
 * Turns the keyword blocks of an uncertainty file into rows, moves those rows into a live table
 * and finds the row that applies to a measured value. The reader fills only its own result, so a
 * caller can look at the status before committing each kind. After a failure the result may still
 * hold the blocks read before it. The lookup takes rows in stored order, which makes the order of
 * blocks in the file significant.
 */
#include "measfiles/uncertainty_file.h"

#include <cmath>

#include "base/items.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr const char* kNoRowLeft = "Subscript out of range";

}  // namespace

UncertaintyReadResult ReadUncertaintyFile(std::string_view bytes) {
  UncertaintyReadResult out;
  ItemReader in(bytes);
  auto runtime = [&](std::string what) {
    out.status = UncertaintyReadStatus::RuntimeError;
    out.error = std::move(what);
    return out;
  };
  auto format = [&] {
    out.status = UncertaintyReadStatus::FormatError;
    return out;
  };
  std::string item;
  while (!in.AtEnd()) {
    if (!in.ReadText(item)) return runtime(in.Error());
    const bool refl = item == "[REFLECTION]";
    if (!refl && item != "[TRANSMISSION]") continue;
    UncertaintyRow row;
    double fLow = 0.0, fHigh = 0.0;
    if (!in.ReadText(item)) return runtime(in.Error());
    if (item != "[RANGEDB]") return format();
    if (!in.ReadSingle(row.DbLow) || !in.ReadSingle(row.DbHigh)) return runtime(in.Error());
    if (!in.ReadText(item)) return runtime(in.Error());
    if (item != "[FREQ]") return format();
    if (!in.ReadDouble(fLow) || !in.ReadDouble(fHigh)) return runtime(in.Error());
    row.FreqLow = fLow * 1000000.0;
    row.FreqHigh = fHigh * 1000000.0;
    if (!in.ReadText(item)) return runtime(in.Error());
    if (item != "[MAGDB]") return format();
    if (!in.ReadText(item)) return runtime(in.Error());
    // This item is either the keyword or the uncertainty itself. It has been consumed as text by
    // now, so the constant form converts it here instead of calling ReadSingle.
    row.IsPoly = item == "[POLY]";
    if (row.IsPoly) {
      if (!in.ReadSingle(row.MagCoeff0) || !in.ReadSingle(row.MagCoeff1) || !in.ReadSingle(row.MagCoeff2))
        return runtime(in.Error());
    } else {
      const Converted<float> c = CSng(Val(item));
      if (!c.ok()) return runtime(ConvErrorText(c.error));
      row.MagUncty = c.value;
    }
    if (!in.ReadText(item)) return runtime(in.Error());
    if (item != "[PHASE]") return format();
    if (row.IsPoly) {
      if (!in.ReadSingle(row.PhaseCoeff0) || !in.ReadSingle(row.PhaseCoeff1) || !in.ReadSingle(row.PhaseCoeff2))
        return runtime(in.Error());
    } else if (!in.ReadSingle(row.PhaseUncty)) {
      return runtime(in.Error());
    }
    UncertaintyTable& t = refl ? out.refl : out.trans;
    // Checked before the increment, so rows 1 to 20 can be filled and a 21st block of one kind
    // fails the read.
    if (t.RowCount >= kUncertaintyRows) return runtime(kNoRowLeft);
    t.Rows[static_cast<size_t>(++t.RowCount)] = row;
  }
  return out;
}

void CommitUncertaintyRows(const UncertaintyTable& read, UncertaintyTable& table) {
  if (read.RowCount == 0) return;
  for (int r = 1; r <= read.RowCount; ++r) table.Rows[static_cast<size_t>(r)] = read.Rows[static_cast<size_t>(r)];
  table.RowCount = read.RowCount;
}

void LookUpUncertainty(const UncertaintyTable& table, double f, double re, double im, float& mag,
                       float& phase) {
  mag = 200.0f;
  phase = 360.0f;
  const float m = static_cast<float>(MagTodB(re, im));
  for (int r = 1; r <= table.RowCount && r <= kUncertaintyRows; ++r) {
    const UncertaintyRow& row = table.Rows[static_cast<size_t>(r)];
    // Both band edges are inclusive: a value on an edge shared by two rows takes the earlier one.
    // A band written high end first holds nothing.
    if (!(row.FreqLow <= f && f <= row.FreqHigh)) continue;
    if (!(row.DbLow <= m && m <= row.DbHigh)) continue;
    if (!row.IsPoly) {
      mag = row.MagUncty;
      phase = row.PhaseUncty;
    } else {
      // The linear term uses the level without its sign. At -20 dB, coefficients 0.1, 0.01 and
      // 0.001 give 0.1 + 0.2 + 0.4 = 0.7.
      const double am = std::fabs(m);
      const double mm = static_cast<double>(m) * m;
      mag = static_cast<float>(row.MagCoeff0 + row.MagCoeff1 * am + row.MagCoeff2 * mm);
      phase = static_cast<float>(row.PhaseCoeff0 + row.PhaseCoeff1 * am + row.PhaseCoeff2 * mm);
    }
    return;
  }
}

}  // namespace vorn
