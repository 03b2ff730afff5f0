/*
 * Builds the phase meter's dialog and drives its controller from buttons, a menu and a repeating
 * timer. Entries are stored in the controller as the user changes them; clicks and timer ticks go
 * through Run, which calls the controller and then Sync to redraw. The view owns the timer and
 * lends it to the controller, which starts and stops it. Opening must therefore build the view
 * before the controller is initialised, and closing passes through reject so that the controller
 * stops the timer.
 */
#include "utilities/gui/phase_meter_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_timer.h"
#include "controls/gui/view_helpers.h"
#include "utilities/phase_meter_controller.h"

namespace vorn {

namespace {
QLineEdit* Box(QWidget* owner, const char* tip, bool readOnly) {
  auto* e = new QLineEdit(owner);
  e->setToolTip(tip);
  e->setReadOnly(readOnly);
  return e;
}
}  // namespace

PhaseMeterView::PhaseMeterView(PhaseMeterController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setWindowTitle(Q(c_.Caption));
  auto* root = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  root->setMenuBar(menu);
  menu->addAction("Save status", this, [this] { Run([&] { c_.SaveStatus_Click(); }); });
  menu->addAction("Load status", this, [this] { Run([&] { c_.LoadStatus_Click(); }); });

  auto* set = new QGroupBox("Set frequency and bandwidth", this);
  auto* sl = new QHBoxLayout(set);
  freq_ = Box(this, "Receiver frequency", false);
  // The textEdited signal comes from typing only, so the setText in Sync does not write back into
  // Text1.
  connect(freq_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.Text1 = t.toStdString(); });
  bandwidth_ = new QComboBox(this);
  bandwidth_->setToolTip("Receiver bandwidth");
  // The activated signal comes from a user's choice only, so refilling the list in Sync leaves the
  // index alone. The choice is just stored here; Set_Click sends it to the instrument.
  connect(bandwidth_, &QComboBox::activated, this, [this](int i) { c_.BandwidthListIndex = i; });
  auto* setButton = new QPushButton("Set", this);
  setButton->setToolTip("Click to set receiver frequency and bandwidth");
  auto* sf = new QFormLayout;
  sf->addRow("Frequency (MHz)", freq_);
  sf->addRow("Bandwidth", bandwidth_);
  sl->addLayout(sf);
  sl->addWidget(setButton);
  root->addWidget(set);

  auto* phase = new QGroupBox("Phase", this);
  auto* pl = new QHBoxLayout(phase);
  phase_ = Box(this, "Phase difference between port 1 and 2", true);
  auto* pf = new QFormLayout;
  pf->addRow("Phase (deg)", phase_);
  pl->addLayout(pf);
  auto* ref = new QGroupBox("Phase refence", this);
  auto* rl = new QHBoxLayout(ref);
  refPort1_ = new QRadioButton("Port1", ref);
  refMinus_ = new QRadioButton("- Port1", ref);
  rl->addWidget(refPort1_);
  rl->addWidget(refMinus_);
  // Both buttons have ref as parent and so exclude each other, which lets one signal keep the two
  // fields opposite. It also fires when Sync changes the button, and then stores the value Sync
  // has just read.
  connect(refPort1_, &QRadioButton::toggled, this, [this](bool on) {
    c_.RefPort1 = on;
    c_.RefMinusPort1 = !on;
  });
  pl->addWidget(ref);
  normalise_ = new QPushButton(this);
  normalise_->setToolTip("Click to offset current value (forces display to 0 deg)");
  pl->addWidget(normalise_);
  root->addWidget(phase);

  auto* amp = new QGroupBox("Amplitude", this);
  auto* al = new QVBoxLayout(amp);
  auto* af = new QFormLayout;
  port1_ = Box(this, "Port 1 level", true);
  port2_ = Box(this, "Port 2 level", true);
  ratio_ = Box(this, "Port 2 to port 1 ratio", true);
  // Asked once while building, so the labels keep the same form for the life of the dialog.
  const bool library = c_.LibraryLabels();
  af->addRow(library ? "Port 1 (dBV)" : "Port 1", port1_);
  af->addRow(library ? "Port 2 (dBV)" : "Port 2  ", port2_);
  af->addRow("Port 2/Port 1 (dB)", ratio_);
  al->addLayout(af);
  auto* units = new QHBoxLayout;
  dBV_ = new QRadioButton("dBV", amp);
  dBm_ = new QRadioButton("dBm", amp);
  // The parent amp keeps this pair in an exclusive group of its own, apart from the phase
  // reference pair.
  connect(dBV_, &QRadioButton::toggled, this, [this](bool on) {
    c_.UnitsDbV = on;
    c_.UnitsDbm = !on;
  });
  units->addWidget(new QLabel(library ? "Amlitude units:" : "Amplitude units:", amp));
  units->addWidget(dBV_);
  units->addWidget(dBm_);
  calibrate_ = new QPushButton(this);
  calibrate_->setToolTip("Click to calibrate out port 1 sensitivity error");
  units->addWidget(calibrate_);
  auto* exit = new QPushButton("Exit", this);
  units->addWidget(exit);
  al->addLayout(units);
  root->addWidget(amp);

  connect(setButton, &QPushButton::clicked, this, [this] { Run([&] { c_.Set_Click(); }); });
  connect(normalise_, &QPushButton::clicked, this, [this] { Run([&] { c_.Normalise_Click(); }); });
  connect(calibrate_, &QPushButton::clicked, this, [this] { Run([&] { c_.Calibrate_Click(); }); });
  // Calls close rather than Run: QDialog's close handling leads to reject, which does the leaving.
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  // Created without a parent, so the destructor has to delete it. It stays idle until the
  // controller enables it.
  timer_ = new QtTimer([this] { Run([&] { c_.Timer1_Timer(); }); });
  c_.SetReadingTimer(timer_);
  Sync();
}

// The controller lets go of the timer before it is deleted; its methods test for null before they
// use it.
PhaseMeterView::~PhaseMeterView() {
  c_.SetReadingTimer(nullptr);
  delete timer_;
}

void PhaseMeterView::Run(const std::function<void()>& handler) {
  handler();
  Sync();
}

// Exit_Click goes first, so the timer is stopped and the earlier bandwidth restored before exec
// returns.
void PhaseMeterView::reject() {
  // The close box and Exit reach here through QDialog's close handling.
  c_.Exit_Click();
  QDialog::reject();
}

void PhaseMeterView::Sync() {
  // Sync runs on every timer tick, and setText moves the cursor to the end, so the text is set
  // only when it differs. Otherwise typing in the middle of the frequency would be disturbed
  // several times a second.
  if (freq_->text() != Q(c_.Text1)) freq_->setText(Q(c_.Text1));
  // Only the count is compared, which catches the first fill after initialisation and avoids
  // rebuilding the list on every tick.
  if (bandwidth_->count() != static_cast<int>(c_.BandwidthList.size())) {
    bandwidth_->clear();
    for (const std::string& n : c_.BandwidthList) bandwidth_->addItem(Q(n));
  }
  bandwidth_->setCurrentIndex(c_.BandwidthListIndex);
  phase_->setText(Q(c_.PhaseText));
  port1_->setText(Q(c_.Port1Text));
  port2_->setText(Q(c_.Port2Text));
  ratio_->setText(Q(c_.RatioText));
  refPort1_->setChecked(c_.RefPort1);
  refMinus_->setChecked(c_.RefMinusPort1);
  dBV_->setChecked(c_.UnitsDbV);
  dBm_->setChecked(c_.UnitsDbm);
  normalise_->setText(Q(c_.NormaliseCaption));
  calibrate_->setText(Q(c_.CalibrateCaption));
}

void ShowPhaseMeterDialog(PhaseMeterController& controller, QWidget* parent) {
  PhaseMeterView view(controller, parent);
  // Form_Load stops the timer, then PhaseMeterInitialise fills the bandwidth list, restores the
  // settings and starts the timer. The view's constructor ran its Sync before all this, hence the
  // second Sync below.
  controller.Form_Load();
  controller.PhaseMeterInitialise();
  view.Sync();
  controller.Visible = true;
  view.exec();
}

}  // namespace vorn
