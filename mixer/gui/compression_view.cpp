/*
 * Builds the output-compression window: four numbered steps, the result boxes, the menus and the
 * graph. Buttons and typed boxes act on the controller, and Sync copies its texts, ticks and
 * visible flag back to the widgets. Closing follows the controller's flag too.
 */
#include "mixer/gui/compression_view.h"

#include "mixer/gui/setup_pictures.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn {

CompressionView::CompressionView(CompressionController& dialog, CompressionFiles& files, MixGraphWidget* graph,
                                 Prompter* prompter, const SchemeColours& colours, QWidget* parent)
    : MixStepDialog(prompter, colours, parent), dlg_(dialog), files_(files) {
  auto* menu = new QMenuBar(this);
  QMenu* file = menu->addMenu("File");
  Command(file, "Load cal and plan", [this] { files_.LoadCal(); });
  Command(file, "Save cal and plan", [this] { files_.SaveCal(); });
  Command(file, "Save measurements", [this] { files_.SaveMixMeas(); });
  Command(file, "Print", [this] { PrintWindow(); });
  QMenu* instruments = menu->addMenu("Instruments");
  // OpenInstruments is optional; with no handler set the command does nothing.
  Command(instruments, "Select LO source and power meter", [this] {
    if (OpenInstruments) OpenInstruments();
  });
  Command(instruments, "Set IF cable loss", [this] {
    if (OpenIfCable) OpenIfCable();
  });
  auto* top = new QHBoxLayout(this);
  top->setMenuBar(menu);
  auto* left = new QVBoxLayout;
  // Index 0 stays unused so that the numbers match the controller's boxes. i is captured by value,
  // as each handler needs its own.
  for (int i = 1; i <= 8; ++i)
    text_[static_cast<std::size_t>(i)] = Box(this, [this, i](const std::string& t) { dlg_.SetBox(i, t); });
  // Box 3 is the LO frequency: it cannot be typed and shows what the controller puts there.
  text_[3]->setEnabled(false);

  auto* f1 = new QGroupBox("1. Measurement plan", this);
  auto* g1 = new QGridLayout(f1);
  const char* labels[] = {"RF (MHz)", "IF (MHz)", "LO (MHz)"};
  for (int i = 0; i < 3; ++i) {
    g1->addWidget(new QLabel(labels[i], f1), i, 0);
    g1->addWidget(text_[static_cast<std::size_t>(i + 1)], i, 1);
  }
  check1_ = new QCheckBox("Hi side LO", f1);
  g1->addWidget(check1_, 2, 2);
  g1->addWidget(new QLabel("LO (dBm)", f1), 3, 0);
  g1->addWidget(text_[6], 3, 1);
  g1->addWidget(new QLabel("RF (dBm)", f1), 4, 0);
  g1->addWidget(text_[4], 4, 1);
  g1->addWidget(text_[5], 4, 2);
  g1->addWidget(Button(dlg_.Command1, [this] { dlg_.Command1_Click(); }, f1), 5, 1, 1, 2);
  connect(check1_, &QCheckBox::toggled, this, [this](bool on) { dlg_.Check1 = on; });
  left->addWidget(f1);

  auto* f2 = new QGroupBox("2. Power calibration", this);
  auto* g2 = new QHBoxLayout(f2);
  g2->addWidget(Button(dlg_.Command2, [this] { dlg_.Command2_Click(); }, f2));
  check2_ = new QCheckBox("Skip this step", f2);
  check2_->setToolTip(
      "Check to skip a power calibration using an external power meter. instead use stored instrument sensitivity "
      "values.");
  // clicked fires for the user's action only, so the setChecked in Sync does not call SetSkip
  // again. The Sync here shows at once what SetSkip changed.
  connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
    dlg_.SetSkip(on);
    Sync();
  });
  g2->addWidget(check2_);
  FramePicture(f2, SetupPicture::CompressionPower);
  left->addWidget(f2);

  auto* f3 = new QGroupBox("3. Through calibration", this);
  (new QHBoxLayout(f3))->addWidget(Button(dlg_.Command5, [this] { dlg_.Command5_Click(); }, f3));
  FramePicture(f3, SetupPicture::CompressionThrough);
  left->addWidget(f3);
  auto* f4 = new QGroupBox("4. Measurement", this);
  (new QHBoxLayout(f4))->addWidget(Button(dlg_.Command3, [this] { dlg_.Command3_Click(); }, f4));
  FramePicture(f4, SetupPicture::CompressionMixer);
  left->addWidget(f4);

  auto* f5 = new QGroupBox("Compression values", this);
  auto* g5 = new QGridLayout(f5);
  g5->addWidget(new QLabel("Pin (dBm) for 0.1 dB compression", f5), 0, 0);
  g5->addWidget(text_[7], 0, 1);
  g5->addWidget(new QLabel("Pin (dBm) for 1 dB compression", f5), 1, 0);
  g5->addWidget(text_[8], 1, 1);
  left->addWidget(f5);
  left->addWidget(Button(dlg_.Command4, [this] { dlg_.Command4_Click(); }, this));
  left->addStretch();
  top->addLayout(left);
  // The graph is created by the caller; with this parent, Qt deletes it together with the dialog.
  graph->setParent(this);
  top->addWidget(graph, 1);
  Sync();
}

void CompressionView::Sync() {
  setWindowTitle(QString::fromStdString(dlg_.Caption));
  for (int i = 1; i <= 8; ++i) SetText(text_[static_cast<std::size_t>(i)], dlg_.Text[static_cast<std::size_t>(i)]);
  // This emits toggled when the tick changes, which only writes the same value back to Check1.
  check1_->setChecked(dlg_.Check1);
  check2_->setChecked(dlg_.Check2);
  PaintButtons();
  // Ends exec once the controller has hidden the dialog. The constructor's Sync passes here before
  // the window is shown, and isVisible then keeps accept from being called.
  if (!dlg_.Visible && isVisible()) accept();
}

void CompressionView::RunModal() {
  // Set before exec, since a Sync while the window is open would otherwise close it.
  dlg_.Visible = true;
  Sync();
  exec();
}

}  // namespace vorn
