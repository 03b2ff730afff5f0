/*
 * Lays out read-only result boxes, a progress bar, four command buttons and two pairs of radio
 * buttons over a controller that owns all the state. Clicks go through Forward, which runs a
 * controller handler and then Sync, so the widgets show what the handler left behind. The progress
 * bar is also bound directly to the controller, and the destructor undoes that link. Closing works
 * the same way as any other change: the controller hides its Form and the next Sync ends the modal
 * loop.
 */
#include "instrument/gui/self_test_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/gui/service_widgets.h"

namespace vorn {

DiagnosticsTestsView::DiagnosticsTestsView(DiagnosticsTestsController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  frame1_ = new QGroupBox(this);
  auto* grid = new QGridLayout(frame1_);
  for (int i = 0; i < 4; ++i) {
    labels_[i] = new QLabel(frame1_);
    boxes_[i] = new QLineEdit(frame1_);
    boxes_[i]->setReadOnly(true);
    grid->addWidget(labels_[i], i, 0);
    grid->addWidget(boxes_[i], i, 1);
  }
  layout->addWidget(frame1_);

  progress_ = new QProgressBar(this);
  BindProgress(progress_, c_.ProgressBar1);
  layout->addWidget(progress_);

  auto* buttons = new QHBoxLayout;
  using H = void (DiagnosticsTestsController::*)();
  const std::array<H, 4> handlers = {&DiagnosticsTestsController::Command1_Click,
                                     &DiagnosticsTestsController::Command2_Click,
                                     &DiagnosticsTestsController::Command3_Click,
                                     &DiagnosticsTestsController::Command4_Click};
  for (int i = 0; i < 4; ++i) {
    commands_[i] = new QPushButton(this);
    buttons->addWidget(commands_[i]);
    // The member pointer is captured by value because the handlers array is gone once the
    // constructor returns.
    connect(commands_[i], &QPushButton::clicked, this, [this, h = handlers[i]] { Forward(h); });
  }
  commands_[0]->setDefault(true);
  layout->addLayout(buttons);

  const std::array<H, 4> optionHandlers = {
      &DiagnosticsTestsController::Option1_Click, &DiagnosticsTestsController::Option2_Click,
      &DiagnosticsTestsController::Option3_Click, &DiagnosticsTestsController::Option4_Click};
  auto* switches = new QHBoxLayout;
  frame_ = new QGroupBox(this);
  frame2_ = new QGroupBox(this);
  auto* frameLayout = new QVBoxLayout(frame_);
  auto* frame2Layout = new QVBoxLayout(frame2_);
  for (int i = 0; i < 4; ++i) {
    // Qt makes radio buttons exclusive among siblings of one parent, so options 0 and 1 in frame_
    // and options 2 and 3 in frame2_ form two independent pairs.
    QGroupBox* owner = i < 2 ? frame_ : frame2_;
    options_[i] = new QRadioButton(owner);
    (i < 2 ? frameLayout : frame2Layout)->addWidget(options_[i]);
    connect(options_[i], &QRadioButton::clicked, this,
            [this, h = optionHandlers[i]] { Forward(h); });
  }
  switches->addWidget(frame_);
  switches->addWidget(frame2_);
  layout->addLayout(switches);
  Sync();
}

// The controller is only referenced and may outlive the dialog, so its progress callback is
// cleared before the progress bar is destroyed.
DiagnosticsTestsView::~DiagnosticsTestsView() { c_.ProgressBar1.onChange = nullptr; }

void DiagnosticsTestsView::Forward(void (DiagnosticsTestsController::*handler)()) {
  (c_.*handler)();
  Sync();
}

void DiagnosticsTestsView::Sync() {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  MirrorControl(frame1_, c_.Frame1);
  // The controller's numbering skips 2: rows 0 to 3 show Label1, 3, 4 and 5 beside Text1, 3, 4 and
  // 5, so both arrays must keep the same order.
  const std::array<const DialogControl*, 4> labels = {&c_.Label1, &c_.Label3, &c_.Label4,
                                                       &c_.Label5};
  const std::array<const DialogControl*, 4> boxes = {&c_.Text1, &c_.Text3, &c_.Text4, &c_.Text5};
  for (int i = 0; i < 4; ++i) {
    MirrorControl(labels_[i], *labels[i]);
    MirrorControl(boxes_[i], *boxes[i]);
  }
  progress_->setValue(c_.ProgressBar1.Value());
  const std::array<const DialogControl*, 4> commands = {&c_.Command1, &c_.Command2, &c_.Command3,
                                                         &c_.Command4};
  for (int i = 0; i < 4; ++i) MirrorControl(commands_[i], *commands[i]);
  MirrorControl(frame_, c_.Frame);
  MirrorControl(frame2_, c_.Frame2);
  const std::array<const DialogControl*, 4> options = {&c_.Option1, &c_.Option2, &c_.Option3,
                                                        &c_.Option4};
  for (int i = 0; i < 4; ++i) {
    // While exclusivity is on, Qt refuses to uncheck the selected button of a group and unchecks
    // siblings when another is checked. It is restored after each button for the user's clicks.
    options_[i]->setAutoExclusive(false);  // the controller decides which one is selected
    options_[i]->setCheckable(true);
    MirrorControl(options_[i], *options[i]);
    options_[i]->setAutoExclusive(true);
  }
  // The base accept is named directly; the isVisible test keeps the syncs before exec from closing
  // a dialog that is not open yet.
  if (!c_.Form.Visible && isVisible()) QDialog::accept();
}

void DiagnosticsTestsView::reject() {
  if (c_.Form.Visible) {
    // The dialog closes only if this handler hides the Form, through the accept in Sync; otherwise
    // it stays open.
    Forward(&DiagnosticsTestsController::Command2_Click);
  } else {
    QDialog::reject();
  }
}

void DiagnosticsTestsView::RunModal() {
  c_.Show();
  Sync();
  if (c_.Form.Visible) exec();
}

}  // namespace vorn
