// The Qt views of the two marker dialogs mirror their controllers and forward clicks.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "marker_fixture.h"
#include "markers/gui/marker_views.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

// Finds child widgets by their exact text, in the order findChildren returns them. The tests use
// that order as the row number, so refs[3] stands for the fourth marker's box.
template <class W>
std::vector<W*> Widgets(QWidget& w, const QString& text) {
  std::vector<W*> out;
  for (auto* b : w.findChildren<W*>())
    if (b->text() == text) out.push_back(b);
  return out;
}

TEST(MarkerViews, MarkersSetUpClicksRunTheHandlersAndApplyPlacesTheMarker) {
  // Qt cannot build a widget before the application object exists, so this call has to come first.
  TestApp();
  MarkerRig rig;
  MarkerDialogs dialogs(rig.tools, nullptr);
  dialogs.OpenMarkersSet();
  MarkersSetView& v = *dialogs.MarkersSet();
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(v.windowTitle(), "Markers Set Up");
  auto refs = Widgets<QCheckBox>(v, "Ref");
  ASSERT_EQ(refs.size(), 8u);
  refs[3]->click();
  refs[6]->click();
  EXPECT_FALSE(refs[3]->isChecked());  // the view follows the controller's unticking
  EXPECT_TRUE(rig.tools.markersSet.RefCheck[6].Value);
  Widgets<QRadioButton>(v, "On")[0]->click();
  Widgets<QRadioButton>(v, "Marker 2")[0]->click();
  EXPECT_FALSE(refs[1]->isEnabled());
  auto* box = v.findChildren<QLineEdit*>()[0];
  box->setText("1000");
  // QLineEdit::setText does not emit textEdited, which Qt keeps for edits by the user. The signal
  // is therefore sent by hand so that the controller learns of the new text.
  emit box->textEdited("1000");
  Widgets<QPushButton>(v, "Apply")[0]->click();
  EXPECT_EQ(rig.s.markers.MarkerSetup[1].Point, 13);  // (1000 - 0.3) / 84.997 = 11.76: nearest offset 12, point 13
  // The box shows point 13's own frequency, 0.3 + 12 x 84.997 = 1020.264 MHz, not the typed 1000.
  EXPECT_EQ(box->text(), "1020.2640");
  EXPECT_TRUE(rig.s.markers.MarkerSetup[6].Reference);
  v.grab().save("/tmp/markers_set_view.png");
  Widgets<QPushButton>(v, "Close")[0]->click();
  EXPECT_FALSE(v.isVisible());
}

TEST(MarkerViews, TraceMarkersRowsFollowTheController) {
  TestApp();
  MarkerRig rig;
  rig.s.graph.CanvasModeFlag = -1;
  rig.Marker(1, 2, 3, 5, 100, 100);
  MarkerDialogs dialogs(rig.tools, nullptr);
  // The controller must find the marker and fill its rows first; the view opened next only mirrors
  // them.
  ASSERT_TRUE(rig.tools.ShowTraceMarkers(100, 100));
  dialogs.ShowTraceMarkers();
  TraceMarkersView& v = *dialogs.TraceMarkers();
  EXPECT_TRUE(v.isVisible());
  // Marker 2 sits on point 5, so its row reads 0.3 + 4 x 84.997 = 340.288 MHz.
  EXPECT_EQ(Widgets<QLineEdit>(v, "340.28800").size(), 1u);
  auto fix = Widgets<QPushButton>(v, "Fix");
  ASSERT_EQ(fix.size(), 8u);
  fix[1]->click();
  EXPECT_EQ(rig.s.markers.MarkerTable[0][1].State, 4);
  // The pointers in fix stay valid while the caption changes, but a new search by text is needed
  // to see that only one button now reads "UnFix".
  EXPECT_EQ(Widgets<QPushButton>(v, "UnFix").size(), 1u);
  v.grab().save("/tmp/trace_markers_view.png");
  Widgets<QPushButton>(v, "Close")[0]->click();
  EXPECT_FALSE(v.isVisible());
}

}  // namespace
}  // namespace vorn::test
