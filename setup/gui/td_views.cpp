/*
 * Builds two dialogs over time domain controllers and keeps them in step through Sync. The options
 * window survives being closed and follows its controller's Visible flag in both directions. The
 * sweep window is modal: Sync can hide it, and when dismissed it really closes after telling the
 * controller. Typed text reaches the controller's fields through the binder, with extra handling
 * for the two time boxes.
 */
#include "setup/gui/td_views.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

namespace vorn {

TdOptionsView::TdOptionsView(TdOptionsController& c, QWidget* parent)
    : QDialog(parent), c_(c), b_(this, [this] { Sync(); }) {
  // Comes first because the caption and the fields are read below.
  c_.EnsureLoaded();
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  setModal(false);
  auto* top = new QVBoxLayout(this);

  auto* range = new QGroupBox("X-Axis Range", this);
  auto* g1 = new QGridLayout(range);
  // SelectOption uses one numbering for three independent groups: 4 and 5 for the range, 6 to 9
  // for the termination, 1 to 3 for the window. The numbers follow the control names, not the
  // order on screen.
  g1->addWidget(b_.Option(c_.Option4, [this] { c_.SelectOption(4); }), 0, 0);
  g1->addWidget(b_.Option(c_.Option5, [this] { c_.SelectOption(5); }), 0, 1);
  g1->addWidget(new QLabel("T1 (ns)", range), 1, 0);
  QLineEdit* t1 = b_.Box(c_.Text1);
  g1->addWidget(t1, 1, 1);
  g1->addWidget(new QLabel("T2 (ns)", range), 2, 0);
  QLineEdit* t2 = b_.Box(c_.Text2);
  g1->addWidget(t2, 2, 1);
  // Typing in either box selects "Enter T1, T2".
  connect(t1, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Emptying the field first means SetText1 finds a value that differs from the typed text, even
    // if the binder has stored that text already.
    c_.Text1.clear();
    c_.SetText1(t.toStdString());
    Sync();
  });
  // textEdited fires for the user's typing and not for setText, so the Sync in the handler cannot
  // start it again.
  connect(t2, &QLineEdit::textEdited, this, [this](const QString& t) {
    c_.Text2.clear();
    c_.SetText2(t.toStdString());
    Sync();
  });
  top->addWidget(range);

  auto* term = new QGroupBox("dc Termination", this);
  auto* g2 = new QGridLayout(term);
  g2->addWidget(b_.Option(c_.Option6, [this] { c_.SelectOption(6); }), 0, 0);
  g2->addWidget(b_.Option(c_.Option7, [this] { c_.SelectOption(7); }), 1, 0);
  g2->addWidget(b_.Option(c_.Option8, [this] { c_.SelectOption(8); }), 2, 0);
  g2->addWidget(b_.Option(c_.Option9, [this] { c_.SelectOption(9); }), 3, 0);
  g2->addWidget(b_.Box(c_.Text3, nullptr, "Resistive termination value"), 3, 1);
  top->addWidget(term);

  auto* window = new QGroupBox("Window Function", this);
  auto* g3 = new QGridLayout(window);
  g3->addWidget(b_.Option(c_.Option1, [this] { c_.SelectOption(1); }), 0, 0);
  g3->addWidget(b_.Option(c_.Option2, [this] { c_.SelectOption(2); }), 1, 0);
  g3->addWidget(b_.Option(c_.Option3, [this] { c_.SelectOption(3); }), 2, 0);
  g3->addWidget(new QLabel("Order", window), 2, 1);
  g3->addWidget(b_.Box(c_.Text4, nullptr, "Kaiser Bessel window order"), 2, 2);
  top->addWidget(window);

  auto* buttons = new QHBoxLayout();
  QPushButton* apply = b_.Button(c_.Command1, [this] { c_.Command1_Click(); });
  apply->setDefault(true);
  buttons->addWidget(apply);
  buttons->addWidget(b_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  top->addLayout(buttons);
  Sync();
}

void TdOptionsView::Sync() {
  b_.Sync();
  if (c_.Visible != isVisible()) setVisible(c_.Visible);
}

// The event is ignored, so Qt does not close the dialog; Sync hides it according to what
// QueryUnload did to Visible.
void TdOptionsView::closeEvent(QCloseEvent* e) {
  c_.QueryUnload();
  e->ignore();
  Sync();
}

// Escape acts as the Command2 button; the base reject is left out because Sync does the hiding.
void TdOptionsView::reject() {
  c_.Command2_Click();
  Sync();
}

TdrSweepView::TdrSweepView(TdrSweepController& c, QWidget* parent)
    : QDialog(parent), c_(c), b_(this, [this] { Sync(); }) {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* points = new QGroupBox(QString::fromStdString(c_.Frame1.Caption), this);
  auto* h = new QHBoxLayout(points);
  // SelectPoints takes the number of points itself, not a button index.
  h->addWidget(b_.Option(c_.Option512, [this] { c_.SelectPoints(512); }));
  h->addWidget(b_.Option(c_.Option1024, [this] { c_.SelectPoints(1024); }));
  h->addWidget(b_.Option(c_.Option2048, [this] { c_.SelectPoints(2048); }));
  h->addWidget(b_.Option(c_.Option4096, [this] { c_.SelectPoints(4096); }));
  top->addWidget(points);

  auto* g = new QGridLayout();
  g->addWidget(new QLabel("Enter start freq (MHz)", this), 0, 0);
  g->addWidget(b_.Box(c_.StartText), 0, 1);
  g->addWidget(new QLabel("Enter stop freq (MHz)", this), 1, 0);
  g->addWidget(b_.Box(c_.StopText), 1, 1);
  // One handler serves both options: true selects the dielectric entry, false the velocity entry.
  g->addWidget(b_.Option(c_.OptionDielectric, [this] { c_.SelectDielectric(true); }), 2, 0);
  g->addWidget(b_.Box(c_.DielectricText, &c_.DielectricBox), 2, 1);
  g->addWidget(b_.Option(c_.OptionVelocity, [this] { c_.SelectDielectric(false); }), 3, 0);
  g->addWidget(b_.Box(c_.VelocityText, &c_.VelocityBox), 3, 1);
  g->addWidget(b_.Button(c_.CalculateRange, [this] { c_.CalculateRange_Click(); }), 4, 0, 1, 2);
  g->addWidget(new QLabel("range, ns", this), 5, 0);
  // The label is stored while it is added, because the Sync that ends the constructor writes
  // through range_, metres_ and resolution_.
  g->addWidget(range_ = new QLabel(this), 5, 1);
  g->addWidget(new QLabel("metres", this), 6, 0);
  g->addWidget(metres_ = new QLabel(this), 6, 1);
  g->addWidget(new QLabel("resolution, ps", this), 7, 0);
  g->addWidget(resolution_ = new QLabel(this), 7, 1);
  top->addLayout(g);
  top->addWidget(b_.Button(c_.ApplyParameters, [this] { c_.ApplyParameters_Click(); }));
  top->addWidget(b_.Button(c_.Exit, [this] { c_.Exit_Click(); }));
  Sync();
}

void TdrSweepView::Sync() {
  b_.Sync();
  range_->setText(QString::fromStdString(c_.RangeNs));
  metres_->setText(QString::fromStdString(c_.Metres));
  resolution_->setText(QString::fromStdString(c_.ResolutionPs));
  // Only hides, unlike TdOptionsView, so the Sync in the constructor cannot open the window;
  // showing is left to the caller.
  if (!c_.Visible && isVisible()) hide();
}

// Exit_Click runs first so that the controller learns of the close; accepting the event then lets
// Qt close the window.
void TdrSweepView::closeEvent(QCloseEvent* e) {
  c_.Exit_Click();
  e->accept();
}

// Escape takes the same exit. QDialog::reject then hides the window and ends a running exec with
// Rejected.
void TdrSweepView::reject() {
  c_.Exit_Click();
  QDialog::reject();
}

}  // namespace vorn
