#pragma once
// A small plan with known corrected, raw and memory data, shared by the export, loader
// and dialog tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "base/text_file.h"

#include "state/vna_state.h"

namespace vorn::test {

inline std::pair<std::string, std::string> FixedDateTime() { return {"19/12/2026", "05:06:07"}; }

// Three points at 0.3, 500.3 and 1000.3 MHz. Corrected data per point k (1..3):
// S11 = 0.5 / k, S21 = -j0.1, S12 = 1, S22 = -0.25 + j0.25. Raw data are the corrected
// data times 2.
inline std::unique_ptr<VnaState> ThreePointState() {
  auto st = std::make_unique<VnaState>();
  st->plan.StartFreq = 300e3;
  st->plan.StepFreq = 500e6;
  st->plan.NumPoints = 3;
  PointData& d = st->data;
  for (int k = 1; k <= 3; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    d.CorrS11Re[i] = 0.5 / k;
    d.CorrS11Im[i] = 0.0;
    d.CorrS21Re[i] = 0.0;
    d.CorrS21Im[i] = -0.1;
    d.CorrS12Re[i] = 1.0;
    d.CorrS12Im[i] = 0.0;
    d.CorrS22Re[i] = -0.25;
    d.CorrS22Im[i] = 0.25;
    d.RawS11Re[i] = 2 * d.CorrS11Re[i];
    d.RawS11Im[i] = 0.0;
    d.RawS21Re[i] = 0.0;
    d.RawS21Im[i] = -0.2;
    d.RawS12Re[i] = 2.0;
    d.RawS12Im[i] = 0.0;
    d.RawS22Re[i] = -0.5;
    d.RawS22Im[i] = 0.5;
  }
  st->enh.RefPlaneLength = 0.01f;  // 10 mm at a dielectric constant of 4: 5 mm
  st->enh.EffDielectric = 4.0f;
  return st;
}

// Pads an item to its print zone (every item here is shorter than 14 characters).
inline std::string Z(const std::string& item) { return item + std::string(14 - item.size(), ' '); }

// A folder of its own per test, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("vorn_measfiles_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    EXPECT_TRUE(WriteFileReplacing(p, bytes).ok);
    return p;
  }
  const std::filesystem::path& Dir() const { return dir_; }

private:
  std::filesystem::path dir_;
};

inline std::string ReadFile(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes).ok) << path;
  return bytes;
}

}  // namespace vorn::test
