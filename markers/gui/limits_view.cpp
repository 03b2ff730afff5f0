/*
 * Builds the limit dialog and keeps its widgets in step with the controller and the limit state.
 * The binder handles the text boxes and buttons, while the alarm, enable and show checks read
 * their ticks from s_.limits in Sync. User clicks go to the controller, and Sync brings the result
 * back to the screen.
 */
#include "markers/gui/limits_view.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/gui/colour_value.h"

namespace vorn {

LimitsSetView::LimitsSetView(LimitsSetController& c, VnaState& state, QWidget* parent)
    : HiddenDialog(c.Form, [&c] { c.Form_QueryUnload(); }, [&c] { c.Form_QueryUnload(); }, parent),
      c_(c),
      s_(state),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  bar->addStretch();
  alarm_ = new QCheckBox(QString::fromStdString(c_.Check38.Caption), this);
  enable_ = new QCheckBox(QString::fromStdString(c_.Check37.Caption), this);
  // clicked fires on user action but not on setChecked, so the setChecked calls in Sync do not
  // feed back into the controller.
  connect(alarm_, &QCheckBox::clicked, this, [this](bool on) { c_.SetAlarm(on); });
  connect(enable_, &QCheckBox::clicked, this, [this](bool on) { c_.SetEnableLimits(on); });
  bar->addWidget(alarm_);
  bar->addWidget(enable_);
  bar->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  top->addLayout(bar);
  tabs_ = new QTabWidget(this);
  const char* labels[] = {"Start Freq (MHz)", "Stop Freq (MHz)", "Upper Limit", "Lower Limit"};
  for (int ch = 1; ch <= 4; ++ch) {
    auto* page = new QWidget(tabs_);
    auto* g = new QGridLayout(page);
    show_[ch - 1] = new QCheckBox(QString::fromStdString(c_.ShowLimits[ch - 1].Caption), page);
    connect(show_[ch - 1], &QCheckBox::clicked, this, [this, ch](bool on) {
      c_.SetShowLimits(ch, on);
      Sync();
    });
    g->addWidget(show_[ch - 1], 0, 1);
    g->addWidget(bind_.Button(c_.ApplyButton[ch - 1], [this, ch] { c_.ApplyChannel(ch); }), 0, 2);
    for (int k = 1; k <= kLimitSegments; ++k) {
      auto* frame = new QGroupBox(QString("Segment %1").arg(k), page);
      QFont bold = frame->font();
      bold.setBold(true);
      frame->setFont(bold);
      auto* fg = new QGridLayout(frame);
      QFont plain = bold;
      plain.setBold(false);
      for (int f = 0; f < 4; ++f) {
        auto* label = new QLabel(labels[f], frame);
        label->setFont(plain);
        fg->addWidget(label, f, 0);
        // The row number f picks both the label and the controller field, so the order of labels
        // must match the order of the Field values.
        QLineEdit* box = bind_.Text(c_.Box(ch, k, static_cast<LimitsSetController::Field>(f)));
        // Child widgets inherit the bold font of the group box, so the plain one is set on each of
        // them.
        box->setFont(plain);
        box->setMinimumWidth(90);
        fg->addWidget(box, f, 1);
      }
      // Three frames per row, below the row of the check and button: segment 5 lands in row 2,
      // column 1.
      g->addWidget(frame, 1 + (k - 1) / 3, (k - 1) % 3);
    }
    tabs_->addTab(page, QString("Channel %1").arg(ch));
  }
  top->addWidget(tabs_);
  // Sync uses alarm_, enable_ and all four show_ pointers, so it can run only after the loop has
  // filled them.
  Sync();
}

void LimitsSetView::Sync() {
  bind_.Sync();
  alarm_->setChecked(s_.limits.AlarmCheck != 0);
  enable_->setChecked(s_.limits.EnableLimitsCheck != 0);
  for (int c = 0; c < 4; ++c) show_[c]->setChecked(s_.limits.ShowLimitsCheck[c] != 0);
  SyncWindow();
}

void SetSSTabBackColor(QTabWidget* tabs, int32_t colour) {
  if (tabs == nullptr) return;
  const QColor c = ColourValueToQColor(colour);
  for (int n = 0; n < tabs->count(); ++n) {
    QWidget* page = tabs->widget(n);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, c);
    page->setPalette(p);
    // A plain child widget does not paint its palette's window colour unless it fills its own
    // background.
    page->setAutoFillBackground(true);
  }
  tabs->setCurrentIndex(0);
}

}  // namespace vorn
