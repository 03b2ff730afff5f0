/*
 * Puts a three-button modal dialog over a SaveLoadController: captions come from the controller
 * and each click goes back to it, so the file work stays out of the window. The installed callback
 * builds a new prompter, controller and window for each showing.
 */
#include "remote/gui/save_load_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_text.h"

namespace vorn::remote {

SaveLoadWindow::SaveLoadWindow(SaveLoadController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setWindowTitle(ToQString(c_.Caption));
  auto* frame = new QGroupBox(ToQString(c_.Frame1.Caption), this);
  auto* buttons = new QVBoxLayout(frame);
  load_ = new QPushButton(ToQString(c_.Command1.Caption), frame);
  save_ = new QPushButton(ToQString(c_.Command2.Caption), frame);
  exit_ = new QPushButton(ToQString(c_.Command3.Caption), frame);
  for (QPushButton* b : {load_, save_, exit_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  connect(load_, &QPushButton::clicked, this, [this] { c_.Command1_Click(); });
  connect(save_, &QPushButton::clicked, this, [this] { c_.Command2_Click(); });
  connect(exit_, &QPushButton::clicked, this, [this] {
    c_.Command3_Click();
    // Ends exec() in RunModal; the other two buttons leave the window open for further loads or
    // saves.
    accept();
  });
}

void SaveLoadWindow::RunModal() {
  c_.Form_Load();
  c_.Show();
  exec();
  // The close box ends exec() without Command3_Click, so the flag is cleared here for either way
  // out.
  c_.Visible = false;
}

void InstallSaveLoadWindow() {
  SetSaveLoadWindow([](Session& s) {
    QtPrompter dialogs;
    SaveLoadController controller(s, dialogs);
    SaveLoadWindow window(controller);
    window.RunModal();
  });
}

}  // namespace vorn::remote
