#pragma once
// The Prompter of the program: Qt message boxes, input boxes and file dialogs.
//
// Every dialog is built by one of the Make* functions and then run by `runDialog`
// (QDialog::exec when unset). Tests set runDialog to answer a built dialog the way a
// user would (click a button, type a text, pick a file) without a modal loop.

#include <QStringList>
#include <functional>
#include <memory>

#include "platform/prompter.h"

class QDialog;
class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace vorn {

// "desc|*.ext|desc2|*.a;*.b|" as Qt name filters: "desc (*.ext)", "desc2 (*.a *.b)".
// "*.*" means every file ("*"); an entry without its pattern is left out.
QStringList QtNameFilters(const std::string& filter);

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& title,
                                            MsgButtons buttons, MsgIcon icon, QWidget* parent = nullptr);
// The answer of a message box that has been run: the button clicked; a box closed
// without a click answers Cancel when it has one, else its first button.
MsgResult MessageBoxResult(const QMessageBox& box, MsgButtons buttons);

std::unique_ptr<QInputDialog> MakeInputDialog(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText, QWidget* parent = nullptr);
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSpec& spec, bool save, QWidget* parent = nullptr);

class QtPrompter final : public Prompter {
public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override;

  void SetParent(QWidget* parent) { parent_ = parent; }

  std::function<void(QDialog&)> runDialog;

private:
  void Run(QDialog& dialog);
  std::optional<std::string> File(const FileDialogSpec& spec, bool save);
  QWidget* parent_;
};

}  // namespace vorn
