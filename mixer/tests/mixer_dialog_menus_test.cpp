// The mixer measurement dialogs as the program's windows open them on an analyser: the
// conversion-loss File menu reaching the mixer file commands and the printer, and the
// window's close box of each dialog running its Exit (the LO source closed).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "mixer/gui/conversion_loss_view.h"
#include "mixer/gui/mixer_windows.h"
#include "instrument/tests/instrument_rig.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_rig.h"
#include "platform/tests/qt_test_app.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// The program's mixer windows on the simulated analyser, with the synthesizer chosen as
// the LO source and opened.
struct WindowsRig {
  WindowsRig() : stream(*ir.link), readers(ir.state, stream, ir.svc) {
    links.makeSynth = [this]() -> std::unique_ptr<SynthObject> { return std::make_unique<MixerRig::SynthRef>(synth); };
    links.receiver = &port2;
    ir.state.tables.RXSensitivityData = MakeSensitivityBlock();
    windows = std::make_unique<MixerWindows>(ir.state, ir.svc, links);
    windows->UseAnalyser({ir.uploader.get(), &stream, &readers, ir.link.get()});
    windows->Instruments().LoIndex = 4;
    windows->Instruments().MeterIndex = 7;
    windows->Instruments().Apply_Click();
    dir = fs::temp_directory_path() / ("vorn_mixmenus_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~WindowsRig() { fs::remove_all(dir); }
  int Closes() const { return static_cast<int>(std::count(synth.calls.begin(), synth.calls.end(), "CloseSigGen")); }
  ScriptedPrompter& prompter() { return ir.ts.prompter; }

  InstrumentRig ir;
  UsbLinkStream stream;
  PointReaders readers;
  sim::SynthObjectSim synth;
  FixedReceiver port2;
  InstrumentLinks links;
  std::unique_ptr<MixerWindows> windows;
  fs::path dir;
};

// Runs `open` with a driver that hands the modal window on top to `onModal`, one call at
// a time, each from its own event (so that a window an action opens runs its own loop,
// and is handed on, while the action waits for it).
void Drive(const std::function<void()>& open, const std::function<void(QWidget*)>& onModal) {
  bool pending = false;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || pending) return;
    pending = true;
    QTimer::singleShot(0, [&pending, &onModal, modal] {
      pending = false;  // a window the action opens is handed on while it runs
      onModal(modal);
    });
  });
  driver.start();
  open();
  driver.stop();
}

QAction* Item(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  ADD_FAILURE() << "no menu item " << caption.toStdString();
  return nullptr;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The File menu of the conversion-loss dialog, in its order, reaches the page-1 file
// commands (saved, changed, loaded back), the result file's dialog and the printer
// dialog (cancelled: nothing printed, no message).
TEST(MixerDialogMenus, TheConversionLossFileMenuReachesTheFileCommandsAndThePrinter) {
  TestApp();
  WindowsRig r;
  const fs::path cal = r.dir / "mixer.cal";
  QStringList captions;
  std::string printDialog;
  int step = 0;
  Drive([&] { r.windows->OpenConversionLoss(); },
        [&](QWidget* modal) {
          if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            printDialog = print->parentWidget() ? print->parentWidget()->windowTitle().toStdString() : "";
            print->reject();
            return;
          }
          auto* view = qobject_cast<ConversionLossView*>(modal);
          ASSERT_NE(view, nullptr);
          MixerWindows::ConversionLossParts& parts = *r.windows->ConversionLoss();
          switch (step++) {
            case 0:
              for (QAction* a : view->FileMenu()->actions()) captions << a->text();
              parts.dialog.flags.MixThruDone = true;  // a calibration to save
              parts.dialog.plan.MixNumPoints = 21;
              r.prompter().shown.clear();
              r.prompter().files.push_back(cal.string());
              Item(view->FileMenu(), "Save cal and plan")->trigger();
              break;
            case 1:
              parts.dialog.plan.MixNumPoints = 5;
              parts.dialog.Text[7].Text = "77";
              r.prompter().files.push_back(cal.string());
              Item(view->FileMenu(), "Load cal and plan")->trigger();
              break;
            case 2:
              r.prompter().files.push_back(std::nullopt);
              Item(view->FileMenu(), "Save Measurements")->trigger();
              break;
            case 3: Item(view->FileMenu(), "Print")->trigger(); break;
            default: view->reject();  // the close box
          }
        });
  EXPECT_EQ(captions, (QStringList{"Load cal and plan", "Save cal and plan", "Save Measurements", "Print",
                                   "Set graphs vertical scales"}));
  // Saved as a page-1 mixer file and read back into the boxes.
  const std::string text = Slurp(cal);
  EXPECT_EQ(text.rfind("Mixcalfile04", 0), 0u) << text.substr(0, 40);
  EXPECT_EQ(r.windows->ConversionLoss()->dialog.plan.MixNumPoints, 21);
  EXPECT_EQ(r.windows->ConversionLoss()->dialog.Text[7].Text, "21");
  std::vector<ScriptedPrompter::Shown::Kind> kinds;
  std::string datFilter;
  for (const auto& s : r.prompter().shown) {
    kinds.push_back(s.kind);
    if (s.kind == ScriptedPrompter::Shown::Kind::SaveFile) datFilter = s.file.filter;
  }
  using K = ScriptedPrompter::Shown::Kind;
  // The load ends with the instrument window's Apply, whose reminder is the only message.
  EXPECT_EQ(kinds, (std::vector<K>{K::SaveFile, K::OpenFile, K::Message, K::SaveFile}));
  EXPECT_EQ(r.prompter().MessageTexts(),
            std::vector<std::string>{"Remember to set the port 2 cable loss value. See the Instrument drop down menu."});
  EXPECT_NE(datFilter.find("*.dat"), std::string::npos) << datFilter;
  // "Print" put the printer dialog up over the dialog; cancelled silently.
  EXPECT_EQ(printDialog, "Mixer measurements 1 (conversion loss and RF/IF port return loss)");
}

// The close box of each dialog is its Exit: the LO source is closed and the dialog is
// hidden (the isolation and compression Exits are refused while a step runs).
TEST(MixerDialogMenus, TheCloseBoxOfEachDialogRunsExit) {
  TestApp();
  struct Case {
    MixerMeasurement which;
    const char* title;
  } cases[] = {
      {MixerMeasurement::ConversionLoss, "Mixer measurements 1 (conversion loss and RF/IF port return loss)"},
      {MixerMeasurement::Isolation, "Mixer measurements 2 (port to port isolation)"},
      {MixerMeasurement::Compression, "Mixer measurements 3 (output compression)"},
  };
  WindowsRig r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> seen;
    const int closesBefore = r.Closes();
    Drive([&] { r.windows->OpenMeasurement(c.which); },
          [&](QWidget* modal) {
            seen.push_back(modal->windowTitle().toStdString());
            modal->close();
          });
    EXPECT_EQ(seen, std::vector<std::string>{c.title});
    EXPECT_EQ(r.Closes(), closesBefore + 1);
    EXPECT_EQ(r.synth.calls.back(), "CloseSigGen");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace vorn::test
