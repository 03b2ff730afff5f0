/*
 * Builds the conversion-loss dialog's window and keeps it in step with its controllers. Button
 * clicks go to the controllers first, and Sync then copies their state back into the widgets, so
 * the controllers hold the state and the widgets show it. Typed boxes and ticks write straight
 * through without a Sync. Closing works the same way: the controller clears its visible flag and
 * Sync ends the modal loop. The controllers are held by reference and have to outlive the view.
 */
#include "mixer/gui/conversion_loss_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mixer/mixer_files_commands.h"

namespace vorn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Keeps the control's address, not a copy, so that Sync can repaint the button from its current
// caption, colour and enabled state. The control must therefore outlive the view.
QPushButton* ConversionLossView::Button(const DialogControl& c, std::function<void()> onClick) {
  auto* b = new QPushButton(Q(c.Caption), this);
  connect(b, &QPushButton::clicked, this, [this, onClick] {
    onClick();
    Sync();
  });
  buttons_.emplace_back(b, &c);
  return b;
}

// Help buttons are not entered in buttons_, so the run lock leaves them usable.
QPushButton* ConversionLossView::HelpButton(MixerHelp which, QWidget* parent) {
  auto* b = new QPushButton("Help", parent);
  b->setToolTip("Click for set up information");
  connect(b, &QPushButton::clicked, this, [this, which] {
    // The library's build of the dialog has no set-up picture.
    if (which == MixerHelp::Overview && !dlg_.HasOverviewHelp()) return;
    if (OpenHelp) OpenHelp(which);
  });
  return b;
}

// Until this is called the load and save commands do nothing but Sync. Both pointers are borrowed
// and looked up at each click, so they may be set after construction.
void ConversionLossView::UseFiles(ConversionLossFiles& files, Prompter* prompter) {
  files_ = &files;
  prompter_ = prompter;
}

// Qt brings Escape and the window's close button here. They take the same way out as Exit, and the
// dialog closes only if the controller clears Visible; QDialog's own reject is not called.
void ConversionLossView::reject() {
  dlg_.Command1_Click();
  Sync();
}

// Visible goes true first, as a Sync during exec would otherwise close the dialog at once.
void ConversionLossView::RunModal() {
  dlg_.Visible = true;
  Sync();
  exec();
}

void ConversionLossView::Paint(QPushButton* b, const DialogControl& c) {
  b->setText(Q(c.Caption));
  b->setEnabled(c.Enabled);
  QPalette p = b->palette();
  p.setColor(QPalette::Button, colours_.Of(c.Colour, p.color(QPalette::Button)));
  b->setPalette(p);
  b->setAutoFillBackground(true);
}

ConversionLossView::ConversionLossView(ConversionLossController& dialog, MixerCalibration& cal,
                                       MixerLevelCalibration& level, ConversionLossMeasurement& meas,
                                       MixGraphWidget* graph1, MixGraphWidget* graph2, const SchemeColours& colours,
                                       QWidget* parent)
    : QDialog(parent),
      dlg_(dialog),
      cal_(cal),
      level_(level),
      meas_(meas),
      colours_(colours),
      printer_(*this, kMixPrintPageFraction) {
  auto* menu = new QMenuBar(this);
  fileMenu_ = menu->addMenu("File");
  const std::pair<const char*, std::function<void(ConversionLossFiles&)>> fileCommands[] = {
      {"Load cal and plan", [](ConversionLossFiles& f) { f.Mixer_load_cal(); }},
      {"Save cal and plan", [](ConversionLossFiles& f) { f.Mixer_save_cal(); }},
      {"Save Measurements", [](ConversionLossFiles& f) { f.Mixer_save_meas(); }},
  };
  for (const auto& [caption, command] : fileCommands) {
    QAction* action = fileMenu_->addAction(caption);
    // Sync greys this action during a run. It is picked by being first, so reordering the table
    // would lock another command.
    if (!loadAction_) loadAction_ = action;  // "Load cal and plan", first
    // The command is copied into the handler because the table is gone when the constructor
    // returns.
    connect(action, &QAction::triggered, this, [this, run = command] {
      if (files_) run(*files_);
      Sync();
    });
  }
  connect(fileMenu_->addAction("Print"), &QAction::triggered, this,
          [this] { PrintWindowCommand(printer_, prompter_); });
  connect(fileMenu_->addAction("Set graphs vertical scales"), &QAction::triggered, this, [this] {
    if (OpenGraphScales) OpenGraphScales();
  });
  QMenu* instruments = menu->addMenu("Instruments");
  connect(instruments->addAction("Select LO source and power meter"), &QAction::triggered, this, [this] {
    if (OpenInstruments) OpenInstruments();
  });
  connect(instruments->addAction("Set IF cable loss"), &QAction::triggered, this, [this] {
    if (OpenIfCable) OpenIfCable();
  });
  auto* top = new QHBoxLayout(this);
  top->setMenuBar(menu);
  auto* left = new QVBoxLayout;
  for (int i = 1; i <= 15; ++i) {
    text_[static_cast<std::size_t>(i)] = new QLineEdit(this);
    text_[static_cast<std::size_t>(i)]->setMaximumWidth(90);
    // textEdited fires for the user's edits only, so the setText calls in Sync do not come back
    // through SetBox.
    connect(text_[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
            [this, i](const QString& t) { dlg_.SetBox(i, t.toStdString()); });
  }
  text_[9]->hide();  // the dialog has no ninth box
  auto* f1 = new QGroupBox("1. Set measurement plan", this);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(new QLabel("Start", f1), 0, 1);
  g1->addWidget(new QLabel("Stop", f1), 0, 2);
  const char* rows[] = {"RF Frequency (MHz)", "LO Frequency (MHz)", "IF Frequency (MHz)"};
  for (int r = 0; r < 3; ++r) {
    g1->addWidget(new QLabel(rows[r], f1), r + 1, 0);
    // Boxes go in pairs, start then stop: row 0 takes 1 and 2, row 1 takes 3 and 4, row 2 takes 5
    // and 6.
    g1->addWidget(text_[static_cast<std::size_t>(2 * r + 1)], r + 1, 1);
    g1->addWidget(text_[static_cast<std::size_t>(2 * r + 2)], r + 1, 2);
  }
  g1->addWidget(new QLabel("LO lev (dBm)", f1), 4, 0);
  g1->addWidget(text_[12], 4, 1);
  g1->addWidget(new QLabel("Measurement points\n(2 to 201)", f1), 5, 0);
  g1->addWidget(text_[7], 5, 1);
  highSide_ = new QCheckBox("High side", f1);
  g1->addWidget(highSide_, 5, 2);
  const char* modes[] = {"Sweep", "Sweep (var RF)", "Sweep (var LO)"};
  for (int i = 1; i <= 3; ++i) {
    option_[static_cast<std::size_t>(i)] = new QRadioButton(modes[i - 1], f1);
    g1->addWidget(option_[static_cast<std::size_t>(i)], 5 + i, 0);
    // Uses clicked and not toggled: the setChecked in Sync emits toggled, which would run
    // Option_Click again for a change the controller already holds.
    connect(option_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] {
      dlg_.Option_Click(i);
      Sync();
    });
  }
  // When Sync sets the tick, toggled only writes back the value it was read from.
  connect(highSide_, &QCheckBox::toggled, this, [this](bool on) { dlg_.Check1 = on; });
  g1->addWidget(Button(dlg_.Command2, [this] { dlg_.Command2_Click(); }), 8, 2);
  g1->addWidget(HelpButton(MixerHelp::Overview, f1), 8, 1);
  g1->addWidget(new QLabel("[Note: Port 1 power and measurement bandwidth  set in enhancement]", f1), 9, 0, 1, 3);
  left->addWidget(f1);

  auto* f2 = new QGroupBox("2.Through loss and optional reflection calibration", this);
  auto* g2 = new QGridLayout(f2);
  g2->addWidget(new QLabel("Frequency range  Start (MHz)", f2), 0, 0);
  g2->addWidget(text_[10], 0, 1);
  g2->addWidget(new QLabel("Stop (MHz)", f2), 0, 2);
  g2->addWidget(text_[11], 0, 3);
  g2->addWidget(new QLabel("Ports 1 and 2 cal kit", f2), 1, 0);
  g2->addWidget(text_[8], 1, 1, 1, 3);
  g2->addWidget(Button(dlg_.ShortOpenButton, [this] { cal_.ShortOpen_Click(); }), 2, 0);
  g2->addWidget(Button(dlg_.LoadButton, [this] { cal_.Load_Click(); }), 2, 1);
  g2->addWidget(Button(dlg_.ThruButton, [this] { cal_.Thru_Click(); }), 2, 2);
  g2->addWidget(Button(dlg_.CalApplyButton, [this] { cal_.Apply_Click(); }), 2, 3);
  ignore_ = new QCheckBox("Ignore", f2);
  ignore_->setToolTip("Click to ignore reflection errors");
  connect(ignore_, &QCheckBox::toggled, this, [this](bool on) { cal_.Check2 = on; });
  g2->addWidget(ignore_, 3, 0);
  // The calibration steps advance the bar as they measure, while the dialog waits.
  progress_ = new QProgressBar(f2);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  g2->addWidget(progress_, 3, 1, 1, 2);
  cal_.ProgressShown = [this](int value) { progress_->setValue(value); };
  // A run's start and end show at once: the buttons it locks are greyed while it reads.
  dlg_.RunLockShown = [this] { Sync(); };
  g2->addWidget(HelpButton(MixerHelp::Mismatch, f2), 3, 3);
  left->addWidget(f2);

  auto* f3 = new QGroupBox("3. Test signal level calibration", this);
  auto* g3 = new QGridLayout(f3);
  g3->addWidget(new QLabel("Frequency range  Start (MHz)", f3), 0, 0);
  g3->addWidget(text_[13], 0, 1);
  g3->addWidget(new QLabel("Stop (MHz)", f3), 0, 2);
  g3->addWidget(text_[14], 0, 3);
  g3->addWidget(Button(dlg_.LevelCalButton, [this] { level_.Command11_Click(); }), 1, 0, 1, 2);
  g3->addWidget(HelpButton(MixerHelp::LevelCal, f3), 1, 3);
  left->addWidget(f3);

  auto* bottom = new QHBoxLayout;
  QPushButton* measure = Button(dlg_.MeasureButton, [this] { meas_.Command8_Click(); });
  auto* exitButton = new QPushButton("Exit", this);
  connect(exitButton, &QPushButton::clicked, this, [this] {
    dlg_.Command1_Click();
    Sync();
  });
  bottom->addWidget(measure);
  bottom->addWidget(exitButton);
  left->addLayout(bottom);
  left->addStretch();
  top->addLayout(left);

  auto* right = new QVBoxLayout;
  graph1->setParent(this);
  graph2->setParent(this);
  right->addWidget(graph1);
  right->addWidget(graph2);
  auto* info = new QGroupBox("Aditional measurement information", this);
  (new QVBoxLayout(info))->addWidget(text_[15]);
  // Lifts the width limit of 90 given to the boxes above, as this one holds a whole sentence.
  text_[15]->setMaximumWidth(QWIDGETSIZE_MAX);
  text_[15]->setReadOnly(true);
  right->addWidget(info);
  top->addLayout(right, 1);
  Sync();
}

// Both callbacks capture this view while the controllers live on, so one left in place would call
// into a destroyed object.
ConversionLossView::~ConversionLossView() {
  cal_.ProgressShown = nullptr;
  dlg_.RunLockShown = nullptr;
}

void ConversionLossView::Sync() {
  setWindowTitle(Q(dlg_.Caption));
  // The text of box 15 belongs to the measurement, so it is fetched before the loop that shows the
  // boxes.
  dlg_.Text[15].Text = meas_.Text15;
  for (int i = 1; i <= 15; ++i) {
    const TextBox& t = dlg_.Text[static_cast<std::size_t>(i)];
    QLineEdit* e = text_[static_cast<std::size_t>(i)];
    // Setting an unchanged text again would move the cursor, so only differences are written.
    if (e->text() != Q(t.Text)) e->setText(Q(t.Text));
    e->setEnabled(t.Enabled);
  }
  // Qt unchecks the other radio buttons when one is checked and ignores setChecked(false) on the
  // checked one, so the choice moves when the loop reaches the true entry.
  for (int i = 1; i <= 3; ++i) option_[static_cast<std::size_t>(i)]->setChecked(dlg_.Option[static_cast<std::size_t>(i)]);
  highSide_->setChecked(dlg_.Check1);
  ignore_->setChecked(cal_.Check2);
  progress_->setValue(cal_.Progress);
  for (auto& [b, c] : buttons_) Paint(b, *c);
  // A load would replace the plan that the run is reading.
  if (loadAction_) loadAction_->setEnabled(!dlg_.RunInProgress());
  // accept ends exec. The isVisible test keeps the constructor's Sync, which can meet Visible
  // still false, from closing a window not yet shown.
  if (!dlg_.Visible && isVisible()) accept();
}

}  // namespace vorn
