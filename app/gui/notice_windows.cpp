/*
 * Shows a fixed text in a modeless window, so the code that opens it carries on working.
 */
#include "app/gui/notice_windows.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vorn {

NoticeWindow::NoticeWindow(const char* caption, const char* text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* inner = new QVBoxLayout(frame);
  auto* label = new QLabel(text, frame);
  label->setProperty("vornSchemeKeep", true);  // the colour scheme colours the frame only
  inner->addWidget(label);
  layout->addWidget(frame);
}

void NoticeWindow::SetShown(bool shown) {
  setVisible(shown);
  // repaint() draws now, whereas update() would wait for the event loop, which busy code may not
  // reach.
  if (shown) repaint();
}

}  // namespace vorn
