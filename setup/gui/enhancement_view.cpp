/*
 * Lays out the set-up window and binds its widgets to the fields of an EnhancementController.
 * Edits and clicks pass through the binder b_ into the controller, and Sync brings the fields, the
 * active channel text and the visibility back to the screen. The controller can ask for the same
 * refresh through its Changed link. Closing and Escape become controller calls, so the window is
 * shown or hidden by the controller's Visible flag. A separate helper opens local documents with
 * the desktop.
 */
#include "setup/gui/enhancement_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QUrl>
#include <QVBoxLayout>

namespace vorn {
namespace {

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

// Writes error only on failure and leaves it alone otherwise. fromLocalFile builds a proper file
// URL, so spaces or a drive letter in the path are not misread.
bool OpenDocumentWithDesktop(const std::string& path, std::string& error) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) return true;
  error = "No program could open " + path + ".";
  return false;
}

EnhancementView::EnhancementView(EnhancementController& c, QWidget* parent)
    : QDialog(parent), c_(c), b_(this, [this] { Sync(); }) {
  // Must run before the caption and the fields are read below.
  c_.EnsureLoaded();
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  setModal(false);
  auto* top = new QGridLayout(this);

  auto* f1 = new QGroupBox("Set Values", this);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(Label("Averages (1-255)", f1), 0, 0);
  // Typing here only changes the controller's text. Apply enforces the limits: 300 averages become
  // 255, and the following Sync writes that back into the box.
  g1->addWidget(b_.Box(c_.InputAverages, nullptr, "Enter number of averages to be used"), 1, 0);
  g1->addWidget(Label("Smoothing (0-10%)", f1), 0, 1);
  g1->addWidget(b_.Box(c_.InputSmoothing, nullptr, "Enter smoothing percentage to apply"), 1, 1);
  g1->addWidget(Label("Smoothing  (pts)", f1), 2, 0);
  g1->addWidget(b_.Box(c_.SmoothAper, nullptr, "Smoothing aperture (number of points) used", true), 2, 1);
  g1->addWidget(Label("Bandwidth", f1), 3, 0);
  g1->addWidget(b_.List(c_.ListDwell, {std::begin(kBandwidthEntries), std::end(kBandwidthEntries)},
                        "Time allowed for DUT to settle before measurement is taken"),
                3, 1);
  g1->addWidget(Label("Port 1 Lev (dBm)    (-20 to +10)", f1), 4, 0);
  g1->addWidget(b_.Box(c_.Text2), 4, 1);
  g1->addWidget(Label("CW mode time (0.5 - 60 ms/pt)", f1), 5, 0);
  g1->addWidget(b_.Box(c_.Text3), 5, 1);
  g1->addWidget(Label("Extra synth settling time (ms)", f1), 6, 0);
  g1->addWidget(b_.Box(c_.Text5, nullptr,
                       "Enter vakue (0 to 255ms) for synthesisers to settle before each measurement (useful for "
                       "narrow band measurements)"),
                6, 1);
  top->addWidget(f1, 0, 0);

  RefPlaneFrame& r = c_.Ref;
  auto* f2 = new QGroupBox("Ref Plane (applies to active channel)", this);
  auto* g2 = new QGridLayout(f2);
  g2->addWidget(Label("Select Units", f2), 0, 0);
  g2->addWidget(b_.List(r.ListRefPlaneInput, {"cm", "mm", "ns", "ps"}, r.ListRefPlaneInputCtl.ToolTip), 0, 1);
  g2->addWidget(Label("Enter Value", f2), 1, 0);
  g2->addWidget(b_.Box(r.TimeInput, &r.TimeInputCtl), 1, 1);
  g2->addWidget(b_.Button(r.Command1, [this] { c_.Command1_Click(); }), 2, 0);
  auto* enhanced = b_.Check(r.Check5, [this] { c_.Check5_Click(); });
  g2->addWidget(enhanced, 2, 1);
  g2->addWidget(b_.Option(r.Option3, [this] { c_.Option3_Click(); }), 3, 0);
  g2->addWidget(b_.Box(r.Text4, &r.Text4Ctl), 3, 1);
  g2->addWidget(b_.Option(r.Option4, [this] { c_.Option4_Click(); }), 4, 0);
  g2->addWidget(b_.Box(r.Text6, &r.Text6Ctl), 4, 1);
  g2->addWidget(Label("Loss (dB), 1 GHz", f2), 5, 0);
  g2->addWidget(b_.Box(r.Text7, &r.Text7Ctl), 5, 1);
  top->addWidget(f2, 0, 1);

  auto* f3 = new QGroupBox("De-embedding", this);
  auto* g3 = new QGridLayout(f3);
  g3->addWidget(b_.Check(c_.Check1, [this] { c_.Check1_Click(); }), 0, 0);
  g3->addWidget(b_.Check(c_.Check2, [this] { c_.Check2_Click(); }), 1, 0);
  g3->addWidget(b_.Option(c_.Option1, [this] { c_.Option1_Click(); }), 0, 1);
  g3->addWidget(b_.Option(c_.Option2, [this] { c_.Option2_Click(); }), 1, 1);
  // Check3, Text1 and Check4 have no handler, unlike the controls above them: a tick or a typed
  // impedance converts nothing until ApplyEnhance_Click runs.
  g3->addWidget(b_.Check(c_.Check3), 2, 0);
  g3->addWidget(b_.Box(c_.Text1, nullptr, "System impedance (real, 10 to 200) to convert to"), 2, 1);
  g3->addWidget(b_.Check(c_.Check4), 3, 0);
  g3->addWidget(b_.Button(c_.Command2, [this] { c_.Command2_Click(); }), 3, 1);
  top->addWidget(f3, 1, 0);

  auto* f5 = new QGroupBox("TRL Line impedance correction", this);
  auto* g5 = new QGridLayout(f5);
  g5->addWidget(b_.Check(c_.Check6), 0, 0);
  // The complex impedance is split over two boxes; Apply limits the real part to 10 to 100, so 5
  // comes back as 10.
  g5->addWidget(b_.Box(c_.Text8, nullptr, "Enter real part (ohms) of line 1 impedance"), 0, 1);
  g5->addWidget(Label("i", f5), 0, 2);
  g5->addWidget(b_.Box(c_.Text10, nullptr, "Enter imaginary part (ohms) of line 1 impedance"), 0, 3);
  g5->addWidget(b_.Check(c_.Check7), 1, 0);
  g5->addWidget(b_.Box(c_.Text9, nullptr, "Enter real part (ohms) of line 2 impedance"), 1, 1);
  g5->addWidget(Label("i", f5), 1, 2);
  g5->addWidget(b_.Box(c_.Text11, nullptr, "Enter imaginary part (ohms) of line 2 impedance"), 1, 3);
  top->addWidget(f5, 1, 1);

  auto* f4 = new QGroupBox("Current active channel", this);
  f4->setToolTip("You can set the active channel by clicking on a marker or in the Display set up menu");
  auto* h4 = new QHBoxLayout(f4);
  // Not bound through b_, so the pointer is kept for Sync to fill.
  label4_ = new QLabel(f4);
  h4->addWidget(label4_);
  top->addWidget(f4, 2, 0);

  auto* buttons = new QHBoxLayout();
  QPushButton* apply = b_.Button(c_.ApplyEnhance, [this] { c_.ApplyEnhance_Click(); });
  // Enter in the dialog triggers Apply.
  apply->setDefault(true);
  buttons->addWidget(apply);
  buttons->addWidget(b_.Button(c_.CloseEnhance, [this] { c_.CloseEnhance_Click(); }));
  top->addLayout(buttons, 2, 1);

  // The controller tells the view of changes it makes outside the view's own clicks.
  c_.Links().Changed = [this] { Sync(); };
  // Writes to label4_, so it has to come after the label is created.
  Sync();
}

void EnhancementView::Sync() {
  b_.Sync();
  label4_->setText(QString::fromStdString(c_.Label4));
  // A handler that clears Visible gets the window hidden here; the comparison avoids a needless
  // setVisible.
  if (c_.Visible != isVisible()) setVisible(c_.Visible);
}

// The window's close button asks the controller first. Ignoring the event keeps Qt from closing
// the dialog by itself; Sync hides it if QueryUnload has cleared Visible.
void EnhancementView::closeEvent(QCloseEvent* e) {
  c_.QueryUnload();
  e->ignore();
  Sync();
}

// Escape ends up here. QDialog::reject is not called, so the window disappears through Visible and
// Sync, just as after a click on Close.
void EnhancementView::reject() {
  c_.CloseEnhance_Click();
  Sync();
}

}  // namespace vorn
