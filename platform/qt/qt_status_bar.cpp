/*
 * Fills a status bar with sunken labels and stores each text beside its label, so Panel() reads
 * the stored copy, not the QLabel. Panels count from 1 and the arrays from 0; numbers outside 1 to
 * 11 are ignored on writing and read as empty.
 */
#include "platform/qt/qt_status_bar.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/qt/qt_text.h"

namespace vorn {

QtStatusBar::QtStatusBar(QStatusBar* bar) : bar_(bar) {
  for (int i = 0; i < kPanels; ++i) {
    auto* label = new QLabel(bar_);
    label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMargin(1);
    bar_->addWidget(label);
    labels_[static_cast<size_t>(i)] = label;
  }
}

void QtStatusBar::SetPanel(int panel, const std::string& text) {
  QLabel* label = Label(panel);
  if (!label) return;
  texts_[static_cast<size_t>(panel - 1)] = text;
  label->setText(ToQString(text));
}

std::string QtStatusBar::Panel(int panel) const {
  if (panel < 1 || panel > kPanels) return {};
  return texts_[static_cast<size_t>(panel - 1)];
}

// Draws at once, without waiting for the event loop.
void QtStatusBar::Refresh() { bar_->repaint(); }

QLabel* QtStatusBar::Label(int panel) const {
  if (panel < 1 || panel > kPanels) return nullptr;
  return labels_[static_cast<size_t>(panel - 1)];
}

}  // namespace vorn
