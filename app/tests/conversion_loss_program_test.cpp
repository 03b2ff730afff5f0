// "Mixer measurements 1" as the running program (offscreen, demo mode) opens it from
// Utilities > Mixer measurements: frame 2 carries the calibration steps' progress bar,
// empty before a step has run (picture in test_output/).

#include <QAbstractButton>
#include <QGroupBox>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "demo_program_rig.h"

namespace vorn::test {
namespace {

struct ConversionLossProgram : DemoProgramRig {};

TEST_F(ConversionLossProgram, Frame2ShowsTheCalibrationProgressBar) {
  bool chose = false, seen = false;
  RunDrivingModals("MixMeas", [&](QDialog& d) {
    if (d.windowTitle() == "Mixer measurements selection") {
      if (chose) return;
      for (auto* b : d.findChildren<QAbstractButton*>())
        if (b->text() == "1. Conversion loss and RF and IF port match") {
          chose = true;
          QTimer::singleShot(0, b, [b] { b->click(); });
        }
      return;
    }
    if (d.windowTitle().startsWith("Mixer measurements 1") && !seen) {
      seen = true;
      QProgressBar* bar = nullptr;
      for (auto* frame : d.findChildren<QGroupBox*>())
        if (frame->title() == "2.Through loss and optional reflection calibration")
          bar = frame->findChild<QProgressBar*>();
      ASSERT_NE(bar, nullptr) << "no progress bar in frame 2";
      EXPECT_TRUE(bar->isVisible());
      EXPECT_EQ(bar->minimum(), 0);
      EXPECT_EQ(bar->maximum(), 100);
      EXPECT_EQ(bar->value(), 0);
      std::filesystem::create_directories("test_output");
      EXPECT_TRUE(d.grab().save("test_output/program_conversion_loss.png"));
    }
    d.reject();
  });
  EXPECT_TRUE(chose);
  EXPECT_TRUE(seen) << "the conversion-loss dialog did not open";
}

}  // namespace
}  // namespace vorn::test
