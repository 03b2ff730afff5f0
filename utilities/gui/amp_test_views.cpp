/*
 * Builds two modal dialogs whose widgets mirror the public fields of a controller that the view
 * holds by reference. Each button or tick box goes through Run, which calls the controller's
 * handler, copies the fields back to the widgets with Sync and hides the dialog once the handler
 * has cleared Visible. The Show functions therefore set Visible after building the view and before
 * exec. The views keep no measurement state of their own, so a handler changes the screen by
 * changing controller fields.
 */
#include "utilities/gui/amp_test_views.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_aux_graph.h"
#include "utilities/am_pm_controller.h"
#include "utilities/gain_compression_controller.h"
#include "controls/gui/dialog_print.h"
#include "controls/gui/view_helpers.h"

namespace vorn {

namespace {
// The "Measure" frame's five buttons; the first and the last are returned for their
// captions.
struct MeasureButtons {
  // Neither button gets a text when it is created; Sync sets it from the controller's caption
  // fields.
  QPushButton* calibrate;
  QPushButton* close;
};
// Calibrate_Click, Start_Click and Print_Click are called by name, so a Controller must have them,
// while save and close come in as member pointers. The connections hold the controller by
// reference and a copy of run. With owner as their context object they end when the dialog is
// destroyed, but the controller must outlive the dialog.
template <class Controller, class Run>
MeasureButtons AddMeasureButtons(QWidget* owner, QBoxLayout* into, Controller& c, Run run,
                                 void (Controller::*save)(), void (Controller::*close)()) {
  auto* row = new QHBoxLayout;
  MeasureButtons b{new QPushButton(owner), nullptr};
  auto* start = new QPushButton("Start", owner);
  auto* saveButton = new QPushButton("Save", owner);
  auto* print = new QPushButton("Print", owner);
  b.close = new QPushButton(owner);
  for (QPushButton* w : {b.calibrate, start, saveButton, print, b.close}) row->addWidget(w);
  into->addLayout(row);
  // The inner lambda captures by reference, which holds only because run calls the handler before
  // it returns. A run that queued the handler for later would need captures by value.
  QObject::connect(b.calibrate, &QPushButton::clicked, owner, [&c, run] { run([&] { c.Calibrate_Click(); }); });
  QObject::connect(start, &QPushButton::clicked, owner, [&c, run] { run([&] { c.Start_Click(); }); });
  QObject::connect(saveButton, &QPushButton::clicked, owner, [&c, run, save] { run([&] { (c.*save)(); }); });
  QObject::connect(print, &QPushButton::clicked, owner, [&c, run] { run([&] { c.Print_Click(); }); });
  QObject::connect(b.close, &QPushButton::clicked, owner, [&c, run, close] { run([&] { (c.*close)(); }); });
  return b;
}
}  // namespace

// Frame2Caption, Check1Caption and Caption are read only here and not in Sync, so they must be set
// before the view is built.
GainCompressionView::GainCompressionView(GainCompressionController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* values = new QGroupBox(Q(c_.Frame2Caption), this);
  auto* form = new QFormLayout(values);
  title_ = BoundEdit(this, c_.Text7);
  freq_ = BoundEdit(this, c_.Text1);
  attIn_ = BoundEdit(this, c_.Text2);
  attOut_ = BoundEdit(this, c_.Text3);
  cable_ = BoundEdit(this, c_.Text5);
  plan_ = new QCheckBox(Q(c_.Check1Caption), this);
  plan_->setToolTip("Tick to use current sweep plan instead of single frequency point");
  fileIn_ = new QCheckBox("Read from file", this);
  fileOut_ = new QCheckBox("Read from file", this);
  for (QCheckBox* b : {fileIn_, fileOut_}) b->setToolTip("Tick to read from file (Freq, mag and phase format)");
  form->addRow("Measurement Title", title_);
  form->addRow("Test Freq (MHz)", freq_);
  auto* inRow = new QHBoxLayout;
  inRow->addWidget(attIn_);
  inRow->addWidget(fileIn_);
  form->addRow("Input Attenuation (dB)", inRow);
  auto* outRow = new QHBoxLayout;
  outRow->addWidget(attOut_);
  outRow->addWidget(fileOut_);
  form->addRow("Output Attenuation (dB)", outRow);
  form->addRow("Input Cable Loss (dB)", cable_);
  form->addRow(plan_);
  left->addWidget(values);

  auto* measure = new QGroupBox("Measure", this);
  auto* m = new QVBoxLayout(measure);
  // Captures only this, so each connection can keep its own copy after the constructor has
  // returned.
  const auto run = [this](const std::function<void()>& h) { Run(h); };
  const MeasureButtons mb = AddMeasureButtons(this, m, c_, run, &GainCompressionController::Save_Click,
                                              &GainCompressionController::Close_Click);
  calibrate_ = mb.calibrate;
  close_ = mb.close;
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  m->addWidget(progress_);
  auto* results = new QFormLayout;
  p1dB_ = BoundEdit(this, c_.Text4, true);
  gain_ = BoundEdit(this, c_.Text6, true);
  results->addRow(" P1dB (dBm)", p1dB_);
  results->addRow("Gain (dB)", gain_);
  m->addLayout(results);
  left->addWidget(measure);
  root->addLayout(left);
  graph_ = new QtAuxGraph(this);
  graph_->setMinimumSize(460, 340);
  root->addWidget(graph_, 1);

  // The clicked signal comes from the user and not from setChecked, so Sync can set the boxes
  // without starting these handlers again. The new tick is stored before the handler runs, and the
  // Sync that follows shows what the handler left, so a handler can take a tick back.
  connect(plan_, &QCheckBox::clicked, this, [this](bool on) { Run([&] { c_.Check1 = on; c_.Check1_Click(); }); });
  connect(fileIn_, &QCheckBox::clicked, this, [this](bool on) { Run([&] { c_.Check2 = on; c_.Check2_Click(); }); });
  connect(fileOut_, &QCheckBox::clicked, this, [this](bool on) { Run([&] { c_.Check3 = on; c_.Check3_Click(); }); });
  c_.SetGraph(graph_);
  c_.SetPrinter([this] { return PrintDialogOf(*this); });
  setWindowTitle(Q(c_.Caption));
  // Gives the buttons and entries their first contents, and must come after every widget that Sync
  // touches has been created.
  Sync();
}

// Sync follows every handler, because handlers change the fields and not the widgets.
void GainCompressionView::Run(const std::function<void()>& handler) {
  handler();
  Sync();
  // Hiding a modal QDialog ends its exec loop, so this is how Close_Click, which only clears
  // Visible, closes the dialog.
  if (!c_.Visible && isVisible()) hide();
}

// Copies one way, from controller to widgets. A new controller field that a handler can change
// needs a line here or the screen will not follow it.
void GainCompressionView::Sync() {
  SetText(title_, c_.Text7);
  SetText(freq_, c_.Text1);
  SetText(attIn_, c_.Text2);
  SetText(attOut_, c_.Text3);
  SetText(cable_, c_.Text5);
  SetText(p1dB_, c_.Text4);
  SetText(gain_, c_.Text6);
  freq_->setEnabled(c_.Text1Enabled);
  attIn_->setEnabled(c_.Text2Enabled);
  attOut_->setEnabled(c_.Text3Enabled);
  plan_->setChecked(c_.Check1);
  fileIn_->setChecked(c_.Check2);
  fileOut_->setChecked(c_.Check3);
  calibrate_->setText(Q(c_.Command5Caption));
  // An empty caption falls back to "Close", so the button is not left blank.
  close_->setText(Q(c_.Command2Caption.empty() ? "Close" : c_.Command2Caption));
  // QProgressBar ignores a value outside its range, so a ProgressBar1 outside 0 to 100 leaves the
  // bar where it was.
  progress_->setValue(c_.ProgressBar1);
}

// Built like the gain-compression view, with no tick boxes or progress bar. Frame1Caption and
// Caption are taken once here, so they too must be set beforehand.
AmPmView::AmPmView(AmPmController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* values = new QGroupBox(Q(c_.Frame1Caption), this);
  auto* form = new QFormLayout(values);
  title_ = BoundEdit(this, c_.Text7);
  title_->setToolTip("Title of measurement");
  freq_ = BoundEdit(this, c_.Text1);
  freq_->setToolTip("Frequency measurement will be carried out");
  attIn_ = BoundEdit(this, c_.Text2);
  attIn_->setToolTip("Attenuation at the input of the DUT");
  attOut_ = BoundEdit(this, c_.Text3);
  attOut_->setToolTip("Attenuation at the output of the DUT");
  pin_ = BoundEdit(this, c_.Text6);
  pin_->setToolTip("Enter power at DUT for AM-PM measurement");
  form->addRow("Measurement Title", title_);
  form->addRow("Test Freq (MHz)", freq_);
  form->addRow("Input Attenuation (dB)", attIn_);
  form->addRow("Output Attenuation (dB)", attOut_);
  form->addRow("Pin (dBm) for Readout", pin_);
  left->addWidget(values);
  auto* measure = new QGroupBox("Measure", this);
  auto* m = new QVBoxLayout(measure);
  const auto run = [this](const std::function<void()>& h) { Run(h); };
  const MeasureButtons mb =
      AddMeasureButtons(this, m, c_, run, &AmPmController::Save_Click, &AmPmController::Close_Click);
  calibrate_ = mb.calibrate;
  close_ = mb.close;
  auto* results = new QFormLayout;
  readout_ = BoundEdit(this, c_.Text4, true);
  readout_->setToolTip("Measured AM-PM coefficient");
  results->addRow("AM-PM deg/dB", readout_);
  m->addLayout(results);
  left->addWidget(measure);
  root->addLayout(left);
  graph_ = new QtAuxGraph(this);
  graph_->setMinimumSize(460, 340);
  root->addWidget(graph_, 1);
  c_.SetGraph(graph_);
  c_.SetPrinter([this] { return PrintDialogOf(*this); });
  setWindowTitle(Q(c_.Caption));
  Sync();
}

void AmPmView::Run(const std::function<void()>& handler) {
  handler();
  Sync();
  if (!c_.Visible && isVisible()) hide();
}

// The field numbers do not carry the same meaning as in the other view: here Text6 is the Pin
// entry and Text4 the result, while there Text6 is the gain result.
void AmPmView::Sync() {
  SetText(title_, c_.Text7);
  SetText(freq_, c_.Text1);
  SetText(attIn_, c_.Text2);
  SetText(attOut_, c_.Text3);
  SetText(pin_, c_.Text6);
  SetText(readout_, c_.Text4);
  calibrate_->setText(Q(c_.Command5Caption));
  close_->setText(Q(c_.Command4Caption.empty() ? "Close" : c_.Command4Caption));
}

// The view lives on the stack, so its widgets are gone when this returns while the entered values
// stay in the controller.
void ShowGainCompressionDialog(GainCompressionController& controller, QWidget* parent) {
  GainCompressionView view(controller, parent);
  // Must be set before exec: with Visible still false, Run would hide the dialog after the first
  // click, whatever the button.
  controller.Visible = true;
  view.exec();
  // The window's close box does not pass through Close_Click, so the flag is cleared here for both
  // ways out.
  controller.Visible = false;
}

void ShowAmPmDialog(AmPmController& controller, QWidget* parent) {
  AmPmView view(controller, parent);
  // Same order as for gain compression: Visible goes up before exec for Run's check and down
  // afterwards for the close box.
  controller.Visible = true;
  view.exec();
  controller.Visible = false;
}

}  // namespace vorn
