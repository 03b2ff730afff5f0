#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>

#include <cstring>
#include <QMessageBox>
#include <QPushButton>

#include "calkit/gui/kit_dialogs.h"
#include "calkit/gui/kit_editor_view.h"
#include "calkit/gui/kit_form_view.h"
#include "calkit/tests/kit_fixture.h"
#include "calkit/tests/kit_test_data.h"
#include "platform/qt/qt_aux_graph.h"
#include "platform/tests/qt_test_app.h"

namespace vorn {
namespace {

QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QLineEdit* EditShowing(QWidget& w, const QString& text) {
  for (auto* e : w.findChildren<QLineEdit*>())
    if (e->text() == text) return e;
  return nullptr;
}

// The share of pixels that are not the window's background colour.
double InkShare(const QImage& image) {
  const QRgb back = image.pixel(2, 2);
  long ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != back;
  return static_cast<double>(ink) / (image.width() * image.height());
}

class KitViewsTest : public kit_test::KitFixture {
protected:
  void SetUp() override {
    KitFixture::SetUp();
    TestApp();
  }
};

TEST_F(KitViewsTest, BothDialogsDrawAndForwardClicks) {
  KitDialogs dialogs(state, ts.Get(), {});
  CalKitFormView& form = dialogs.KitFormView();
  NewCalKitView& editor = dialogs.KitEditorView();

  // Load a kit through the view's button and its scripted file dialog.
  ts.prompter.files.push_back(WriteKit("full.kit", kit_test::FullKit()));
  dialogs.ShowKitForm();
  ASSERT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), "Calibration Kit Parameters");
  Button(form, "Load P1 Kit")->click();
  EXPECT_EQ(state.kit.P1().Name, "Full kit 3.5mm");
  EXPECT_NE(EditShowing(form, "Full kit 3.5mm"), nullptr);
  EXPECT_NE(EditShowing(form, "0.69"), nullptr);

  // A typed name reaches the controller; Apply hands it to the kit in force.
  QLineEdit* name = EditShowing(form, "Full kit 3.5mm");
  name->selectAll();
  name->insert("Typed kit");
  Button(form, "Apply")->click();
  EXPECT_EQ(state.kit.P1().Name, "Typed kit");

  // "Cal Kit Editor" opens the editor; "Calculate" draws the loss on its plot.
  Button(form, "Cal Kit Editor")->click();
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.windowTitle(), "Cal Kit Editor");
  Button(editor, "Calculate")->click();
  auto* graph = editor.findChild<QtAuxGraph*>();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->PointCount(0), 201);

  form.resize(form.sizeHint());
  editor.resize(editor.sizeHint().width() + 200, editor.sizeHint().height());
  const QImage formImage = form.grab().toImage();
  const QImage editorImage = editor.grab().toImage();
  formImage.save(QString::fromStdString(Path("kit_form.png")));
  editorImage.save(QString::fromStdString(Path("kit_editor.png")));
  if (const char* keep = std::getenv("VORN_KEEP_PICTURES")) {
    formImage.save(QString(keep) + "/kit_form.png");
    editorImage.save(QString(keep) + "/kit_editor.png");
  }
  EXPECT_GT(InkShare(formImage), 0.05);
  EXPECT_GT(InkShare(editorImage), 0.05);

  // Close hides, never unloads: the boxes keep what they showed.
  Button(form, "Close")->click();
  EXPECT_FALSE(form.isVisible());
  form.close();
  dialogs.ShowKitForm();
  EXPECT_NE(EditShowing(form, "Typed kit"), nullptr);
  editor.close();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_FALSE(dialogs.KitEditor().Form.Visible);
}

TEST_F(KitViewsTest, EditorBoxesClearTheReadFlag) {
  KitDialogs dialogs(state, ts.Get(), {});
  NewCalKitView& editor = dialogs.KitEditorView();
  NewCalKitController& c = dialogs.KitEditor();
  ts.prompter.files.push_back(WriteKit("full.kit", kit_test::FullKit()));
  dialogs.ShowKitEditor();
  Button(editor, "Load Existing Kit")->click();
  ASSERT_TRUE(c.EditorLoadRead);
  for (auto* box : editor.findChildren<QCheckBox*>()) {
    if (box->text() == "Load data available") box->click();
  }
  EXPECT_FALSE(c.Check1.Value);
  EXPECT_FALSE(c.EditorLoadRead);
}

}  // namespace
}  // namespace vorn

#include <sys/stat.h>

#include "calkit/gui/ecal_box_view.h"
#include "platform/usb/sim_driver.h"
#include "sim/child_run.h"
#include "sim/ecal_sim.h"

namespace vorn {
namespace {

TEST_F(KitViewsTest, ModuleDialogLoadsAndDraws) {
  sim::EcalSim module;
  SimDriver driver(ts.clock);
  driver.Attach(module);
  Services svc = ts.Get();
  UsbLink usb(state, driver, svc);
  {
    KitDialogs dialogs(state, svc, {}, nullptr, &usb);
    ASSERT_NE(dialogs.EcalBoxWindow(), nullptr);
    EcalBoxView& view = *dialogs.EcalBoxWindow();
    // The identity read of an "M-M" module picks its pictures from the install folder.
    ASSERT_TRUE(WriteEcalPictures(dir_.string()));
    state.folders.InstallFolder = dir_.string();
    std::memcpy(&module.memory[66], "M-M", 3);
    dialogs.Ecal()->IdentifyEcal();
    EXPECT_EQ(dialogs.EcalBox()->Picture1.Caption, Path("UT_MM.bmp"));
    EXPECT_EQ(dialogs.EcalBox()->Picture3.Caption, Path("INS_FM2.bmp"));
    EXPECT_NE(DrawEcalOrientation(2, true), DrawEcalOrientation(2, false));
    view.show();
    EXPECT_EQ(view.windowTitle(), "Zentrix Set Up");
    Button(view, "Find and load Zentrix data")->click();
    EXPECT_TRUE(state.ecal.UseEcal);
    EXPECT_EQ(dialogs.KitForm().Text1.Caption, "E-Cal_A_ZX41577");
    auto labels = view.findChildren<QLabel*>();
    bool shown = false;
    for (auto* l : labels) shown = shown || l->text() == "E-Cal  SN:ZX41577";
    EXPECT_TRUE(shown);
    view.resize(view.sizeHint());
    const QImage image = view.grab().toImage();
    if (const char* keep = std::getenv("VORN_KEEP_PICTURES")) image.save(QString(keep) + "/ecal_box.png");
    EXPECT_GT(InkShare(image), 0.05);
    Button(view, "Exit")->click();
    EXPECT_FALSE(view.isVisible());

    // A picture that became a pipe after the identity read (nobody writes it) is drawn
    // in its place without waiting; the window is synced in a child that an alarm ends
    // should the read block.
    std::filesystem::remove(dir_ / "UT_MM.bmp");
    ASSERT_EQ(::mkfifo((dir_ / "UT_MM.bmp").c_str(), 0644), 0);
    EXPECT_EQ(test::RunInChild([&]() -> std::string {
                view.Sync();
                return "";
              }),
              "");

    // The calibration-file reader's load ends with a box that closes itself.
    ASSERT_EQ(dialogs.EcalBox()->Load_Ecal(2), "OK");
    bool timed = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->isVisible() && box->text() == "E-Cal found and loaded." && box->windowTitle() == "E-Cal") {
        timed = true;
        box->close();
      }
    }
    EXPECT_TRUE(timed);
  }
  driver.Detach(module);
}

}  // namespace
}  // namespace vorn
