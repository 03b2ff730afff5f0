/*
 * Builds the dialog's widgets and copies values both ways between them and the controller. Buttons
 * and menu entries go through Run: Take stores the widgets in the controller, the handler works on
 * those fields, and Sync shows what it left. The controller's fields therefore hold the lasting
 * state, and a widget edit counts once Take has run. The view also lends the controller a printer
 * for as long as the view lives, and Form.Visible decides in Sync whether the window is on screen.
 */
#include "trigger_capture/gui/save_on_trigger_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

// The position is the index into Panel.plotParams and Panel.saveParams, so S21 must stay ahead of
// S12.
const char* kParams[4] = {"S11", "S21", "S12", "S22"};
// Position o belongs to Panel.formats[o], from which the controller derives the file layout.
// Reordering these labels alone would make a button select another format.
const char* kFormats[7] = {"LogMag+Phase", "Mag+Phase", "Real+Imaginary", "Touchstone", "LogMag", "Phase", "Mag"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Keeps references to c and graph. The controller must outlive the view, since the destructor
// still reads c_.Printer.
SaveOnTriggerView::SaveOnTriggerView(SaveOnTriggerController& c, ChartAuxGraph& graph, QWidget* parent)
    : QDialog(parent), c_(c), graph_(graph) {
  setModal(false);
  auto* top = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  QMenu* file = menu->addMenu("File");
  file->addAction("Save status and data", this, [this] { Run([this] { c_.Save_status_Click(); }); });
  file->addAction("Load status and data", this, [this] { Run([this] { c_.Load_status_Click(); }); });
  file->addAction("Save Graphics", this, [this] { Run([this] { c_.Save_Graphics_Click(); }); });
  file->addAction("Print Form", this, [this] { Run([this] { c_.Print_form_Click(); }); });
  printer_ = std::make_unique<QtWindowPrinter>(*this);
  // The controller gets a plain pointer; printer_ keeps the ownership and the destructor takes the
  // pointer back.
  c_.Printer = printer_.get();
  menu->addAction("Help", this, [this] { Run([this] { c_.Help_SOT_Click(); }); });
  top->setMenuBar(menu);

  auto* body = new QHBoxLayout;
  top->addLayout(body);
  auto* side = new QVBoxLayout;
  body->addLayout(side);
  body->addWidget(graph.View(), 1);

  auto* capture = new QGroupBox(c_.State().IsLibrary() ? "Sweeeps to capture" : "Sweeps to capture");
  auto* cg = new QGridLayout(capture);
  cg->addWidget(new QLabel("Target number (2 to 1024)"), 0, 0);
  target_ = new QLineEdit;
  // Tool tips are copied once here; Sync does not refresh them.
  target_->setToolTip(Q(c_.Text1.ToolTip));
  cg->addWidget(target_, 0, 1);
  auto* apply = new QPushButton("Apply target");
  cg->addWidget(apply, 1, 0, 1, 2);
  cg->addWidget(new QLabel("Number captured"), 2, 0);
  captured_ = new QLabel;
  captured_->setToolTip(Q(c_.Text2.ToolTip));
  cg->addWidget(captured_, 2, 1);
  side->addWidget(capture);
  connect(apply, &QPushButton::clicked, this, [this] { Run([this] { c_.Command3_Click(); }); });

  auto* plot = new QGroupBox("Plot captured data");
  auto* pg = new QGridLayout(plot);
  auto* axes = new QGroupBox("Graph parameterrs");
  auto* ag = new QGridLayout(axes);
  ag->addWidget(new QLabel("Format"), 0, 0);
  format_ = new QComboBox;
  format_->setEditable(true);
  ag->addWidget(format_, 0, 1);
  ag->addWidget(new QLabel("Ymax"), 1, 0);
  ymax_ = new QLineEdit;
  ag->addWidget(ymax_, 1, 1);
  ag->addWidget(new QLabel("Ymin"), 2, 0);
  ymin_ = new QLineEdit;
  ag->addWidget(ymin_, 2, 1);
  pg->addWidget(axes, 0, 0);
  auto* data = new QGroupBox("Data  to plot");
  auto* dg = new QGridLayout(data);
  for (int q = 0; q < 4; ++q) {
    plotParams_[static_cast<std::size_t>(q)] = new QCheckBox(kParams[q]);
    // Two boxes to a row: q = 2 (S12) lands in row 1, column 0.
    dg->addWidget(plotParams_[static_cast<std::size_t>(q)], q / 2, q % 2);
  }
  plotSingle_ = new QCheckBox("Single freq (MHz)");
  plotSingle_->setToolTip("Select to plot data for single frequency. X-axis will represent sweep number.");
  plotFreq_ = new QLineEdit;
  dg->addWidget(plotSingle_, 2, 0);
  dg->addWidget(plotFreq_, 2, 1);
  normalise_ = new QCheckBox("Normalise to sweep");
  normalise_->setToolTip("Select to normalise plotted data to chosen captured sweep number.");
  refSweep_ = new QLineEdit;
  dg->addWidget(normalise_, 3, 0);
  dg->addWidget(refSweep_, 3, 1);
  dg->addWidget(new QLabel("Sweeps to plot"), 4, 0);
  sweeps_ = new QPlainTextEdit;
  sweeps_->setToolTip("Enter sweeps to plot (16 max). For example, 1-6, 7, 8, 11-14.");
  sweeps_->setMaximumHeight(48);
  dg->addWidget(sweeps_, 4, 1);
  pg->addWidget(data, 1, 0);
  auto* plotButton = new QPushButton("Plot");
  pg->addWidget(plotButton, 2, 0);
  side->addWidget(plot);
  connect(plotButton, &QPushButton::clicked, this, [this] { Run([this] { c_.Command2_Click(); }); });

  auto* save = new QGroupBox("Save captured data");
  auto* sg = new QGridLayout(save);
  for (int q = 0; q < 4; ++q) {
    saveParams_[static_cast<std::size_t>(q)] = new QCheckBox(kParams[q]);
    sg->addWidget(saveParams_[static_cast<std::size_t>(q)], 0, q);
  }
  // One group makes the seven formats exclusive, so checking one unchecks the one before.
  auto* group = new QButtonGroup(this);
  for (int o = 0; o < 7; ++o) {
    formats_[static_cast<std::size_t>(o)] = new QRadioButton(kFormats[o]);
    group->addButton(formats_[static_cast<std::size_t>(o)]);
    // Two formats to a row, each two columns wide: o = 5 (Phase) goes to row 3, column 2. The
    // last, o = 6, takes row 4, which is why the next box starts at row 5.
    sg->addWidget(formats_[static_cast<std::size_t>(o)], 1 + o / 2, (o % 2) * 2, 1, 2);
  }
  sortByParameter_ = new QCheckBox("Sort by parameter");
  sortByParameter_->setToolTip("Select to save data parameter by parameter. Columns in data files will be sweep number.");
  sg->addWidget(sortByParameter_, 5, 0, 1, 2);
  saveSingle_ = new QCheckBox("Single freq (MHz)");
  saveSingle_->setToolTip("Select to save data for a single frequency.");
  saveFreq_ = new QLineEdit;
  sg->addWidget(saveSingle_, 6, 0, 1, 2);
  sg->addWidget(saveFreq_, 6, 2, 1, 2);
  auto* saveButton = new QPushButton("Save");
  sg->addWidget(saveButton, 7, 0, 1, 4);
  side->addWidget(save);
  connect(saveButton, &QPushButton::clicked, this, [this] { Run([this] { c_.Command4_Click(); }); });

  auto* exit = new QPushButton("Exit");
  side->addWidget(exit);
  side->addStretch();
  connect(exit, &QPushButton::clicked, this, [this] { Run([this] { c_.Command1_Click(); }); });
  // Comes last because Sync writes to every widget made above. It also applies Form.Visible, so
  // the window may appear already here.
  Sync();
}

SaveOnTriggerView::~SaveOnTriggerView() {
  // Cleared only if it is still this view's printer; one that somebody else has set since stays.
  // printer_ itself is destroyed after this body, so the controller is not left pointing at it.
  if (c_.Printer == printer_.get()) c_.Printer = nullptr;
}

// Overwrites whatever is typed in the boxes, so edits that matter must go through Take first.
void SaveOnTriggerView::Sync() {
  setWindowTitle(Q(c_.Form.Caption));
  target_->setText(Q(c_.Text1.Caption));
  captured_->setText(Q(c_.Text2.Caption));
  format_->clear();
  for (const std::string& f : c_.Y1_axis) format_->addItem(Q(f));
  // Set after the entries are added, because a combo box selects its first entry by itself when it
  // is filled from empty. An index of -1 leaves none selected.
  format_->setCurrentIndex(c_.Y1_axisIndex);
  ymax_->setText(Q(c_.Text3.Caption));
  ymin_->setText(Q(c_.Text4.Caption));
  const SotPanelSettings& p = c_.Panel;
  for (std::size_t q = 0; q < 4; ++q) {
    plotParams_[q]->setChecked(p.plotParams[q] == 1);
    saveParams_[q]->setChecked(p.saveParams[q] == 1);
  }
  plotSingle_->setChecked(p.plotSingleFreq == 1);
  plotFreq_->setText(Q(p.plotFreq));
  normalise_->setChecked(c_.Check12.Value);
  refSweep_->setText(Q(c_.Text8.Caption));
  sweeps_->setPlainText(Q(p.sweepList));
  for (std::size_t o = 0; o < 7; ++o) formats_[o]->setChecked(p.formats[o] == 1);
  sortByParameter_->setChecked(p.sortByParameter == 1);
  saveSingle_->setChecked(p.saveSingleFreq == 1);
  saveFreq_->setText(Q(p.saveFreq));
  // What a plot drew reaches the screen.
  graph_.View();
  // A handler hides or shows the window by changing Form.Visible; the change takes effect here.
  setVisible(c_.Form.Visible);
}

void SaveOnTriggerView::SyncCount() { captured_->setText(Q(c_.Text2.Caption)); }

// The title, the captured count and the visibility are not read back: they go only from the
// controller to the window.
void SaveOnTriggerView::Take() {
  c_.Text1.Caption = target_->text().toStdString();
  // A format typed instead of chosen selects no entry.
  c_.Y1_axisIndex = format_->findText(format_->currentText(), Qt::MatchExactly);
  c_.Text3.Caption = ymax_->text().toStdString();
  c_.Text4.Caption = ymin_->text().toStdString();
  SotPanelSettings& p = c_.Panel;
  for (std::size_t q = 0; q < 4; ++q) {
    // The panel stores ticks as 0 or 1, and the controller tests for exactly 1.
    p.plotParams[q] = plotParams_[q]->isChecked() ? 1 : 0;
    p.saveParams[q] = saveParams_[q]->isChecked() ? 1 : 0;
  }
  p.plotSingleFreq = plotSingle_->isChecked() ? 1 : 0;
  p.plotFreq = plotFreq_->text().toStdString();
  c_.Check12.Value = normalise_->isChecked();
  c_.Text8.Caption = refSweep_->text().toStdString();
  p.sweepList = sweeps_->toPlainText().toStdString();
  for (std::size_t o = 0; o < 7; ++o) p.formats[o] = formats_[o]->isChecked() ? 1 : 0;
  p.sortByParameter = sortByParameter_->isChecked() ? 1 : 0;
  p.saveSingleFreq = saveSingle_->isChecked() ? 1 : 0;
  p.saveFreq = saveFreq_->text().toStdString();
}

// Takes the edits first so that they survive the closing. When QueryUnload returns true the event
// is ignored and Qt leaves the window as it is; Sync then shows or hides it according to
// Form.Visible.
void SaveOnTriggerView::closeEvent(QCloseEvent* e) {
  Take();
  if (c_.QueryUnload()) e->ignore();
  Sync();
}

}  // namespace vorn
