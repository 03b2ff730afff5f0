/*
 * Puts the save and load dialogs on screen and owns them, with the compare dialog, for the main
 * window. A click goes to a controller handler or straight into a controller field, and a Sync
 * then redraws the widgets from the controller. The load and compare windows are modeless and are
 * shown or hidden by their Sync; the save window runs in exec(), so its After ends that loop when
 * the controller hides the form.
 */
#include "measfiles/gui/meas_files_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/gui/service_widgets.h"

namespace vorn {

namespace {

// A bold frame caption; a style sheet's font does not pass on to the frame's controls.
void BoldTitle(QGroupBox* box, bool bold) {
  box->setStyleSheet(bold ? "QGroupBox { font-weight: bold; }" : "");
}

}  // namespace

SaveMeasView::SaveMeasView(SaveMeasController& c, QWidget* parent) : QDialog(parent), c_(c) {
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* frames = new QHBoxLayout;
  top->addLayout(frames);

  select_ = new QGroupBox(this);
  auto* sel = new QGridLayout(select_);
  s11_ = new QCheckBox(select_);
  s21_ = new QCheckBox(select_);
  s12_ = new QCheckBox(select_);
  s22_ = new QCheckBox(select_);
  memMath_ = new QCheckBox(select_);
  uncorrected_ = new QCheckBox(select_);
  sel->addWidget(s11_, 0, 0);
  sel->addWidget(s21_, 0, 1);
  sel->addWidget(s12_, 1, 0);
  sel->addWidget(s22_, 1, 1);
  sel->addWidget(memMath_, 2, 0, 1, 2);
  sel->addWidget(uncorrected_, 3, 0, 1, 2);
  sel->setRowStretch(4, 1);
  frames->addWidget(select_);

  format_ = new QGroupBox(this);
  auto* fmt = new QVBoxLayout(format_);
  for (size_t i = 0; i < options_.size(); ++i) {
    options_[i] = new QRadioButton(format_);
    fmt->addWidget(options_[i]);
    connect(options_[i], &QRadioButton::clicked, this, [this, i] {
      if (syncing_) return;
      // The button's index is the SaveFormat value and also its place in c_.Options, so the three
      // orders must agree: the third button, i = 2, selects the format with value 2.
      c_.Option_Click(static_cast<SaveFormat>(i));
      After();
    });
  }
  commentLabel_ = new QLabel(format_);
  comment_ = new QComboBox(format_);
  comment_->setEditable(true);
  // Without this, Enter would add the typed text to the list by itself; the list is filled from
  // CommentHistory alone.
  comment_->setInsertPolicy(QComboBox::NoInsert);
  fmt->addWidget(commentLabel_);
  fmt->addWidget(comment_);
  frames->addWidget(format_);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(this);
  close_ = new QPushButton(this);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  top->addLayout(buttons);

  // These boxes have no handler of their own: the tick goes straight into the controller's field.
  // The field is held by reference, so the controller must outlive this view.
  auto bindCheck = [this](QCheckBox* box, DialogControl& field) {
    connect(box, &QCheckBox::clicked, this, [this, &field](bool on) {
      if (syncing_) return;
      field.Value = on;
      After();
    });
  };
  bindCheck(s11_, c_.CheckS11);
  bindCheck(s21_, c_.CheckS21);
  bindCheck(s12_, c_.CheckS12);
  bindCheck(s22_, c_.CheckS22);
  connect(memMath_, &QCheckBox::clicked, this, [this](bool on) {
    if (syncing_) return;
    c_.CheckMemMath_Click(on);
    After();
  });
  connect(uncorrected_, &QCheckBox::clicked, this, [this](bool on) {
    if (syncing_) return;
    c_.CheckUncorrected_Click(on);
    After();
  });
  // Sync's clear(), addItem() and setCurrentIndex() can change the edit text and emit this signal.
  // Without the syncing_ test, clear() would blank TcommentText before Sync had copied it back
  // into the box.
  connect(comment_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!syncing_) c_.TcommentText = t.toStdString();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    c_.SaveButton_Click();
    After();
  });
  connect(close_, &QPushButton::clicked, this, [this] {
    c_.CloseButton_Click();
    After();
  });
  Sync();
}

// Unlike the Sync of the modeless windows, this one leaves visibility alone: RunModal opens the
// dialog and After closes it.
void SaveMeasView::Sync() {
  syncing_ = true;
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  MirrorControl(select_, c_.FrameSelect);
  BoldTitle(select_, c_.FrameSelect.Bold);
  MirrorControl(format_, c_.FrameFormat);
  BoldTitle(format_, c_.FrameFormat.Bold);
  MirrorControl(s11_, c_.CheckS11);
  MirrorControl(s21_, c_.CheckS21);
  MirrorControl(s12_, c_.CheckS12);
  MirrorControl(s22_, c_.CheckS22);
  MirrorControl(memMath_, c_.CheckMemMath);
  MirrorControl(uncorrected_, c_.CheckUncorrected);
  for (size_t i = 0; i < options_.size(); ++i) MirrorControl(options_[i], c_.Options[i]);
  MirrorControl(commentLabel_, c_.CommentLabel);
  comment_->setToolTip(QString::fromStdString(c_.Tcomment.ToolTip));
  comment_->clear();
  for (const std::string& h : c_.CommentHistory) comment_->addItem(QString::fromStdString(h));
  // Selecting an entry puts its text into the edit field, so the user's own comment has to be
  // written after this step.
  comment_->setCurrentIndex(0);
  comment_->setEditText(QString::fromStdString(c_.TcommentText));
  MirrorControl(save_, c_.SaveButton);
  MirrorControl(close_, c_.CloseButton);
  syncing_ = false;
}

// Follows each handler. accept() ends the exec() in RunModal; its result code is not used, so it
// does not tell a save from a close.
void SaveMeasView::After() {
  Sync();
  if (!c_.Form.Visible && isVisible()) QDialog::accept();
}

// The fields are mirrored before exec(), which does not return until the dialog is closed.
void SaveMeasView::RunModal() {
  c_.Show();
  Sync();
  exec();
}

// After normally closes the dialog, as the "Close" button does. If the controller has left the
// form visible, the base reject() still ends exec(), so Esc cannot leave the user stuck in the
// modal loop.
void SaveMeasView::reject() {
  c_.CloseButton_Click();
  After();
  if (isVisible()) QDialog::reject();
}

// Form_Load comes first because the base closeEvent calls reject(), which runs the "Close"
// handler; that handler then works on the reloaded fields.
void SaveMeasView::closeEvent(QCloseEvent* e) {
  c_.Form_Load();
  Sync();
  QDialog::closeEvent(e);
}

LoadMeasView::LoadMeasView(LoadMeasController& c, QWidget* parent) : QDialog(parent), c_(c) {
  setModal(false);
  auto* top = new QVBoxLayout(this);
  frame_ = new QGroupBox(this);
  auto* fl = new QVBoxLayout(frame_);
  option1_ = new QRadioButton(frame_);
  option2_ = new QRadioButton(frame_);
  fl->addWidget(option1_);
  fl->addWidget(option2_);
  top->addWidget(frame_);
  command1_ = new QPushButton(this);
  command2_ = new QPushButton(this);
  command1_->setDefault(true);
  top->addWidget(command1_);
  top->addWidget(command2_);
  connect(option1_, &QRadioButton::clicked, this, [this] {
    c_.Option1_Click();
    Sync();
  });
  connect(option2_, &QRadioButton::clicked, this, [this] {
    c_.Option2_Click();
    Sync();
  });
  connect(command1_, &QPushButton::clicked, this, [this] {
    c_.Command1_Click();
    Sync();
  });
  connect(command2_, &QPushButton::clicked, this, [this] {
    c_.Command2_Click();
    Sync();
  });
  // Override cursors form a stack in Qt, so each call with true needs one with false.
  // Command1_Click keeps them paired through its PointerBack object.
  c_.BusyPointer = [](bool on) {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  Sync();
}

// Needs no syncing flag: the radio buttons are connected by clicked, which Qt does not emit when
// code sets their state.
void LoadMeasView::Sync() {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  MirrorControl(frame_, c_.Frame1);
  MirrorControl(option1_, c_.Option1);
  MirrorControl(option2_, c_.Option2);
  MirrorControl(command1_, c_.Command1);
  MirrorControl(command2_, c_.Command2);
  if (c_.Form.Visible && !isVisible()) show();
  if (!c_.Form.Visible && isVisible()) hide();
}

// Esc only hides the window, so the memory or data choice and the last file name are still there
// at the next opening.
void LoadMeasView::reject() {
  c_.Command2_Click();
  Sync();
}

// The close box, unlike Esc, resets the controller through Form_Unload. Sync has then already
// hidden the window, so the base closeEvent finds it invisible and does not call reject().
void LoadMeasView::closeEvent(QCloseEvent* e) {
  c_.Form_Unload();
  Sync();
  QDialog::closeEvent(e);
}

// The views keep references to the controllers, so the controllers are declared first: they are
// built before the views and destroyed after them. The save view is given as a factory, while the
// other two are built here.
MeasFilesWindows::MeasFilesWindows(VnaState& state, Prompter& prompter, GraphPort& graph,
                                   QWidget* parent)
    : state_(state),
      prompter_(prompter),
      save_(state, prompter),
      load_(state, prompter, graph),
      compare_(state, prompter),
      saveView_([this, parent] { return std::make_unique<SaveMeasView>(save_, parent); }),
      loadView_(std::make_unique<LoadMeasView>(load_, parent)),
      compareView_(std::make_unique<CompareDataView>(compare_, parent)) {}

// Drops the hook set by LoadMeasView's constructor before the views and controllers are destroyed.
MeasFilesWindows::~MeasFilesWindows() { load_.BusyPointer = nullptr; }

void MeasFilesWindows::ShowSaveMeasurements() { saveView_.Get().RunModal(); }

SaveMeasView& MeasFilesWindows::SaveView() { return saveView_.Get(); }

void MeasFilesWindows::SchemeSaveView(const ColourRoles& roles) { saveView_.Scheme(roles); }

void MeasFilesWindows::ShowLoadMeasurements() {
  if (!MayOpenLoadMeas(state_, prompter_)) return;
  load_.Show();
  loadView_->Sync();
  // An open window is not shown again by Sync, so raise() is what brings it to the front when the
  // menu item is chosen a second time.
  loadView_->raise();
}

// Sync repaints the two load buttons without opening a hidden window, since Form.Visible is not
// touched.
void MeasFilesWindows::SetDefaultScheme() {
  compare_.SetDefaultScheme();
  compareView_->Sync();
}

void MeasFilesWindows::ShowCompareData() {
  // The refusal has already shown its message, so there is nothing more to report here.
  if (!MayOpenCompareData(state_, prompter_)) return;
  compare_.Show();
  compareView_->Sync();
  compareView_->raise();
}

}  // namespace vorn
