// The kit methods and the calibration-file methods meet the library's hidden calibration
// dialog: the kit names, the switch to the two-kit type and the enhanced-isolation box
// follow the kit in use; SelectCal reads through the library's staged reader; and
// SelectCal "?" shows the hidden dialog itself on Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <complex>
#include <cstdlib>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "calibration/gui/calibration_window.h"
#include "platform/tests/qt_test_app.h"
#include "remote/gui/remote_dialog_windows.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_kit_store.h"
#include "remote/remote_kits.h"
#include "remote/remote_methods.h"
#include "remote/tests/remote_calibration_rig.h"
#include "sim/ecal_sim.h"

namespace vorn::remote::test {
namespace {

std::string SetKitName(Session& s, const char* name, int port) {
  return Call(s, "SetKit", {T(name), T("Male"), D(10), D(4), D(5e-15), D(1e-27), D(2e-36), D(3e-45), D(12.5),
                            D(1.5), D(2.5), VornVariant::Int16(static_cast<int16_t>(port)), T("False"), T(""),
                            T("False"), T("")});
}

// Each kit action as it shows in the hidden calibration dialog.
TEST(RemoteCalibrationLinks, TheKitMethodsReachTheHiddenCalibrationDialog) {
  RemoteCalRig r;
  Session& s = r.s();
  CalibrationController& d = s.calibration().Dialog();

  // The kit names go into the "Cal Kit Loaded" boxes.
  ASSERT_EQ(SetKitName(s, "Port one kit", 1), "OK");
  ASSERT_EQ(SetKitName(s, "Port two kit", 2), "OK");
  EXPECT_EQ(d.Text4.Caption, "Port one kit");
  EXPECT_EQ(d.Text5.Caption, "Port two kit");

  // A port-1 kit without thru data cannot serve the one-kit type: the dialog moves to the
  // two-kit type. With thru data it stays.
  const std::string file = (r.docs.Path() / "kit.kit").string();
  struct Row {
    bool thruData;
    bool expectOneKit;
  };
  for (const Row row : {Row{true, true}, Row{false, false}}) {
    SCOPED_TRACE(row.thruData ? "with thru data" : "without thru data");
    r.st().kit.ThruDataAvail = row.thruData;
    for (int i = 0; i < kKitTableRows; ++i) {  // a 30 mm thru
      const double f = 1e6 + 40e6 * i;
      const std::complex<double> s21 = std::polar(1.0, -2.0 * sim::kPi * f * 0.03 / kSpeedOfLight);
      ThruDataTable& th = r.st().kit.ThruData;
      th.Freq[i] = static_cast<float>(f);
      th.S21Re[i] = th.S12Re[i] = static_cast<float>(s21.real());
      th.S21Im[i] = th.S12Im[i] = static_cast<float>(s21.imag());
    }
    ASSERT_EQ(StoreKit(s, file, 1), "OK");
    d.Select(d.Option7);
    ASSERT_TRUE(d.Option7.Value);
    EXPECT_EQ(Call(s, "SelectKit", {T(file.c_str()), D(1)}), "OK");
    EXPECT_EQ(d.Option7.Value, row.expectOneKit);
    EXPECT_EQ(d.Option5.Value, !row.expectOneKit);
  }

  // The module as the kit ticks and locks "Enhanced isolation"; a kit file unlocks it.
  sim::EcalSim module;
  r.driver.Attach(module);
  d.Select(d.Option5);
  d.SetCheck(d.Check3, false);
  EXPECT_EQ(Call(s, "SelectKit", {T("MODE=1"), D(0)}).rfind("OK", 0), 0u);
  EXPECT_TRUE(d.Check3.Value);
  EXPECT_FALSE(d.Check3.Enabled);
  EXPECT_EQ(Call(s, "SelectKit", {T(file.c_str()), D(1)}), "OK");
  EXPECT_TRUE(d.Check3.Enabled);
  r.driver.Detach(module);
}

// SelectCal reads the file as LoadCal does: the library's reader, staged.
TEST(RemoteCalibrationLinks, SelectCalReadsThroughTheLibraryReader) {
  RemoteCalRig r;
  Session& s = r.s();
  const std::string good = (r.docs.Path() / "good.cal").string();
  ASSERT_EQ(Call(s, "SaveCal", {T(good.c_str())}), "OK");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(good, bytes).ok);
  struct Row {
    const char* what;
    std::string bytes;
    std::string shown;  // the start of the "Load Cal" box, empty: no box
    std::string answer;
  };
  const Row rows[] = {
      {"a status file", "\"status07\"\r\n" + bytes.substr(bytes.find("\r\n") + 2), "Load Cal: Error (type)status07",
       "Error"},
      {"a file cut in its terms", bytes.substr(0, bytes.find("\"[errorterms]\"") + 400), "Load Cal: Error", "Error"},
      {"the library's own file", bytes, "", "OK"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(Call(s, "SetFreqPlan", {D(20), D(5), D(101), D(0), D(1000)}), "OK");
    const VnaState before = s.state();
    const std::string path = (r.docs.Path() / "in.cal").string();
    ASSERT_TRUE(WriteFileReplacing(path, row.bytes).ok);
    s.prompter().log.clear();
    EXPECT_EQ(Call(s, "SelectCal", {T(path.c_str())}), row.answer);
    if (row.shown.empty()) {
      EXPECT_TRUE(s.prompter().log.empty());
      EXPECT_EQ(s.state().plan.NumPoints, 51);
      EXPECT_EQ(s.state().plan.StartFreq, 10e6);
    } else {
      ASSERT_FALSE(s.prompter().log.empty());
      EXPECT_EQ(s.prompter().log.back().rfind(row.shown, 0), 0u) << s.prompter().log.back();
      EXPECT_EQ(s.state().plan.NumPoints, before.plan.NumPoints);
      EXPECT_EQ(s.state().plan.StartFreq, before.plan.StartFreq);
      EXPECT_EQ(s.state().err.ErrDfRe, before.err.ErrDfRe);
    }
  }
}

QPushButton* Button(QWidget& w, const char* text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

bool HasQtApplication() { return QApplication::instance() != nullptr; }

// SelectCal "?" shows the library's own calibration dialog modally, with its kit names,
// until "Close Window" is clicked; the view lends the dialog nothing afterwards.
TEST(RemoteCalibrationLinks, SelectCalShowsTheHiddenCalibrationDialog) {
  TestApp();
  RemoteCalRig r;
  Session& s = r.s();
  ASSERT_EQ(SetKitName(s, "Shown kit", 1), "OK");
  InstallDialogWindows();
  SetUserInterfaceProbe(&HasQtApplication);
  std::string title, kitBox;
  bool closed = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<CalibrationWindow*>(QApplication::activeModalWidget());
    if (!w) return;
    title = w->windowTitle().toStdString();
    kitBox = s.calibration().Dialog().Text4.Caption;
    const QImage image = w->grab().toImage();
    if (const char* keep = std::getenv("VORN_KEEP_PICTURES")) image.save(QString(keep) + "/remote_calibration.png");
    if (QPushButton* close = Button(*w, "Close Window")) {
      close->click();
      closed = true;
    }
  });
  EXPECT_EQ(Call(s, "SelectCal", {T("?")}), "OK");
  EXPECT_EQ(title, "Calibration");
  EXPECT_EQ(kitBox, "Shown kit");
  EXPECT_TRUE(closed);
  EXPECT_EQ(s.calibration().view.steps, nullptr);
  EXPECT_FALSE(s.calibration().view.hide);

  // Without a Qt application in the client there is no dialog to show.
  SetUserInterfaceProbe([] { return false; });
  EXPECT_EQ(Call(s, "SelectCal", {T("?")}), kNoUserInterface);
  SetUserInterfaceProbe(nullptr);
  SetDialogHooks({});
}

}  // namespace
}  // namespace vorn::remote::test
