/*
 * Turns the program's prompts into Qt dialogs and their outcome back into program values. Each
 * prompt builds its dialog with a Make function, hands it to Run, then reads the answer from that
 * same object, which therefore has to outlive the run. Input and file dialogs that are not
 * accepted give nullopt, while a message box always yields some MsgResult. Display texts and file
 * paths are converted by different functions, because their encodings may differ.
 */
#include "platform/qt/qt_prompter.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/qt/qt_text.h"

namespace vorn {

namespace {

QString TitleOf(const std::string& title) { return ToQString(title.empty() ? std::string(kProgramTitle) : title); }

QMessageBox::StandardButtons QtButtons(MsgButtons b) {
  switch (b) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  // Reached only by a value outside the enumeration, since the switch covers every named one.
  return QMessageBox::Ok;
}

QMessageBox::StandardButton QtButton(MsgResult r) {
  switch (r) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Ignore: return QMessageBox::Ignore;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(MsgIcon i) {
  switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// Decides both which boxes get Cancel as their escape button and what a box without a clicked
// button answers, so the two stay in step.
bool HasCancel(MsgButtons b) {
  return b == MsgButtons::OKCancel || b == MsgButtons::YesNoCancel || b == MsgButtons::RetryCancel;
}

}  // namespace

// Parts are read in pairs, description then patterns, and a last part without a partner is
// dropped. "Data|*.dat;*.txt|All|*.*" splits into four parts and gives "Data (*.dat *.txt)" and
// "All (*)".
QStringList QtNameFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i].trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString t = p.trimmed();
      if (t.isEmpty()) continue;
      // As a wildcard, *.* needs a dot in the name; * also matches names without one.
      patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    if (desc.isEmpty() && patterns.isEmpty()) continue;
    if (patterns.isEmpty()) continue;
    // Without a description the patterns themselves become the entry, separated by spaces.
    out << (desc.isEmpty() ? patterns.join(QLatin1Char(' ')) : desc + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return out;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& title,
                                            MsgButtons buttons, MsgIcon icon, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QtIcon(icon), TitleOf(title), ToQString(text), QtButtons(buttons), parent);
  // Enter then gives the same answer as a headless run.
  box->setDefaultButton(QtButton(DefaultAnswer(buttons)));
  // Escape and the window's close button count as Cancel here; for the other sets the escape
  // button is left to Qt.
  if (HasCancel(buttons)) box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

MsgResult MessageBoxResult(const QMessageBox& box, MsgButtons buttons) {
  QAbstractButton* clicked = box.clickedButton();
  // clickedButton() is null when no button ended the box, for example when runDialog returns
  // without pressing one; NoButton then leads to the fallback below.
  switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: break;
  }
  return HasCancel(buttons) ? MsgResult::Cancel : DefaultAnswer(buttons);
}

std::unique_ptr<QInputDialog> MakeInputDialog(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText, QWidget* parent) {
  auto d = std::make_unique<QInputDialog>(parent);
  d->setInputMode(QInputDialog::TextInput);
  d->setWindowTitle(TitleOf(title));
  d->setLabelText(ToQString(prompt));
  d->setTextValue(ToQString(defaultText));
  return d;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSpec& spec, bool save, QWidget* parent) {
  auto d = std::make_unique<QFileDialog>(parent, ToQString(spec.title), PathToQString(spec.initialDir));
  d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet, while opening takes only an existing file.
  d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The option is a negative one: it is cleared, so that Qt asks, only for a save with
  // overwritePrompt set.
  d->setOption(QFileDialog::DontConfirmOverwrite, !(save && spec.overwritePrompt));
  const QStringList filters = QtNameFilters(spec.filter);
  if (!filters.isEmpty()) {
    d->setNameFilters(filters);
    // filterIndex counts from 1 and the list from 0: with two filters, 2 selects index 1, while 0
    // or 3 falls back to index 0.
    const qsizetype index = spec.filterIndex >= 1 && spec.filterIndex <= filters.size() ? spec.filterIndex - 1 : 0;
    d->selectNameFilter(filters[index]);
  }
  // Qt appends this suffix to a typed name that has none.
  if (!spec.defaultExt.empty()) d->setDefaultSuffix(ToQString(spec.defaultExt));
  if (!spec.fileName.empty()) d->selectFile(PathToQString(spec.fileName));
  return d;
}

// A hook replaces exec() entirely. Callers look only at the dialog's state afterwards, so the hook
// has to click, accept or reject on the dialog itself.
void QtPrompter::Run(QDialog& dialog) {
  if (runDialog)
    runDialog(dialog);
  else
    dialog.exec();
}

MsgResult QtPrompter::Message(const std::string& text, const std::string& title, MsgButtons buttons,
                              MsgIcon icon) {
  auto box = MakeMessageBox(text, title, buttons, icon, parent_);
  Run(*box);
  return MessageBoxResult(*box, buttons);
}

std::optional<std::string> QtPrompter::Input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
  auto d = MakeInputDialog(prompt, title, defaultText, parent_);
  Run(*d);
  // A dialog that was never accepted reports Rejected, so a hook that does nothing counts as a
  // cancel. Accepting an empty text returns an empty string, which is distinct from nullopt.
  if (d->result() != QDialog::Accepted) return std::nullopt;
  return FromQString(d->textValue());
}

std::optional<std::string> QtPrompter::File(const FileDialogSpec& spec, bool save) {
  auto d = MakeFileDialog(spec, save, parent_);
  Run(*d);
  if (d->result() != QDialog::Accepted) return std::nullopt;
  const QStringList files = d->selectedFiles();
  // An accepted dialog without a path is treated like a cancelled one.
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return PathFromQString(files.front());
}

std::optional<std::string> QtPrompter::OpenFile(const FileDialogSpec& spec) { return File(spec, false); }
std::optional<std::string> QtPrompter::SaveFile(const FileDialogSpec& spec) { return File(spec, true); }

}  // namespace vorn
