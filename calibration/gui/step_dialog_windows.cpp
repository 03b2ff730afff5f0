/*
 * Puts a modal window in front of each step dialog of one StepDialogsController, which holds the
 * button states and decides whether a dialog stays open. A click goes to the controller first,
 * Sync then copies the controller's state back into the widgets, and the window hides once the
 * controller no longer reports the dialog visible. QtCalOtherSteps owns both the controller and
 * the windows and opens the one that belongs to the requested step.
 */
#include "calibration/gui/step_dialog_windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/gui/colour_value.h"
#include "controls/gui/scheme_apply.h"
#include "controls/gui/service_widgets.h"
#include "state/colour_state.h"

namespace vorn {

StepDialogWindow::StepDialogWindow(StepDialogsController& dialogs, StepDialog which, const ColourRoles& colours,
                                   QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), which_(which), colours_(colours) {
  setWindowTitle(QString::fromUtf8(dialogs_.Caption(which_)));
  auto* top = new QVBoxLayout(this);
  auto* frame = new QGroupBox("Click to Measure", this);
  auto* fl = new QVBoxLayout(frame);
  b1_ = new QPushButton(frame);
  fl->addWidget(b1_);
  // ThruCalForm has a single measure button, so b2_ stays null there and later uses must test it.
  if (which_ != StepDialog::ThruCalForm) {
    b2_ = new QPushButton(frame);
    fl->addWidget(b2_);
  }
  top->addWidget(frame);
  close_ = new QPushButton(QString::fromUtf8(dialogs_.CloseCaption()), this);
  top->addWidget(close_);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one.
  for (QPushButton* b : {b1_, b2_, close_})
    if (b) b->setAutoDefault(false);
  connect(b1_, &QPushButton::clicked, this, [this] { Clicked(1); });
  if (b2_) connect(b2_, &QPushButton::clicked, this, [this] { Clicked(2); });
  // The controller numbers "Close" after the measure buttons: 3 with two of them, 2 on
  // ThruCalForm.
  connect(close_, &QPushButton::clicked, this, [this] { Clicked(which_ == StepDialog::ThruCalForm ? 2 : 3); });
}

void StepDialogWindow::Clicked(int button) {
  dialogs_.Click(which_, button);
  Sync();
  // Hiding also ends the exec() that ShowModal is waiting in.
  if (!dialogs_.Visible(which_)) hide();
}

void StepDialogWindow::Sync() {
  StepDialogButtons& b = dialogs_.Buttons(which_);
  auto mirror = [this](QPushButton* w, const DialogControl& c) {
    if (!w) return;
    MirrorControl(w, c);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Button, ColourValueToQColor(c.Colour == SchemeColour::ButtonOn ? colours_.ButtonOnColour
                                                                                          : colours_.ButtonColour));
    w->setPalette(pal);
  };
  mirror(b1_, b.Command1);
  mirror(b2_, b.Command2);
}

void StepDialogWindow::ApplyScheme() {
  StepDialogButtons& b = dialogs_.Buttons(which_);
  // The state is reset, not just the widgets, because Sync repaints from these fields.
  b.Command1.Colour = SchemeColour::Button;
  b.Command2.Colour = SchemeColour::Button;
  if (which_ == StepDialog::OpenCal || which_ == StepDialog::ThruCalForm) ApplySchemeToWindow(this, colours_);
  Sync();
}

void StepDialogWindow::ShowModal() {
  dialogs_.Show(which_);
  Sync();
  exec();
}

void StepDialogWindow::closeEvent(QCloseEvent* e) {
  dialogs_.Form_QueryUnload(which_);
  // The close is refused and replaced by hide(), so the same window can be shown again.
  e->ignore();
  hide();
}

void StepDialogWindow::reject() {
  // Escape arrives here without a close event, so the controller has to be told here too.
  dialogs_.Form_QueryUnload(which_);
  hide();
}

QtCalOtherSteps::QtCalOtherSteps(CalibrationController& cal, Prompter* prompter, const ColourRoles& colours,
                                 QWidget* parent)
    : dialogs_(cal, prompter) {
  // The enum value is the index into windows_, so the values must stay within 0 to 3.
  for (StepDialog d : {StepDialog::OpenCal, StepDialog::ShortCal, StepDialog::MatchCal, StepDialog::ThruCalForm})
    windows_[static_cast<int>(d)] = std::make_unique<StepDialogWindow>(dialogs_, d, colours, parent);
}

QtCalOtherSteps::~QtCalOtherSteps() = default;

StepDialogWindow& QtCalOtherSteps::Window(StepDialog d) { return *windows_[static_cast<int>(d)]; }

void QtCalOtherSteps::ShowMatchCal() { Window(StepDialog::MatchCal).ShowModal(); }
void QtCalOtherSteps::ShowShortCal() { Window(StepDialog::ShortCal).ShowModal(); }
void QtCalOtherSteps::ShowOpenCal() { Window(StepDialog::OpenCal).ShowModal(); }
void QtCalOtherSteps::ShowThruCalForm() { Window(StepDialog::ThruCalForm).ShowModal(); }

}  // namespace vorn
