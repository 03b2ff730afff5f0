/*
 * Parses measured standards from text into column tables. Both public functions only list their
 * table's columns in file order; ParseColumns does the reading and stops at the first bad number
 * with its error text.
 */
#include "calkit/kit_data_file.h"

#include <array>

#include "base/items.h"
#include "base/text_number.h"

namespace vorn {

namespace {

using Column = std::array<float, kKitTableRows>;

// Reads 201 rows of the table's columns in order; the first is the frequency in MHz.
template <class Table, size_t N>
KitReadResult ParseColumns(std::string_view bytes, Table& out, const std::array<Column Table::*, N>& cols) {
  // The rows go into a copy, so a failure in row 150 leaves none of the first 149 in `out`.
  Table staged = out;
  ItemReader in(bytes);
  for (int i = 0; i < kKitTableRows; ++i) {
    for (size_t c = 0; c < N; ++c) {
      float v = 0.0f;
      if (!in.ReadSingle(v)) return {false, in.Error()};
      if (c == 0) {
        // Column 0 alone is scaled: 300 in the file becomes 3e8 Hz. A product that CSng refuses
        // ends the parse.
        auto hz = CSng(static_cast<double>(v) * 1e6);
        if (!hz.ok()) return {false, ConvErrorText(hz.error)};
        v = hz.value;
      }
      (staged.*cols[c])[i] = v;
    }
  }
  out = staged;
  return {true, {}};
}

}  // namespace

KitReadResult ParseKitDataFile(std::string_view bytes, StandardDataTable& out) {
  using T = StandardDataTable;
  return ParseColumns(bytes, out, std::array<Column T::*, 3>{&T::Freq, &T::Re, &T::Im});
}

KitReadResult ParseKitThruDataFile(std::string_view bytes, ThruDataTable& out) {
  using T = ThruDataTable;
  return ParseColumns(bytes, out,
                      std::array<Column T::*, 9>{&T::Freq, &T::S11Re, &T::S11Im, &T::S21Re, &T::S21Im, &T::S12Re,
                                                 &T::S12Im, &T::S22Re, &T::S22Im});
}

}  // namespace vorn
