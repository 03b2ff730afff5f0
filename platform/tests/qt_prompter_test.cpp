/*
 * Checks how prompts become Qt dialogs and how the dialogs' outcomes become answers. The Make
 * functions build a dialog without running it, so its buttons, filters and options can be read
 * directly. QtPrompter runs its dialogs through the runDialog hook, which the tests replace with a
 * function that clicks, accepts or rejects at once, so no user is needed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/qt/qt_prompter.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

// Qt widgets may only be created once a QApplication exists, so SetUp asks for it before each test
// body runs.
class QtPrompterTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
};

// The list is read as description and pattern pairs. Semicolons between patterns become spaces,
// and the pattern *.* becomes *, which also matches names without a dot. A last description with
// no pattern, such as "lonely", is dropped, and an empty description leaves the bare pattern.
TEST_F(QtPrompterTest, NameFiltersFromPipeLists) {
  const struct {
    const char* in;
    QStringList out;
  } cases[] = {
      {"All Files (*.*)|*.*|data_files(*.dat)|*.dat|", {"All Files (*.*) (*)", "data_files(*.dat) (*.dat)"}},
      {"Touchstone|*.s1p;*.s2p", {"Touchstone (*.s1p *.s2p)"}},
      {"spara_files(*.s?p)|*.s?p|", {"spara_files(*.s?p) (*.s?p)"}},
      {"", {}},
      {"odd|*.a|lonely", {"odd (*.a)"}},
      {"|*.kit", {"*.kit"}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.in), c.out) << c.in;
}

TEST_F(QtPrompterTest, MessageBoxHasTheButtonsIconAndTitle) {
  const struct {
    MsgButtons b;
    QMessageBox::StandardButtons qt;
    QMessageBox::StandardButton first;
  } buttons[] = {
      {MsgButtons::OK, QMessageBox::Ok, QMessageBox::Ok},
      {MsgButtons::OKCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
      {MsgButtons::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort},
      {MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes},
      {MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
      {MsgButtons::RetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry},
  };
  for (const auto& c : buttons) {
    auto box = MakeMessageBox("text", "", c.b, MsgIcon::None);
    EXPECT_EQ(box->standardButtons(), c.qt);
    // The boxes are built with an empty title, which is replaced by the program's name. A given
    // title such as "Load Cal" is kept.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("VornVNA3"));
    EXPECT_EQ(box->text(), QStringLiteral("text"));
    // The first button is the default.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.first);
  }
  const struct {
    MsgIcon i;
    QMessageBox::Icon qt;
  } icons[] = {{MsgIcon::None, QMessageBox::NoIcon},
               {MsgIcon::Critical, QMessageBox::Critical},
               {MsgIcon::Question, QMessageBox::Question},
               {MsgIcon::Exclamation, QMessageBox::Warning},
               {MsgIcon::Information, QMessageBox::Information}};
  for (const auto& c : icons) EXPECT_EQ(MakeMessageBox("t", "Load Cal", MsgButtons::OK, c.i)->icon(), c.qt);
  EXPECT_EQ(MakeMessageBox("t", "Load Cal", MsgButtons::OK, MsgIcon::None)->windowTitle(), QStringLiteral("Load Cal"));
  // 8-bit text from a file shows as Latin-1.
  EXPECT_EQ(MakeMessageBox("5 \xB5s", "", MsgButtons::OK, MsgIcon::None)->text(), QString::fromUtf8("5 \xC2\xB5s"));
}

TEST_F(QtPrompterTest, MessageAnswersTheButtonClicked) {
  QtPrompter p;
  QMessageBox::StandardButton click = QMessageBox::No;
  // Stands in for running the dialog. It captures click by reference, so changing that variable
  // picks the button for the next Message. The cast relies on Message handing over a QMessageBox.
  p.runDialog = [&](QDialog& d) {
    auto& box = static_cast<QMessageBox&>(d);
    // NoButton is this test's mark for closing the box without a click, which reject() imitates.
    if (click != QMessageBox::NoButton) {
      box.button(click)->click();
    } else {
      box.reject();
    }
  };
  EXPECT_EQ(p.Message("Continue?", "", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
  click = QMessageBox::Retry;
  EXPECT_EQ(p.Message("x", "", MsgButtons::AbortRetryIgnore, MsgIcon::None), MsgResult::Retry);
  click = QMessageBox::Cancel;
  EXPECT_EQ(p.Message("x", "", MsgButtons::OKCancel, MsgIcon::None), MsgResult::Cancel);
  // Closed without a click: Cancel where there is one, else the first button.
  click = QMessageBox::NoButton;
  EXPECT_EQ(p.Message("x", "", MsgButtons::YesNoCancel, MsgIcon::None), MsgResult::Cancel);
  EXPECT_EQ(p.Message("x", "", MsgButtons::OK, MsgIcon::None), MsgResult::OK);
}

TEST_F(QtPrompterTest, InputBoxReturnsTheTextOrNothing) {
  QtPrompter p;
  QString seenLabel, seenTitle, seenDefault;
  bool accept = true;
  p.runDialog = [&](QDialog& d) {
    auto& in = static_cast<QInputDialog&>(d);
    seenLabel = in.labelText();
    seenTitle = in.windowTitle();
    // The default has to be read before the next line overwrites the field with 25.
    seenDefault = in.textValue();
    in.setTextValue(QStringLiteral("25"));
    if (accept) {
      in.accept();
    } else {
      in.reject();
    }
  };
  EXPECT_EQ(p.Input("The target number of sweeps", "Sweeps to capture", "10"), "25");
  EXPECT_EQ(seenLabel, QStringLiteral("The target number of sweeps"));
  EXPECT_EQ(seenTitle, QStringLiteral("Sweeps to capture"));
  EXPECT_EQ(seenDefault, QStringLiteral("10"));
  accept = false;
  // The hook has put 25 in the field here too, so the empty result shows that a rejected dialog's
  // text is not returned.
  EXPECT_FALSE(p.Input("p", "", "x"));
  EXPECT_EQ(seenTitle, QStringLiteral("VornVNA3"));
}

TEST_F(QtPrompterTest, FileDialogsHonourTheirSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile existing(dir.filePath("old.cal"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();

  FileDialogSpec spec;
  spec.title = "Save Cal";
  spec.filter = "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|";
  // The index counts from 1, so 2 selects the *.cal entry, as the selected filter below shows.
  spec.filterIndex = 2;
  spec.initialDir = dir.path().toStdString();
  spec.fileName = "mycal";
  spec.defaultExt = "cal";

  auto save = MakeFileDialog(spec, true);
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(save->windowTitle(), QStringLiteral("Save Cal"));
  EXPECT_EQ(save->nameFilters(), QStringList({"All Files (*.*) (*)", "cal_files(*.cal) (*.cal)"}));
  EXPECT_EQ(save->selectedNameFilter(), QStringLiteral("cal_files(*.cal) (*.cal)"));
  // Both sides are made canonical because a temporary folder may be reached through a symbolic
  // link, and the plain paths could then differ.
  EXPECT_EQ(QDir(save->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
  EXPECT_EQ(save->defaultSuffix(), QStringLiteral("cal"));
  // The spec has not touched overwritePrompt yet, so this shows that asking before overwriting is
  // the default.
  EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));

  spec.overwritePrompt = false;
  spec.filterIndex = 9;  // out of range: the first entry
  auto quiet = MakeFileDialog(spec, true);
  EXPECT_TRUE(quiet->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(quiet->selectedNameFilter(), QStringLiteral("All Files (*.*) (*)"));

  auto open = MakeFileDialog(spec, false);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);

  QtPrompter p;
  bool accept = true;
  p.runDialog = [&](QDialog& d) {
    auto& f = static_cast<QFileDialog&>(d);
    // The file was created at the start of the test, so it is a valid choice for a dialog in
    // ExistingFile mode.
    f.selectFile(dir.filePath("old.cal"));
    if (accept) {
      // done() is called through the QDialog reference because QFileDialog declares its own
      // override protected.
      d.done(QDialog::Accepted);
    } else {
      d.done(QDialog::Rejected);
    }
  };
  auto chosen = p.OpenFile(spec);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(),
            QFileInfo(dir.filePath("old.cal")).canonicalFilePath());
  accept = false;
  // A file is selected here as well, but the rejected dialog gives no path.
  EXPECT_FALSE(p.SaveFile(spec));
}

}  // namespace
}  // namespace vorn
