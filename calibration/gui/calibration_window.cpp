/*
 * Puts a Qt dialog on top of a CalibrationController, which holds the state and does the work.
 * Build creates the widgets and wires their signals to controller handlers; Sync copies captions,
 * list entries, progress and colours back the other way. Sync runs from the binder's callback,
 * from a repeating timer and just before the dialog is shown. Closing only hides the window, so
 * one instance can be shown again.
 */
#include "calibration/gui/calibration_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "calibration/calibration_controller.h"
#include "controls/gui/control_binder.h"
#include "controls/gui/colour_value.h"
#include "controls/gui/service_widgets.h"
#include "state/colour_state.h"

namespace vorn {

namespace {

// Caption and tooltip are read once, when the label is made. A label whose caption changes later
// needs its own refresh, as the start and stop labels get through labelSync_.
QLabel* Label(QWidget* parent, const DialogControl& c) {
  auto* l = new QLabel(QString::fromStdString(c.Caption), parent);
  l->setToolTip(QString::fromStdString(c.ToolTip));
  return l;
}

QGroupBox* Frame(QWidget* parent, const char* caption) {
  auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
  QFont f = g->font();
  f.setBold(true);
  g->setFont(f);
  return g;
}

}  // namespace

// The order matters: Build dereferences binder_, and Sync uses points_ and progress_ without a
// null check, so the binder comes first, then the widgets, then the timer and the first Sync.
CalibrationWindow::CalibrationWindow(CalibrationController& controller, const ColourRoles& colours, QWidget* parent)
    : QDialog(parent), cal_(controller), colours_(colours) {
  setWindowTitle(QString::fromStdString(cal_.Caption));
  binder_ = new ControlBinder(this, [this] { After(); });
  Build();
  tick_ = new QTimer(this);
  // Ten refreshes a second show changes the controller makes on its own, provided the event loop
  // is running.
  tick_->setInterval(100);
  connect(tick_, &QTimer::timeout, this, [this] { Sync(); });
  tick_->start();
  Sync();
}

// This body runs before the base destructor deletes the child widgets, so the binder goes while
// they still exist.
CalibrationWindow::~CalibrationWindow() { delete binder_; }

void CalibrationWindow::After() { Sync(); }

void CalibrationWindow::Build() {
  CalibrationController& c = cal_;
  ControlBinder& b = *binder_;
  auto* top = new QVBoxLayout(this);

  // Set Sweep Frequency
  auto* sweep = Frame(this, "Set Sweep Frequency");
  auto* sg = new QGridLayout(sweep);
  auto* units = new QHBoxLayout;
  units->addWidget(new QLabel("Units:", sweep));
  // Each lambda copies the pointer o; capturing it by reference would leave the handler with a
  // dead loop variable.
  for (DialogControl* o : {&c.Option1, &c.Option2, &c.Option8})
    units->addWidget(b.Option(*o, [this, o] { cal_.Select(*o); }));
  sg->addLayout(units, 0, 0, 1, 2);
  sg->addWidget(b.Check(c.Check1, [this] { cal_.Check1_Click(); }), 0, 2, 1, 2);
  auto* l1 = new QLabel(sweep);
  auto* l2 = new QLabel(sweep);
  sg->addWidget(l1, 1, 0);
  sg->addWidget(b.Text(c.Text1), 1, 1);
  sg->addWidget(l2, 2, 0);
  sg->addWidget(b.Text(c.Text2), 2, 1);
  sg->addWidget(Label(sweep, c.Label3), 3, 0);
  sg->addWidget(b.Text(c.Text3, true), 3, 1);
  sg->addWidget(Label(sweep, c.Label4), 4, 0);
  points_ = new QComboBox(sweep);
  points_->setToolTip(QString::fromStdString(c.Label4.ToolTip));
  // The activated signal fires only on a user's choice, not on setCurrentIndex, so Sync can move
  // the selection without calling SelectPoints back.
  connect(points_, &QComboBox::activated, this, [this](int i) { cal_.SelectPoints(i); });
  sg->addWidget(points_, 4, 1);
  sg->addWidget(b.Button(c.Command2, [this] { cal_.Command2_Click(); }), 4, 2);
  sg->addWidget(Label(sweep, c.Label6), 1, 2);
  sg->addWidget(b.Text(c.Text6), 1, 3);
  sg->addWidget(Label(sweep, c.Label11), 2, 3);
  sg->addWidget(Label(sweep, c.Label12), 3, 2);
  auto* cw = new QHBoxLayout;
  cw->addWidget(b.Check(c.Check2, [this] { cal_.Check2_Click(); }));
  cw->addWidget(Label(sweep, c.Label13));
  sg->addLayout(cw, 3, 3);
  sg->addWidget(Label(sweep, c.Label10), 5, 0);
  sg->addWidget(b.Text(c.Text7), 5, 1);
  sg->addWidget(b.Button(c.Command1, [this] { cal_.Command1_Click(); }), 5, 3);
  top->addWidget(sweep);
  // The start/stop labels follow the centre/span box.
  labelSync_ = [this, l1, l2] {
    l1->setText(QString::fromStdString(cal_.Label1.Caption));
    l2->setText(QString::fromStdString(cal_.Label2.Caption));
  };

  // Cal Kit Loaded
  auto* kit = Frame(this, "Cal Kit Loaded");
  auto* kg = new QGridLayout(kit);
  kg->addWidget(Label(kit, c.Label5), 0, 0);
  kg->addWidget(b.Text(c.Text4, true), 0, 1);
  kg->addWidget(Label(kit, c.Label7), 1, 0);
  kg->addWidget(b.Text(c.Text5), 1, 1);
  top->addWidget(kit);

  // Measurement
  auto* meas = Frame(this, "Measurement");
  auto* mg = new QVBoxLayout(meas);
  for (DialogControl* o : {&c.Option3, &c.Option4, &c.Option6}) mg->addWidget(b.Option(*o, [this, o] { cal_.Select(*o); }));
  mg->addWidget(Label(meas, c.Label8));
  for (DialogControl* o : {&c.Option5, &c.Option7, &c.Option9, &c.Option10}) {
    QRadioButton* r = b.Option(*o, [this, o] { cal_.Select(*o); });
    r->setContentsMargins(16, 0, 0, 0);
    mg->addWidget(r);
  }
  top->addWidget(meas);

  // Reflection and Transmission
  auto* steps = new QHBoxLayout;
  auto* refl = Frame(this, "Reflection");
  auto* rl = new QHBoxLayout(refl);
  CalibrationController* controller = &cal_;
  // Makes a step button and records it with its control, so that Sync can recolour it. The click
  // handler outlives Build and therefore holds copies of the controller pointer and the method
  // pointer; b is used only while Build runs.
  auto step = [&b, controller, this](QLayout* l, DialogControl& ctl, void (CalibrationController::*h)()) {
    QPushButton* p = b.Button(ctl, [controller, h] { (controller->*h)(); });
    l->addWidget(p);
    coloured_.push_back({p, &ctl});
  };
  step(rl, c.M_Cal, &CalibrationController::M_Cal_Click);
  step(rl, c.S_Cal, &CalibrationController::S_Cal_Click);
  step(rl, c.O_Cal, &CalibrationController::O_Cal_Click);
  steps->addWidget(refl);
  auto* trans = Frame(this, "Transmission");
  auto* tl = new QGridLayout(trans);
  auto* tb = new QHBoxLayout;
  step(tb, c.Iso_Cal, &CalibrationController::Iso_Cal_Click);
  step(tb, c.Thru_Cal, &CalibrationController::Thru_Cal_Click);
  tl->addLayout(tb, 0, 0, 1, 2);
  tl->addWidget(b.Check(c.Check3, [this] { cal_.Check3_Click(); }), 1, 0);
  tl->addWidget(b.Button(c.Command3, [this] { cal_.Command3_Click(); }), 1, 1);
  steps->addWidget(trans);
  top->addLayout(steps);

  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  top->addWidget(progress_);
  auto* bottom = new QHBoxLayout;
  QPushButton* app = b.Button(c.App_Cal, [this] { cal_.App_Cal_Click(); });
  QPushButton* cls = b.Button(c.Cls_Cal, [this] { cal_.Cls_Cal_Click(); });
  for (QPushButton* p : {app, cls}) {
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    bottom->addWidget(p);
  }
  top->addLayout(bottom);
}

void CalibrationWindow::Sync() {
  binder_->Sync();
  if (labelSync_) labelSync_();
  // Comparing counts spares a rebuild on every tick. With 3 entries shown and 4 in the controller,
  // the list is cleared and refilled, which makes entry 0 current; the index check below then
  // restores the controller's choice, say 2.
  if (points_->count() != static_cast<int>(cal_.PntsComboItems.size())) {
    points_->clear();
    for (const std::string& t : cal_.PntsComboItems) points_->addItem(QString::fromStdString(t));
  }
  if (points_->currentIndex() != cal_.PntsComboIndex) points_->setCurrentIndex(cal_.PntsComboIndex);
  // The bar's range is 0 to 100, and Qt ignores a value outside it, leaving the previous one
  // displayed.
  progress_->setValue(cal_.ProgressBar1.Value());
  for (auto& [w, ctl] : coloured_) {
    const auto* c = static_cast<const DialogControl*>(ctl);
    // Any scheme colour other than ButtonOn is drawn as the plain button colour, so clearing a
    // mark needs no separate case.
    const int32_t colour = c->Colour == SchemeColour::ButtonOn ? colours_.ButtonOnColour : colours_.ButtonColour;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Button, ColourValueToQColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
  }
}

// Ignoring the event stops Qt from closing the dialog itself; hide then ends a running exec and
// keeps the widgets for the next showing.
void CalibrationWindow::closeEvent(QCloseEvent* e) {
  cal_.Form_QueryUnload();
  e->ignore();
  hide();
}

// Escape arrives here, so it takes the same controller path as the Cls_Cal button. The base reject
// is not called; hide is what ends exec.
void CalibrationWindow::reject() {
  cal_.Cls_Cal_Click();
  hide();
}

// The dialog lives on the stack and owns its layout and label, so both are freed when exec returns
// and the function ends.
void ShowIsoInfo(QWidget* parent) {
  QDialog info(parent);
  info.setWindowTitle("Enhanced isolation cal information");
  auto* l = new QVBoxLayout(&info);
  auto* text = new QLabel(
      "Enhanced isolation calibration measures the isolation (crosstalk) at each reflection calibration step in "
      "order to determine the effect of the impedance connected to each test port. In this way the effect can be "
      "modelled and minimised. Enhanced isolation is generally used with low resolution bandwidths and high test "
      "signal levels ",
      &info);
  text->setWordWrap(true);
  QFont f = text->font();
  f.setPointSizeF(9.75);
  text->setFont(f);
  l->addWidget(text);
  // 420 wide, and as high as the wrapped text needs at that width.
  info.resize(420, info.hasHeightForWidth() ? info.heightForWidth(420) : info.sizeHint().height());
  info.exec();
}

// The controller's Show runs first so that Sync copies the state it leaves, and the dialog opens
// up to date instead of waiting for a tick. The call blocks until the window is hidden.
void ShowCalibrationDialog(CalibrationWindow& window, CalibrationController& controller) {
  controller.Show();
  window.Sync();
  window.exec();
}

}  // namespace vorn
