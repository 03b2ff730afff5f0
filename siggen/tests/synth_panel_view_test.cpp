#include "siggen/gui/synth_panel_view.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/tests/qt_test_app.h"
#include "siggen/synth_panel_show.h"
#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

struct PanelViewFixture : PanelFixture {
  PanelViewFixture() { TestApp(); }
};

template <class W>
W* ByText(QWidget& root, const QString& text) {
  for (W* w : root.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

TEST_F(PanelViewFixture, MirrorsTheControllerAndForwardsClicks) {
  Find();
  p.EnsureLoaded();
  SynthPanelView view(p);
  EXPECT_EQ(view.windowTitle(), "KT52-88-17 Signal generator utility");
  ASSERT_NE(ByText<QLineEdit>(view, "1000.00"), nullptr);
  ByText<QLineEdit>(view, "1000.00")->setText("0.1");
  prompter.answers = {MsgResult::OK};
  ByText<QPushButton>(view, "Set frequency")->click();
  EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"Value < 0.3MHz not allowed"}));
  EXPECT_NE(ByText<QLineEdit>(view, "0.30000"), nullptr);  // written back through the view
  EXPECT_NEAR(sim.Output().f1Hz, 300e3, 1.0);

  QRadioButton* fm400 = ByText<QRadioButton>(view, "400Hz");
  ASSERT_NE(fm400, nullptr);
  fm400->click();
  EXPECT_TRUE(fm400->isChecked());
  EXPECT_EQ(p.Status[1], "Status: FM 400Hz");

  ByText<QPushButton>(view, "ON")->click();
  EXPECT_NE(ByText<QPushButton>(view, "OFF"), nullptr);

  view.resize(1100, 760);
  const QImage image = view.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(image.save(QString::fromStdString(
      (std::filesystem::temp_directory_path() / "siggen_panel.png").string())));
}

TEST_F(PanelViewFixture, ShowUiWithoutAViewLeavesThePanelHidden) {
  Find();
  SetSynthPanelShower(nullptr);
  EXPECT_EQ(synth.ShowUI(), "OK");
  EXPECT_TRUE(p.Loaded());
  EXPECT_FALSE(p.Visible);
  p.Status[1] = "Status: FM 1kHz";
  // The library's ShowUI with the view installed, closed at once by Exit.
  SetSynthPanelShower([](SynthPanelController& panel) {
    SynthPanelView view(panel);
    panel.Command10_Click();
    view.RunModal();  // hidden already: returns without a loop
  });
  EXPECT_EQ(synth.ShowUI(), "OK");
  EXPECT_EQ(p.Status[1], "Status: CW");
  SetSynthPanelShower(nullptr);
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// With the view installed and a widgets application on this thread, the library's
// session shows the splash while FND reads the tables and asks through real boxes.
TEST_F(PanelViewFixture, SplashDuringTheTableLoad) {
  InstallSynthPanelView();
  SynthWindowServices* w = GetSynthWindowServices()();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->splash, nullptr);
  s.progress = w->splash;
  s.pump = w->pump;
  EXPECT_EQ(synth.FND(), 1234);
  EXPECT_EQ(w->splash->Value(), 100);
  QWidget* splash = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == "Initialising") splash = top;
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->isVisible());  // hidden again once the tables are in
  SetSynthPanelShower(nullptr);
  SetSynthWindowServices(nullptr);
}

}  // namespace
}  // namespace vorn::test
