#include "mixer/gui/isolation_view.h"

#include "mixer/gui/setup_pictures.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vorn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MixStepDialog::MixStepDialog(Prompter* prompter, const SchemeColours& colours, QWidget* parent)
    : QDialog(parent), prompter_(prompter), colours_(colours), printer_(*this, kMixPrintPageFraction) {
  setModal(true);
  // A run lets events through after every point: the buttons it locks show it.
  auto* refresh = new QTimer(this);
  refresh->setInterval(150);
  connect(refresh, &QTimer::timeout, this, [this] {
    if (isVisible()) Sync();
  });
  refresh->start();
}

QPushButton* MixStepDialog::Button(const DialogControl& c, std::function<void()> onClick, QWidget* parent) {
  auto* b = new QPushButton(Q(c.Caption), parent);
  connect(b, &QPushButton::clicked, this, [this, onClick] {
    onClick();
    Sync();
  });
  buttons_.emplace_back(b, &c);
  return b;
}

QLineEdit* MixStepDialog::Box(QWidget* parent, std::function<void(const std::string&)> typed) {
  auto* e = new QLineEdit(parent);
  e->setMaximumWidth(90);
  connect(e, &QLineEdit::textEdited, this, [typed](const QString& t) { typed(t.toStdString()); });
  return e;
}

QAction* MixStepDialog::Command(QMenu* menu, const char* caption, std::function<void()> run) {
  QAction* a = menu->addAction(caption);
  connect(a, &QAction::triggered, this, [this, run] {
    run();
    Sync();
  });
  return a;
}

void MixStepDialog::PaintButtons() {
  for (auto& [b, c] : buttons_) {
    b->setText(Q(c->Caption));
    b->setToolTip(Q(c->ToolTip));
    b->setEnabled(c->Enabled);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, colours_.Of(c->Colour, p.color(QPalette::Button)));
    b->setPalette(p);
    b->setAutoFillBackground(true);
  }
}

void MixStepDialog::FramePicture(QGroupBox* frame, SetupPicture which) {
  // The picture ends the frame's row of controls.
  auto* picture = SetupPictureLabel(which, kFramePictureScale, frame);
  picture->setObjectName("setupPicture");
  if (frame->layout() != nullptr) frame->layout()->addWidget(picture);
}

void MixStepDialog::SetText(QLineEdit* e, const std::string& text) {
  if (e->text() != Q(text)) e->setText(Q(text));
}

IsolationHelpView::IsolationHelpView(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setWindowTitle("Mixer isolation measurement basic set up");
  auto* layout = new QVBoxLayout(this);
  auto* picture = SetupPictureLabel(SetupPicture::IsolationOverview, 1.0, this);
  picture->setObjectName("setupPicture");
  layout->addWidget(picture);
  auto* close = new QPushButton("Close", this);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  layout->addWidget(close, 0, Qt::AlignRight);
}

IsolationView::IsolationView(IsolationController& dialog, IsolationFiles& files, MixGraphWidget* graph,
                             Prompter* prompter, const SchemeColours& colours, QWidget* parent)
    : MixStepDialog(prompter, colours, parent), dlg_(dialog), files_(files) {
  auto* menu = new QMenuBar(this);
  QMenu* file = menu->addMenu("File");
  Command(file, "Load cal and plan", [this] { files_.Load_cal_plan(); });
  Command(file, "Save cal and plan", [this] { files_.Save_cal_plan(); });
  Command(file, "Save measurements", [this] { files_.Save_meas(); });
  Command(file, "Set graph vertical scale", [this] { dlg_.Set_graph_scale_Click(); });
  Command(file, "Print", [this] { PrintWindow(); });
  QMenu* instruments = menu->addMenu("Instruments");
  Command(instruments, "Select LO source and power meter", [this] {
    if (OpenInstruments) OpenInstruments();
  });
  auto* top = new QHBoxLayout(this);
  top->setMenuBar(menu);
  auto* left = new QVBoxLayout;
  for (int i = 1; i <= 9; ++i)
    text_[static_cast<std::size_t>(i)] = Box(this, [this, i](const std::string& t) { dlg_.SetBox(i, t); });

  auto* f1 = new QGroupBox("1. Measurement plan", this);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(new QLabel("Start (MHz)", f1), 0, 1);
  g1->addWidget(new QLabel("Stop (MHz)", f1), 0, 2);
  g1->addWidget(new QLabel("IF (MHz)", f1), 0, 3);
  g1->addWidget(new QLabel("RF", f1), 1, 0);
  g1->addWidget(text_[1], 1, 1);
  g1->addWidget(text_[2], 1, 2);
  g1->addWidget(text_[5], 1, 3);
  check1_ = new QCheckBox("Hi side", f1);
  g1->addWidget(check1_, 1, 4);
  g1->addWidget(new QLabel("LO", f1), 2, 0);
  g1->addWidget(text_[3], 2, 1);
  g1->addWidget(text_[4], 2, 2);
  g1->addWidget(text_[6], 2, 3);
  check2_ = new QCheckBox("Hi side", f1);
  g1->addWidget(check2_, 2, 4);
  text_[1]->setToolTip("Set RF range for RF to IF isolation measurement");
  text_[3]->setToolTip("Set LO range for LO to IF and RF isolation measurement");
  g1->addWidget(new QLabel("Measurement points (2 to 201)", f1), 3, 0, 1, 2);
  g1->addWidget(text_[7], 3, 2);
  g1->addWidget(new QLabel("LO (dBm)", f1), 4, 0, 1, 2);
  g1->addWidget(text_[8], 4, 2);
  g1->addWidget(Button(dlg_.Command3, [this] { dlg_.Command3_Click(); }, f1), 4, 3, 1, 2);
  connect(check1_, &QCheckBox::toggled, this, [this](bool on) { dlg_.Check1 = on; });
  connect(check2_, &QCheckBox::toggled, this, [this](bool on) { dlg_.Check2 = on; });
  left->addWidget(f1);

  auto* f2 = new QGroupBox("2. Calibration", this);
  auto* g2 = new QHBoxLayout(f2);
  g2->addWidget(Button(dlg_.Command1, [this] { dlg_.Command1_Click(); }, f2));
  g2->addWidget(Button(dlg_.Command2, [this] { dlg_.Command2_Click(); }, f2));
  g2->addWidget(Button(dlg_.Command5, [this] { dlg_.Help_Click(); }, f2));
  FramePicture(f2, SetupPicture::IsolationThrough);
  left->addWidget(f2);

  auto* f3 = new QGroupBox("3. Measurement", this);
  auto* g3 = new QHBoxLayout(f3);
  g3->addWidget(Button(dlg_.Command4, [this] { dlg_.Command4_Click(); }, f3));
  g3->addWidget(Button(dlg_.Command6, [this] { dlg_.Command6_Click(); }, f3));
  g3->addWidget(Button(dlg_.Command8, [this] { dlg_.Help_Click(); }, f3));
  FramePicture(f3, SetupPicture::IsolationMixer);
  left->addWidget(f3);
  left->addWidget(Button(dlg_.Command7, [this] { dlg_.Command7_Click(); }, this));
  left->addStretch();
  top->addLayout(left);

  auto* right = new QVBoxLayout;
  graph->setParent(this);
  right->addWidget(graph, 1);
  auto* info = new QGroupBox("Additional measurement information", this);
  (new QVBoxLayout(info))->addWidget(text_[9]);
  text_[9]->setMaximumWidth(QWIDGETSIZE_MAX);
  right->addWidget(info);
  top->addLayout(right, 1);
  Sync();
}

void IsolationView::Sync() {
  setWindowTitle(Q(dlg_.Caption));
  for (int i = 1; i <= 9; ++i) SetText(text_[static_cast<std::size_t>(i)], dlg_.Text[static_cast<std::size_t>(i)]);
  check1_->setChecked(dlg_.Check1);
  check2_->setChecked(dlg_.Check2);
  PaintButtons();
  if (!dlg_.Visible && isVisible()) accept();
}

void IsolationView::RunModal() {
  dlg_.Visible = true;
  Sync();
  exec();
}

}  // namespace vorn
