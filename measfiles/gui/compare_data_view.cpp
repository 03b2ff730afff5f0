/*
 * Builds the compare window and keeps it in step with its controller. A button click or a tick
 * runs a controller handler and then Sync, which copies the controller's fields back into the
 * widgets and shows or hides the window by Form.Visible. The heading flows the other way, into the
 * controller at each edit, and syncing_ keeps Sync's own text changes from being taken for edits.
 */
#include "measfiles/gui/compare_data_view.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "controls/gui/service_widgets.h"

namespace vorn {

namespace {

// The colour-scheme highlight of a completed step.
void MirrorColour(QPushButton* b, const DialogControl& c) {
  b->setStyleSheet(c.Colour == SchemeColour::ButtonOn ? "background-color: #7DAED3;" : "");
}

}  // namespace

CompareDataView::CompareDataView(CompareDataController& c, QWidget* parent) : QDialog(parent), c_(c) {
  setModal(false);
  auto* top = new QVBoxLayout(this);
  frame1_ = new QGroupBox(this);
  auto* f1 = new QGridLayout(frame1_);
  label1_ = new QLabel(frame1_);
  label2_ = new QLabel(frame1_);
  command1_ = new QPushButton(frame1_);
  command2_ = new QPushButton(frame1_);
  check1_ = new QCheckBox(frame1_);
  f1->addWidget(label1_, 0, 0);
  f1->addWidget(label2_, 0, 1);
  f1->addWidget(command1_, 1, 0);
  f1->addWidget(command2_, 1, 1);
  f1->addWidget(check1_, 2, 1);
  top->addWidget(frame1_);

  frame2_ = new QGroupBox(this);
  auto* f2 = new QVBoxLayout(frame2_);
  text2_ = new QPlainTextEdit(frame2_);
  text2_->setMaximumHeight(60);
  f2->addWidget(text2_);
  top->addWidget(frame2_);

  text1_ = new QPlainTextEdit(this);
  text1_->setReadOnly(true);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  top->addWidget(text1_, 1);

  auto* buttons = new QHBoxLayout;
  command3_ = new QPushButton(this);
  command7_ = new QPushButton(this);
  command5_ = new QPushButton(this);
  command6_ = new QPushButton(this);
  command4_ = new QPushButton(this);
  for (QPushButton* b : {command3_, command7_, command5_, command6_, command4_}) buttons->addWidget(b);
  top->addLayout(buttons);

  // Handlers change the controller's fields, not the widgets, so Sync has to follow each one or
  // the window would go on showing the old state.
  auto on = [this](QPushButton* b, std::function<void()> handler) {
    connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
      handler();
      Sync();
    });
  };
  on(command1_, [this] { c_.Command1_Click(); });
  on(command2_, [this] { c_.Command2_Click(); });
  on(command3_, [this] { c_.Command3_Click(); });
  on(command4_, [this] { c_.Command4_Click(); });
  on(command5_, [this] { c_.Command5_Click(); });
  on(command6_, [this] { c_.Command6_Click(); });
  on(command7_, [this] { c_.Command7_Click(); });
  // Qt does not emit clicked when code sets the tick, so mirroring Check1 in Sync does not run
  // this handler again.
  connect(check1_, &QCheckBox::clicked, this, [this](bool ticked) {
    c_.Check1_Click(ticked);
    Sync();
  });
  // textChanged is also emitted when code sets the text, hence the syncing_ test. Storing the
  // heading at each edit means a handler run by a later click finds the current text.
  connect(text2_, &QPlainTextEdit::textChanged, this, [this] {
    if (!syncing_) c_.Text2.Caption = text2_->toPlainText().toStdString();
  });
  resize(760, 560);
  Sync();
}

void CompareDataView::Sync() {
  syncing_ = true;
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  MirrorControl(frame1_, c_.Frame1);
  MirrorControl(frame2_, c_.Frame2);
  MirrorControl(label1_, c_.Label1);
  MirrorControl(label2_, c_.Label2);
  MirrorControl(check1_, c_.Check1);
  for (auto [b, f] : {std::pair{command1_, &c_.Command1}, {command2_, &c_.Command2}, {command3_, &c_.Command3},
                      {command4_, &c_.Command4}, {command5_, &c_.Command5}, {command6_, &c_.Command6},
                      {command7_, &c_.Command7}}) {
    MirrorControl(b, *f);
    MirrorColour(b, *f);
  }
  const QString heading = QString::fromStdString(c_.Text2.Caption);
  // setPlainText moves the cursor to the start and drops the undo history. Text just typed is
  // already in Caption, so the two are equal here and the user's cursor stays where it is.
  if (text2_->toPlainText() != heading) text2_->setPlainText(heading);
  text1_->setPlainText(QString::fromStdString(c_.Text1.Caption));
  // Comes after the widgets are filled, so a window being opened appears with its current
  // contents.
  if (c_.Form.Visible && !isVisible()) show();
  if (!c_.Form.Visible && isVisible()) hide();
  syncing_ = false;
}

// Esc lands here, and so does the close box, because QDialog's closeEvent calls reject(). Both
// count as a click on "Close"; the base reject() is not called, so the window goes away through
// Sync once Form.Visible is false.
void CompareDataView::reject() {
  c_.Command4_Click();
  Sync();
}

}  // namespace vorn
