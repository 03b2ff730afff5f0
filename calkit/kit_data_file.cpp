#include "calkit/kit_data_file.h"

#include <array>

#include "base/items.h"
#include "base/text_number.h"

namespace vorn {

namespace {

// Reads `N` columns of 201 rows; column 0 is the frequency in MHz.
template <size_t N>
KitReadResult ParseColumns(std::string_view bytes, std::array<std::array<float, kKitTableRows>, N>& cols) {
  ItemReader in(bytes);
  for (int i = 0; i < kKitTableRows; ++i) {
    for (size_t c = 0; c < N; ++c) {
      float v = 0.0f;
      if (!in.ReadSingle(v)) return {false, in.Error()};
      if (c == 0) {
        auto hz = CSng(static_cast<double>(v) * 1e6);
        if (!hz.ok()) return {false, ConvErrorText(hz.error)};
        v = hz.value;
      }
      cols[c][i] = v;
    }
  }
  return {true, {}};
}

}  // namespace

KitReadResult ParseKitDataFile(std::string_view bytes, StandardDataTable& out) {
  std::array<std::array<float, kKitTableRows>, 3> cols{};
  auto r = ParseColumns(bytes, cols);
  if (!r.ok) return r;
  out.Freq = cols[0];
  out.Re = cols[1];
  out.Im = cols[2];
  return r;
}

KitReadResult ParseKitThruDataFile(std::string_view bytes, ThruDataTable& out) {
  std::array<std::array<float, kKitTableRows>, 9> cols{};
  auto r = ParseColumns(bytes, cols);
  if (!r.ok) return r;
  out.Freq = cols[0];
  out.S11Re = cols[1];
  out.S11Im = cols[2];
  out.S21Re = cols[3];
  out.S21Im = cols[4];
  out.S12Re = cols[5];
  out.S12Im = cols[6];
  out.S22Re = cols[7];
  out.S22Im = cols[8];
  return r;
}

}  // namespace vorn
