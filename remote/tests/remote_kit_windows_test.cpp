// The library's kit dialog shown by SelectKit "?" on Qt: its "Cal Kit Editor" button
// shows the library's build of the editor modally, kept with the session; its
// "Elecronic Cal Kit" button reads the module's identity and shows "Zentrix Set Up"
// modally, whose load makes the module the kit of both ports.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "calkit/gui/ecal_box_view.h"
#include "platform/qt/qt_aux_graph.h"
#include "platform/tests/qt_test_app.h"
#include "remote/gui/remote_dialog_windows.h"
#include "remote/remote_connection.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_kits.h"
#include "remote/tests/remote_rig.h"
#include "sim/ecal_sim.h"

namespace vorn::remote::test {
namespace {

bool HasQtApplication() { return QApplication::instance() != nullptr; }

QPushButton* Button(QWidget& w, const char* text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QLineEdit* EditShowing(QWidget& w, const char* text) {
  for (QLineEdit* e : w.findChildren<QLineEdit*>())
    if (e->text() == text) return e;
  return nullptr;
}

// Clicks a button of a dialog; a missing button closes the dialog instead, so that a
// failing test does not wait for a user.
void Click(QWidget& w, const char* text, std::vector<std::string>& missing) {
  if (QPushButton* b = Button(w, text)) {
    b->click();
    return;
  }
  missing.push_back(w.windowTitle().toStdString() + ": " + text);
  w.close();
}

// The library's windows on a session with an analyser and the simulated module, an
// "M-M" one, whose orientation pictures lie in the install folder.
struct KitWindowsRig : RemoteRig {
  KitWindowsRig() {
    TestApp();
    driver.Attach(module);
    std::memcpy(&module.memory[66], "M-M", 3);  // identity block 7
    EXPECT_NE(FND(*session), 0);
    session->state().folders.InstallFolder = docs.Path().string();
    EXPECT_TRUE(WriteEcalPictures(docs.Path().string()));
    InstallDialogWindows();
    SetUserInterfaceProbe(&HasQtApplication);
  }
  ~KitWindowsRig() {
    SetUserInterfaceProbe(nullptr);
    SetDialogHooks({});
    session.reset();
    driver.Detach(module);
  }

  // Runs `act` on the modal dialog titled `title` once it shows; gives up after a while
  // (the dialog did not open) and records that.
  void WhenShown(const std::string& title, std::function<void(QWidget&)> act, int tries = 100) {
    QTimer::singleShot(10, &context, [this, title, act, tries] {
      QWidget* w = QApplication::activeModalWidget();
      if (w && w->windowTitle().toStdString() == title) {
        act(*w);
      } else if (tries > 0) {
        WhenShown(title, act, tries - 1);
      } else {
        missing.push_back(title);
      }
    });
  }

  sim::EcalSim module;
  QObject context;  // the pending steps go with the test
  std::vector<std::string> missing;
};

TEST(RemoteKitWindows, TheKitDialogsEditorButtonShowsTheLibrarysEditorKeptWithTheSession) {
  KitWindowsRig r;
  Session& s = *r.session;
  struct Seen {
    bool editor = false, showResponse = false, exitButton = false, keptName = false;
    int points = -1;
  };
  std::vector<Seen> seen;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Seen now;
    r.WhenShown("Calibration Kit Parameters", [&](QWidget& kit) {
      r.WhenShown("Cal Kit Editor", [&](QWidget& editor) {
        now.editor = true;
        now.showResponse = Button(editor, "Show response") != nullptr;
        now.exitButton = Button(editor, "Exit") != nullptr;
        now.keptName = EditShowing(editor, "Edited kit") != nullptr;
        if (QLineEdit* name = EditShowing(editor, "New kit")) {
          name->selectAll();
          name->insert("Edited kit");
        }
        Click(editor, "Show response", r.missing);
        if (auto* graph = editor.findChild<QtAuxGraph*>()) now.points = graph->PointCount(0);
        Click(editor, "Exit", r.missing);
      });
      Click(kit, "Cal Kit Editor", r.missing);
      Click(kit, "Close", r.missing);
    });
    EXPECT_EQ(Call(s, "SelectKit", {T("?"), D(1)}), "OK");
    seen.push_back(now);
  }
  EXPECT_TRUE(r.missing.empty()) << r.missing.front();
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& now : seen) {
    EXPECT_TRUE(now.editor);
    EXPECT_TRUE(now.showResponse) << "the library's \"Calculate\"";
    EXPECT_TRUE(now.exitButton) << "the library's \"Close\"";
    EXPECT_EQ(now.points, 201) << "the model's loss plotted";
  }
  // The second showing is the same editor: the name typed the first time is still there.
  EXPECT_FALSE(seen[0].keptName);
  EXPECT_TRUE(seen[1].keptName);
}

TEST(RemoteKitWindows, TheKitDialogsModuleButtonIdentifiesTheModuleAndLoadsItThroughItsDialog) {
  KitWindowsRig r;
  Session& s = *r.session;
  RemoteKitDialogs& kits = s.kitDialogs();
  std::string picture1, boxText, kitName1, kitName2;
  bool linkOpenAfterExit = true;
  r.WhenShown("Calibration Kit Parameters", [&](QWidget& kit) {
    r.WhenShown("Zentrix Set Up", [&](QWidget& box) {
      picture1 = kits.ecalBox.Picture1.Caption;
      Click(box, "Find and load Zentrix data", r.missing);
      boxText = kits.ecalBox.Text1.Caption;
      kitName1 = kits.kitForm.Text1.Caption;
      kitName2 = kits.kitForm.Text3.Caption;
      Click(box, "Exit", r.missing);
      linkOpenAfterExit = kits.ecalLink.EcalPortOpen;
    });
    Click(kit, "Elecronic Cal Kit", r.missing);
    Click(kit, "Close", r.missing);
  });
  EXPECT_EQ(Call(s, "SelectKit", {T("?"), D(1)}), "OK");
  EXPECT_TRUE(r.missing.empty()) << r.missing.front();

  // The identity read before the dialog showed chose the "M-M" module's pictures.
  EXPECT_EQ(picture1, (r.docs.Path() / "UT_MM.bmp").string());
  const std::string sn = r.module.Model().serial.substr(0, 7);
  EXPECT_EQ(boxText, "ECal  SN:" + sn);
  EXPECT_EQ(kitName1, "ECal_A_" + sn);
  EXPECT_EQ(kitName2, "ECal_B_" + sn);
  EXPECT_EQ(s.state().kit.P1().Name, "ECal_A_" + sn);
  EXPECT_TRUE(s.state().kit.P1().Male) << "an \"M-M\" module in orientation 1";
  EXPECT_TRUE(s.state().ecal.UseEcal && s.state().ecal.EcalLoaded);
  EXPECT_FALSE(linkOpenAfterExit);
  bool reminded = false;
  for (const std::string& m : s.prompter().log)
    reminded = reminded || m.find("Zentrix data loaded. Remember to click Apply in Cal kit parameters form.") !=
                               std::string::npos;
  EXPECT_TRUE(reminded);
}

}  // namespace
}  // namespace vorn::remote::test
