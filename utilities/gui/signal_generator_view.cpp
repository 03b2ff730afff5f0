/*
 * Shows a dialog with two independent groups, one for a fixed frequency and one for a sweep, both
 * working on the fields of one controller. Button clicks go through Run, which calls the handler,
 * refreshes the widgets with Sync and hides the dialog if the handler has cleared Visible. Closing
 * by the window's close box takes another path, through closeEvent. The controller's fields
 * outlast the view, so a later opening shows what they then hold.
 */
#include "utilities/gui/signal_generator_view.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/gui/view_helpers.h"
#include "utilities/signal_generator_controller.h"

namespace vorn {

namespace {
QLineEdit* Edit(QWidget* owner, std::string& field, const char* tip = nullptr) {
  return BoundEdit(owner, field, false, tip);
}

// The "Select output" frame: two options bound to a pair of fields.
QGroupBox* PortFrame(QWidget* owner, const char* tip, bool& port1, bool& port2, QRadioButton*& one,
                     QRadioButton*& two) {
  // The box is the parent of its two buttons, so they exclude each other without affecting the
  // pair in the other frame.
  auto* box = new QGroupBox("Select output", owner);
  box->setToolTip(tip);
  auto* l = new QHBoxLayout(box);
  one = new QRadioButton("Port 1", box);
  two = new QRadioButton("Port 2", box);
  l->addWidget(one);
  l->addWidget(two);
  // Watching the first button is enough, as the second is its opposite. The lambda keeps
  // references to the caller's fields, so these must live as long as the connection.
  QObject::connect(one, &QRadioButton::toggled, owner, [&port1, &port2](bool on) {
    port1 = on;
    port2 = !on;
  });
  return box;
}
}  // namespace

SignalGeneratorView::SignalGeneratorView(SignalGeneratorController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setWindowTitle("Signal Generator");
  auto* root = new QHBoxLayout(this);

  auto* cw = new QGroupBox("CW Generator", this);
  auto* cwl = new QVBoxLayout(cw);
  auto* cwf = new QFormLayout;
  freq_ = Edit(this, c_.Text1);
  level_ = Edit(this, c_.Text2, "Level above 6 GHz limited to +6 dBm");
  cwf->addRow("Freq (MHz)", freq_);
  cwf->addRow("Level (dBm) (+10 to -20)", level_);
  cwl->addLayout(cwf);
  toggle_ = new QPushButton(this);
  // The button does not stay pressed; its on or off state can show only in the caption that Sync
  // takes from Command3Caption.
  toggle_->setCheckable(false);
  auto* apply = new QPushButton("Apply", this);
  // As the default button, it is clicked by Enter in an entry field, including the fields of the
  // sweep frame.
  apply->setDefault(true);
  auto* closeCw = new QPushButton("Close", this);
  auto* cwButtons = new QHBoxLayout;
  for (QPushButton* b : {toggle_, apply, closeCw}) cwButtons->addWidget(b);
  cwl->addLayout(cwButtons);
  // PortFrame stores the new buttons in cwPort1_ and cwPort2_ through its reference parameters,
  // and Sync uses them later.
  cwl->addWidget(PortFrame(this, "Port selection valid after clicking on Apply", c_.Option1, c_.Option2, cwPort1_,
                           cwPort2_));
  root->addWidget(cw);

  auto* sw = new QGroupBox("Sweep generator", this);
  auto* swl = new QVBoxLayout(sw);
  auto* swf = new QFormLayout;
  start_ = Edit(this, c_.Text3, "Enter a value of between 0.3 and 8500");
  stop_ = Edit(this, c_.Text4, "Enter a value of between 0.3 and 850");
  points_ = Edit(this, c_.Text5, "Enter a value betweem 3 and 1001");
  dwell_ = Edit(this, c_.Text6, "Enter a value of between 250 and 60000");
  sweepLevel_ = Edit(this, c_.Text7, "Level above 6 GHz limited to +6 dBm");
  swf->addRow("Start freq (MHz)", start_);
  swf->addRow("Stop freq (MHz)", stop_);
  swf->addRow("Number of steps", points_);
  swf->addRow("Dwell time (us)", dwell_);
  swf->addRow("Level (dBm) (+10 to -20)", sweepLevel_);
  swl->addLayout(swf);
  sweep_ = new QPushButton(this);
  auto* load = new QPushButton("Load", this);
  auto* closeSw = new QPushButton("Close", this);
  auto* swButtons = new QHBoxLayout;
  for (QPushButton* b : {sweep_, load, closeSw}) swButtons->addWidget(b);
  swl->addLayout(swButtons);
  swl->addWidget(PortFrame(this, "Port selection valid after clicking on Sweep", c_.Option3, c_.Option4, sweepPort1_,
                           sweepPort2_));
  root->addWidget(sw);

  connect(apply, &QPushButton::clicked, this, [this] { Run([&] { c_.Apply_Click(); }); });
  connect(toggle_, &QPushButton::clicked, this, [this] { Run([&] { c_.Toggle_Click(); }); });
  connect(load, &QPushButton::clicked, this, [this] { Run([&] { c_.Load_Click(); }); });
  connect(sweep_, &QPushButton::clicked, this, [this] { Run([&] { c_.Sweep_Click(); }); });
  // The two Close buttons do the same thing: each closes the whole dialog and not just its own
  // frame.
  for (QPushButton* b : {closeCw, closeSw})
    connect(b, &QPushButton::clicked, this, [this] { Run([&] { c_.Close_Click(); }); });
  // Must stay last, because the widget pointers have no value until the code above has assigned
  // them.
  Sync();
}

void SignalGeneratorView::Run(const std::function<void()>& handler) {
  handler();
  Sync();
  // Hiding ends the exec loop, so a handler closes the dialog just by clearing Visible. The
  // isVisible test skips the call when the dialog is already hidden.
  if (!c_.Visible && isVisible()) hide();
}

// Tells the controller before QDialog closes the window. The hide in Run sends no close event, so
// the Close buttons do not come through here.
void SignalGeneratorView::closeEvent(QCloseEvent* event) {
  c_.QueryUnload();
  QDialog::closeEvent(event);
}

void SignalGeneratorView::Sync() {
  SetText(freq_, c_.Text1);
  SetText(level_, c_.Text2);
  SetText(start_, c_.Text3);
  SetText(stop_, c_.Text4);
  SetText(points_, c_.Text5);
  SetText(dwell_, c_.Text6);
  SetText(sweepLevel_, c_.Text7);
  toggle_->setText(Q(c_.Command3Caption));
  sweep_->setText(Q(c_.Command5Caption));
  // Setting a button can fire its toggled signal, which writes the same choice back into the
  // option fields.
  cwPort1_->setChecked(c_.Option1);
  cwPort2_->setChecked(c_.Option2);
  sweepPort1_->setChecked(c_.Option3);
  sweepPort2_->setChecked(c_.Option4);
  // The two sweep port options are enabled and disabled together; the fixed-frequency pair has no
  // such switch.
  sweepPort1_->setEnabled(c_.SweepPortEnabled);
  sweepPort2_->setEnabled(c_.SweepPortEnabled);
}

void ShowSignalGeneratorDialog(SignalGeneratorController& controller, QWidget* parent) {
  // Loading only when needed keeps the entries of an earlier opening for as long as Loaded stays
  // set. It must come before the view is built, since the constructor reads the fields.
  if (!controller.Loaded) controller.Form_Load();
  SignalGeneratorView view(controller, parent);
  // Set before exec, or Run would hide the dialog after the first click.
  controller.Visible = true;
  view.exec();
}

}  // namespace vorn
