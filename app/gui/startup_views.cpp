/*
 * Lays out two modeless dialogs in code. The first only offers its progress bar through a Progress
 * object; the second passes button clicks to its controller and then copies captions, text and
 * visibility back with Sync. The controller's Form.Visible decides whether that window shows, so a
 * change to the controller needs a Sync after it.
 */
#include "app/gui/startup_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn {

InitialisingView::InitialisingView(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Initialising");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* splash = new QLabel("VornVNA3", this);
  QFont f = splash->font();
  f.setPointSize(f.pointSize() * 2);
  f.setBold(true);
  splash->setFont(f);
  splash->setAlignment(Qt::AlignCenter);
  layout->addWidget(splash);
  layout->addWidget(new QLabel("Loading factory data", this));
  bar_ = new QProgressBar(this);
  layout->addWidget(bar_);
  // Wraps the bar, which the dialog owns as a child. As a member, the wrapper is destroyed before
  // the QDialog base deletes the bar.
  progress_ = std::make_unique<QtProgress>(bar_);
  resize(320, 140);
}

InitialisingView::~InitialisingView() = default;

HardwareInfoView::HardwareInfoView(HardwareInfoController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  text1_ = new QPlainTextEdit(this);
  text1_->setReadOnly(true);
  text1_->setTabStopDistance(80);
  layout->addWidget(text1_);
  auto* row = new QHBoxLayout;
  command2_ = new QPushButton(this);
  command1_ = new QPushButton(this);
  command2_->setDefault(true);
  row->addWidget(command2_);
  row->addWidget(command1_);
  layout->addLayout(row);
  connect(command2_, &QPushButton::clicked, this, [this] {
    c_.Command2_Click();
    Sync();
  });
  connect(command1_, &QPushButton::clicked, this, [this] {
    c_.Command1_Click();
    Sync();
  });
  resize(420, 330);
  Sync();
}

// The flag is set before the load step, so a call arriving during the load does not start a second
// one. Later openings show the earlier text again without reading the instrument.
void HardwareInfoView::ShowWindow() {
  if (!loaded_) {
    loaded_ = true;
    c_.Form_Load();
  } else {
    c_.Form.Visible = true;
  }
  Sync();
}

void HardwareInfoView::Sync() {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  text1_->setPlainText(QString::fromStdString(c_.Text1.Caption));
  text1_->setToolTip(QString::fromStdString(c_.Text1.ToolTip));
  command1_->setText(QString::fromStdString(c_.Command1.Caption));
  command2_->setText(QString::fromStdString(c_.Command2.Caption));
  setVisible(c_.Form.Visible);
}

// Escape and the close box arrive here. Going through the controller clears Form.Visible; if the
// dialog merely hid itself, the next Sync would show it again.
void HardwareInfoView::reject() {
  c_.Command1_Click();
  Sync();
}

}  // namespace vorn
