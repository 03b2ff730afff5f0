#pragma once
// Kit fixtures shared by the kit tests: full tables with distinct values in every cell,
// and the generated files of data/make_kit_files.py.

#include <cmath>
#include <string>

#include "calkit/kit_file.h"

namespace vorn::kit_test {

inline std::string DataFile(const char* name) { return std::string(VORN_TEST_DATA_DIR) + "/" + name; }

// The generator's row frequency (Hz) of row i (0..200).
inline double GenFreqHz(int i) { return (0.3 + 42.5 * i) * 1e6; }

inline StandardDataTable MakeTable(double seed) {
  StandardDataTable t;
  for (int i = 0; i < kKitTableRows; ++i) {
    t.Freq[i] = static_cast<float>(300000.0 + i * 42.5e6);
    t.Re[i] = static_cast<float>(std::cos(seed - i * 0.01) * 0.9);
    t.Im[i] = static_cast<float>(std::sin(seed - i * 0.01) * 0.9);
  }
  return t;
}

inline ThruDataTable MakeThru() {
  ThruDataTable t;
  for (int i = 0; i < kKitTableRows; ++i) {
    t.Freq[i] = static_cast<float>(300000.0 + i * 42.5e6);
    t.S11Re[i] = 1e-3f * i;
    t.S11Im[i] = -2e-3f * i;
    t.S21Re[i] = static_cast<float>(std::cos(-i * 0.07));
    t.S21Im[i] = static_cast<float>(std::sin(-i * 0.07));
    t.S12Re[i] = t.S21Re[i] * 0.999f;
    t.S12Im[i] = t.S21Im[i] * 0.999f;
    t.S22Re[i] = 3e-3f * i;
    t.S22Im[i] = 1.25e-5f * i;
  }
  return t;
}

// A kit with every table and a TRL block.
inline KitFileContents FullKit() {
  KitFileContents c;
  CalKitDef& k = c.kit;
  k.Name = "Full kit 3.5mm";
  k.Male = false;
  k.ShortOffset = 0.0051234f;
  k.ShortDelay = static_cast<double>(k.ShortOffset) / kSpeedOfLight;
  k.OpenOffset = 0.0049871f;
  k.OpenDelay = static_cast<double>(k.OpenOffset) / kSpeedOfLight;
  k.C0 = 49.43e-15;
  k.C1 = -310.1e-27;
  k.C2 = 23.17e-36;
  k.C3 = -0.16e-45;
  k.ShortL = 2.077e-12;
  k.ShortLoss = 1.13;
  k.OpenLoss = 0.95;
  k.LoadDataAvail = true;
  k.LoadData = MakeTable(0.3);
  c.ThruFlag = true;
  c.Thru = MakeThru();
  c.HasShortOpenFlag = true;
  k.ShortOpenByData = true;
  k.ShortData = MakeTable(1.7);
  k.OpenData = MakeTable(-2.2);
  c.HasTrl = true;
  c.Trl = {0.69e9, 4.31e9, 0.0, 0.0, true};
  return c;
}

}  // namespace vorn::kit_test
