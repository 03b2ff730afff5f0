/*
 * Builds two modeless dialogs whose state lives in their controllers. Widget signals write into
 * the controller or call its click methods, and Sync copies the controller's state back to the
 * widgets, visibility included. A change made to a controller from elsewhere shows only after Sync
 * is called. The colour picker stands apart: it runs modally and returns its result.
 */
#include "graph/gui/scheme_dialog_views.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/gui/colour_value.h"

namespace vorn {

std::optional<int32_t> PickColourWithDialog(QWidget* parent) {
  QColorDialog dialog(parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QColorToColourValue(dialog.selectedColor());
}

GraphLabelView::GraphLabelView(GraphLabelController& c, QWidget* parent) : QDialog(parent), c_(c) {
  // Comes first because the captions, tooltips and values below are read from the controller.
  c_.EnsureLoaded();
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  setModal(false);
  auto* top = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* g = new QGridLayout(frame);
  g->addWidget(new QLabel("Enter measurement label below", frame), 0, 0, 1, 3);
  list_ = new QComboBox(frame);
  list_->setEditable(true);
  list_->setToolTip("Label for printing & saving graphics");
  g->addWidget(list_, 1, 0, 1, 3);
  g->addWidget(new QLabel("Label options", frame), 2, 0);
  date_ = new QCheckBox(QString::fromStdString(c_.Check1.Caption), frame);
  status_ = new QCheckBox(QString::fromStdString(c_.Check2.Caption), frame);
  show_ = new QCheckBox(QString::fromStdString(c_.Check3.Caption), frame);
  date_->setToolTip(QString::fromStdString(c_.Check1.ToolTip));
  status_->setToolTip(QString::fromStdString(c_.Check2.ToolTip));
  show_->setToolTip(QString::fromStdString(c_.Check3.ToolTip));
  g->addWidget(date_, 3, 0);
  g->addWidget(status_, 3, 1);
  g->addWidget(show_, 3, 2);
  g->addWidget(new QLabel("Preview", frame), 4, 0);
  preview_ = new QLineEdit(frame);
  preview_->setReadOnly(true);
  preview_->setToolTip("Actual label to be used");
  g->addWidget(preview_, 5, 0, 1, 3);
  auto* add = new QPushButton(QString::fromStdString(c_.Command1.Caption), frame);
  add->setToolTip(QString::fromStdString(c_.Command1.ToolTip));
  auto* close = new QPushButton(QString::fromStdString(c_.Command2.Caption), frame);
  g->addWidget(add, 6, 0);
  g->addWidget(close, 6, 2);
  top->addWidget(frame);

  // Fires for typing and for picks from the list alike, so the controller has the current text
  // when Add is clicked.
  connect(list_, &QComboBox::editTextChanged, this, [this](const QString& t) { c_.LabListText = t.toStdString(); });
  connect(date_, &QCheckBox::clicked, this, [this](bool on) { c_.Check1.Value = on; });
  connect(status_, &QCheckBox::clicked, this, [this](bool on) { c_.Check2.Value = on; });
  connect(show_, &QCheckBox::clicked, this, [this](bool on) { c_.Check3.Value = on; });
  connect(add, &QPushButton::clicked, this, [this] {
    c_.Command1_Click();
    Sync();
  });
  connect(close, &QPushButton::clicked, this, [this] {
    c_.Command2_Click();
    Sync();
  });
  Sync();
}

void GraphLabelView::Sync() {
  // Clearing and refilling the list also changes the edit text. With the signals blocked, those
  // changes do not reach the lambda that writes c_.LabListText, so the typed text survives.
  const std::string text = c_.LabListText;
  list_->blockSignals(true);
  list_->clear();
  for (const std::string& h : c_.Label().LabelHistory) list_->addItem(QString::fromStdString(h));
  // The index goes first: setting it replaces the edit text with that item's text, and setEditText
  // then puts the controller's text back.
  list_->setCurrentIndex(c_.LabListIndex);
  list_->setEditText(QString::fromStdString(text));
  list_->blockSignals(false);
  // The check boxes are connected through clicked, which setChecked does not emit, so this does
  // not write back into the controller.
  date_->setChecked(c_.Check1.Value);
  status_->setChecked(c_.Check2.Value);
  show_->setChecked(c_.Check3.Value);
  preview_->setText(QString::fromStdString(c_.Label().LabelText));
  if (c_.Visible != isVisible()) setVisible(c_.Visible);
}

// The event is ignored, so Qt does not close the window itself; whether it disappears depends on
// c_.Visible when Sync runs.
void GraphLabelView::closeEvent(QCloseEvent* e) {
  c_.QueryUnload();
  e->ignore();
  Sync();
}

// Escape arrives here. QDialog::reject is not called, so the controller's Visible decides whether
// the window hides.
void GraphLabelView::reject() {
  c_.Command2_Click();
  Sync();
}

ColoursView::ColoursView(ColoursController& c, QWidget* parent) : QDialog(parent), c_(c) {
  setWindowTitle(QString::fromStdString(c_.Form.Caption));
  setModal(false);
  auto* top = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QString::fromStdString(c_.Frame1.Caption), this);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  // Children inherit the frame's bold font, so each label, captioned button and check box inside
  // it is given this one explicitly.
  QFont plain = font();
  plain.setBold(false);  // only the frame's caption is bold
  auto* g = new QGridLayout(frame);
  // Left column boxes 1, 2, 3, 8, 9; right column 4, 5, 6, 7, 10.
  static const int kLeft[5] = {1, 2, 3, 8, 9}, kRight[5] = {4, 5, 6, 7, 10};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 2; ++col) {
      // Box numbers start at 1. Row 3 on the left is box 8: it is kept in boxes_[7] and takes grid
      // columns 0 and 1, while box 7 on the right takes columns 2 and 3.
      const int box = col == 0 ? kLeft[row] : kRight[row];
      auto* label = new QLabel(PreviewLabel(box), frame);
      label->setFont(plain);
      auto* preview = new QPushButton(frame);
      preview->setFixedSize(33, 17);
      // A flat button paints no background of its own unless autoFillBackground is set; together
      // the two let the palette's Button colour show as a swatch.
      preview->setFlat(true);
      preview->setAutoFillBackground(true);
      preview->setProperty("vornPreview", true);
      if (box <= 7) preview->setToolTip("Click here to set colour");
      // The box number is captured by value, so each button keeps its own after the loop moves on.
      connect(preview, &QPushButton::clicked, this, [this, box] {
        c_.Picture_Click(box);
        Sync();
      });
      // Sync dereferences each entry below kColourRoleCount, so the two columns together must fill
      // them all.
      boxes_[static_cast<size_t>(box - 1)] = preview;
      g->addWidget(label, row, col * 2);
      g->addWidget(preview, row, col * 2 + 1);
    }
  }
  auto* defaults = new QPushButton(QString::fromStdString(c_.Command1.Caption), frame);
  defaults->setToolTip(QString::fromStdString(c_.Command1.ToolTip));
  defaults->setFont(plain);
  auto* close = new QPushButton(QString::fromStdString(c_.Command2.Caption), frame);
  close->setToolTip(QString::fromStdString(c_.Command2.ToolTip));
  close->setFont(plain);
  print_ = new QCheckBox(QString::fromStdString(c_.Check1.Caption), frame);
  print_->setToolTip(QString::fromStdString(c_.Check1.ToolTip));
  print_->setLayoutDirection(Qt::RightToLeft);
  print_->setFont(plain);
  g->addWidget(defaults, 5, 0);
  g->addWidget(print_, 5, 1, 1, 3);
  g->addWidget(close, 6, 0);
  top->addWidget(frame);
  connect(defaults, &QPushButton::clicked, this, [this] {
    c_.Command1_Click();
    Sync();
  });
  connect(close, &QPushButton::clicked, this, [this] {
    c_.Command2_Click();
    Sync();
  });
  connect(print_, &QCheckBox::clicked, this, [this](bool on) {
    // The value is stored before the handler runs, so that Check1_Click finds the new state.
    c_.Check1.Value = on;
    c_.Check1_Click();
  });
  Sync();
}

void ColoursView::Sync() {
  for (int i = 0; i < kColourRoleCount; ++i) {
    // Starts from the button's current palette, so only its Button colour changes.
    QPalette p = boxes_[static_cast<size_t>(i)]->palette();
    p.setColor(QPalette::Button, ColourValueToQColor(c_.Preview[static_cast<size_t>(i)]));
    boxes_[static_cast<size_t>(i)]->setPalette(p);
  }
  print_->setChecked(c_.Check1.Value);
  if (c_.Visible != isVisible()) setVisible(c_.Visible);
}

void ColoursView::reject() {
  c_.Command2_Click();
  Sync();
}

void ColoursView::closeEvent(QCloseEvent* e) {
  // The close box unloads the dialog; Escape and "Close" only hide it.
  c_.Form_Unload();
  Sync();
  e->accept();
}

}  // namespace vorn
