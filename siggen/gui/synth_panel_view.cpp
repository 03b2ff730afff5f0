/*
 * Shows a signal generator panel as a modal Qt dialog whose state lives entirely in its
 * controller. Every user action goes through Act, which copies the text boxes into the controller,
 * runs the handler, and lets Sync write the controller's state back to the widgets. The
 * constructor fills maps that tie widgets to controller fields and command numbers, and Sync walks
 * those maps. InstallSynthPanelView registers two functions, one that opens the panel and one that
 * supplies the prompter, the progress window and the event pump; both do nothing useful without a
 * widgets application on the current thread.
 */
#include "siggen/gui/synth_panel_view.h"


#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_prompter.h"
#include "siggen/synth_panel_show.h"

namespace vorn {

namespace {

// One byte becomes one character, the reverse of the toLatin1 in Act, so Latin-1 text survives the
// round trip between box and controller unchanged.
QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Frame captions are bold, the controls inside them are not (call once the frame is
// filled).
QGroupBox* BoldTitle(QGroupBox* box) {
  QFont plain = box->font();
  plain.setBold(false);  // set explicitly, or the children inherit the bold caption
  QFont f = plain;
  f.setBold(true);
  box->setFont(f);
  // Inner frames are skipped so that a "Trigger" box keeps its own bold caption. Widgets added
  // after this loop would inherit the bold font from the frame.
  for (QWidget* w : box->findChildren<QWidget*>())
    if (qobject_cast<QGroupBox*>(w) == nullptr) w->setFont(plain);
  return box;
}

}  // namespace

// The order matters. The handler must see what the user has typed, so the boxes are read first;
// Sync then overwrites them with whatever the handler left in the fields. The visibility test
// comes last, since a handler closes the panel by clearing Visible. Reading and writing go through
// stored pointers, so the controller must outlive the view.
template <class F>
void SynthPanelView::Act(F handler) {
  for (auto& [field, edit] : boxes_) *field = edit->text().toLatin1().toStdString();
  handler();
  Sync();
  // Ends the exec() started in RunModal.
  if (!c_.Visible) done(0);
}

SynthPanelView::SynthPanelView(SynthPanelController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setModal(true);
  auto* grid = new QGridLayout;

  using BoxRows = std::initializer_list<std::tuple<const char*, std::string*, const char*>>;
  // Rows of label, box and unit from the top of a frame's grid; the next free row.
  auto addBoxes = [&](QGridLayout* l, BoxRows rows) {
    int r = 0;
    for (const auto& [label, field, unit] : rows) {
      auto* edit = new QLineEdit;
      // The key is the address of the controller's string, which serves both to read the box and
      // to fill it. One field can have only one box: a second would replace the first in the map
      // and no longer be updated.
      boxes_[field] = edit;
      l->addWidget(new QLabel(label), r, 0);
      l->addWidget(edit, r, 1);
      l->addWidget(new QLabel(unit), r, 2);
      ++r;
    }
    return r;
  };
  // A frame with boxes (label, field, unit) and buttons (caption, CW command number).
  auto cwFrame = [&](const char* title, BoxRows rows,
                     std::initializer_list<std::pair<const char*, int>> buttons) {
    auto* box = new QGroupBox(title);
    auto* l = new QGridLayout(box);
    int r = addBoxes(l, rows);
    auto* row = new QHBoxLayout;
    for (const auto& [caption, command] : buttons) {
      auto* b = new QPushButton(caption);
      // The command number is copied into the slot because the loop variable is gone by the time
      // of a click. The inner lambda may capture by reference, since Act runs it before returning.
      connect(b, &QPushButton::clicked, this, [this, command = command] {
        Act([&] { c_.CwButton_Click(command); });
      });
      row->addWidget(b);
    }
    l->addLayout(row, r, 0, 1, 3);
    return BoldTitle(box);
  };
  // A null field leaves out the text row, as the "Trigger" frames do; label and unit are then
  // unused.
  auto optionFrame = [&](const char* title, std::initializer_list<std::pair<const char*, PanelOption>> opts,
                         std::string* field, const char* label, const char* unit) {
    auto* box = new QGroupBox(title);
    auto* l = new QGridLayout(box);
    int col = 0;
    for (const auto& [caption, id] : opts) {
      auto* o = new QRadioButton(caption);
      // With Qt's own exclusivity on, the ticked button of a group could not be unticked by
      // setChecked(false), so Sync could not show a state with nothing selected.
      o->setAutoExclusive(false);  // the controller decides what is selected
      options_[id] = o;
      // clicked is emitted for user clicks but not for setChecked, so Sync does not call back into
      // the controller.
      connect(o, &QRadioButton::clicked, this, [this, id = id] {
        Act([&] { c_.UserClickOption(id); });
      });
      l->addWidget(o, 0, col++);
    }
    if (field) {
      auto* edit = new QLineEdit;
      boxes_[field] = edit;
      l->addWidget(new QLabel(label), 1, 0);
      l->addWidget(edit, 1, 1, 1, 2);
      l->addWidget(new QLabel(unit), 1, 3);
    }
    return BoldTitle(box);
  };
  // A mode frame: its boxes, an optional inner frame, and Start / Stop.
  auto modeFrame = [&](const char* title, BoxRows rows, int start, int stop,
                       QWidget* extra = nullptr, int planBox = 0, int stepBox = 0) {
    auto* box = new QGroupBox(title);
    auto* l = new QGridLayout(box);
    int r = addBoxes(l, rows);
    if (extra) l->addWidget(extra, r++, 0, 1, 3);
    int col = 0;
    for (auto [caption, k] : {std::pair{"Get plan from file", planBox}, std::pair{"Step mode", stepBox}}) {
      // 0 means the frame has no such check box. Any other value is the number the controller uses
      // for the box, and also the key in checks_.
      if (k == 0) continue;
      auto* check = new QCheckBox(caption);
      checks_[k] = check;
      connect(check, &QCheckBox::clicked, this, [this, k = k] { Act([&] { c_.UserClickCheck(k); }); });
      l->addWidget(check, r, col++);
    }
    // The check boxes share one row, so the row advances once however many were added. In "Complex
    // sweep", with no text rows, they take row 0 and the buttons row 1.
    if (col > 0) ++r;
    auto* startButton = new QPushButton("Start");
    connect(startButton, &QPushButton::clicked, this, [this, start] {
      Act([&] { c_.Click(start); });
    });
    auto* stopButton = new QPushButton("Stop");
    connect(stopButton, &QPushButton::clicked, this, [this, stop] {
      Act([&] { c_.Click(stop); });
    });
    // Sync shows the stop buttons in this map bold or plain as the controller says. Command 22,
    // the "Complex sweep" stop, is left out and keeps its plain font.
    if (stop != 22) stops_[stop] = stopButton;
    auto* row = new QHBoxLayout;
    row->addWidget(startButton);
    row->addWidget(stopButton);
    l->addLayout(row, r, 0, 1, 3);
    return BoldTitle(box);
  };

  grid->addWidget(cwFrame("Frequency set", {{"Frequency", &c_.Text1, "MHz"}, {"Frequency step", &c_.Text2, "MHz"}},
                          {{"Set frequency", 1}, {"Up", 2}, {"Down", 3}}), 0, 0);
  grid->addWidget(cwFrame("Phase set", {{"Phase", &c_.Text3, "deg"}, {"Phase step", &c_.Text4, "deg"}},
                          {{"Set phase", 4}, {"Up", 5}, {"Down", 6}}), 1, 0);
  grid->addWidget(cwFrame("Amplitude set", {{"Output level", &c_.Text5, "dBm"}, {"Amplitude step", &c_.Text6, "dBm"}},
                          {{"Set level", 7}, {"Up", 8}, {"Down", 9}}), 2, 0);
  auto* rfBox = new QGroupBox("Swtich RF Off");
  rf_ = new QPushButton;
  connect(rf_, &QPushButton::clicked, this, [this] { Act([&] { c_.Command23_Click(); }); });
  (new QVBoxLayout(rfBox))->addWidget(rf_);
  BoldTitle(rfBox);
  // Must follow BoldTitle, which has just made every control in the frame plain.
  rf_->setFont(rfBox->font());  // the RF button is bold like the frame captions
  grid->addWidget(rfBox, 3, 0);

  // The arguments after the rows are the start and stop commands, the inner trigger frame, and the
  // numbers of the plan and step check boxes.
  grid->addWidget(modeFrame("Frequency sweep",
                            {{"Start frequency", &c_.Text8, "MHz"}, {"Stop frequency", &c_.Text9, "MHz"},
                             {"Step size", &c_.Text10, "MHz"}, {"Dwell", &c_.Text11, "us"}},
                            11, 12,
                            optionFrame("Trigger", {{"Free run", PanelOption::FreqFree},
                                                    {"Ext +edge", PanelOption::FreqRise},
                                                    {"Ext -edge", PanelOption::FreqFall}},
                                        nullptr, "", ""),
                            1, 4), 0, 1);
  grid->addWidget(modeFrame("Level sweep",
                            {{"Start level", &c_.Text20, "dBm"}, {"Stop level", &c_.Text21, "dBm"},
                             {"Amplitude step", &c_.Text22, "dB"}, {"Dwell", &c_.Text23, "us"}},
                            19, 20,
                            optionFrame("Trigger", {{"Free run", PanelOption::LevelFree},
                                                    {"Ext +edge", PanelOption::LevelRise},
                                                    {"Ext -edge", PanelOption::LevelFall}},
                                        nullptr, "", ""),
                            2, 5), 1, 1);
  grid->addWidget(optionFrame("FM Modulation", {{"Off", PanelOption::FmOff}, {"400Hz", PanelOption::Fm400},
                                                {"1kHz", PanelOption::Fm1k}, {"Ext", PanelOption::FmExt}},
                              &c_.Text7, "Deviation", "kHz"), 2, 1);
  grid->addWidget(optionFrame("AM Modulation", {{"Off", PanelOption::AmOff}, {"400Hz", PanelOption::Am400},
                                                {"1kHz", PanelOption::Am1k}, {"Ext", PanelOption::AmExt}},
                              &c_.Text24, "Depth", "%"), 3, 1);
  grid->addWidget(modeFrame("Frequency hop",
                            {{"Frequency 1", &c_.Text12, "MHz"}, {"Frequency 2", &c_.Text13, "MHz"},
                             {"Dwell", &c_.Text14, "us"}},
                            13, 14), 0, 2);
  grid->addWidget(modeFrame("Phase hop",
                            {{"Phase step", &c_.Text15, "deg"}, {"Dwell time", &c_.Text16, "us"}},
                            15, 16), 1, 2);
  grid->addWidget(modeFrame("Level hop",
                            {{"Level 1", &c_.Text17, "dBm"}, {"Level 2", &c_.Text18, "dBm"},
                             {"Dwell time", &c_.Text19, "us"}},
                            17, 18), 2, 2);
  // No text rows and no trigger frame, only the two check boxes and the buttons.
  grid->addWidget(modeFrame("Complex sweep", {}, 21, 22, nullptr, 3, 6), 4, 1);
  auto* exit = new QPushButton("Exit");
  QFont bold = exit->font();
  bold.setBold(true);
  exit->setFont(bold);
  connect(exit, &QPushButton::clicked, this, [this] { Act([&] { c_.Command10_Click(); }); });
  grid->addWidget(exit, 3, 2);

  auto* bar = new QStatusBar;
  bar->setSizeGripEnabled(false);
  // The status texts count from 1 as in the controller. Slot 0 gets no label, which is why Sync
  // also starts at 1.
  for (int i = 1; i <= 7; ++i) {
    status_[static_cast<size_t>(i)] = new QLabel;
    bar->addWidget(status_[static_cast<size_t>(i)], 1);
  }
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(bar);
  // Needs every widget in place, because Sync uses the RF button, the maps and the status labels
  // without checking them.
  Sync();
}

// Makes the widgets match the controller and changes nothing in it. Text typed since the last read
// is overwritten, so Act collects the boxes before calling this.
void SynthPanelView::Sync() {
  setWindowTitle(Q(c_.Form.Caption));
  for (auto& [field, edit] : boxes_) edit->setText(Q(*field));
  for (auto& [id, o] : options_) o->setChecked(c_.OptionValue(id));
  for (auto& [k, check] : checks_) check->setChecked(c_.CheckValue(k));
  // Only the start, stop and step boxes of the two sweeps can be disabled; the other boxes stay
  // enabled. Each field listed must already have a box, since indexing the map would otherwise
  // insert an empty entry.
  for (auto [field, enabled] : {std::pair{&c_.Text8, c_.Text8Box.Enabled}, {&c_.Text9, c_.Text9Box.Enabled},
                                {&c_.Text10, c_.Text10Box.Enabled}, {&c_.Text20, c_.Text20Box.Enabled},
                                {&c_.Text21, c_.Text21Box.Enabled}, {&c_.Text22, c_.Text22Box.Enabled}})
    boxes_[field]->setEnabled(enabled);
  for (auto& [command, b] : stops_) {
    QFont f = b->font();
    f.setBold(c_.StopButton(command).Bold);
    b->setFont(f);
  }
  rf_->setText(Q(c_.Command23.Caption));
  for (size_t i = 1; i < status_.size(); ++i) status_[i]->setText(Q(c_.Status[i]));
}

// Syncs again in case the controller changed after construction. A controller that is not visible
// returns at once without entering the modal loop.
void SynthPanelView::RunModal() {
  Sync();
  if (c_.Visible) exec();
}

void SynthPanelView::closeEvent(QCloseEvent* e) {
  // The close box hides the panel instead of destroying it.
  e->ignore();
  // Closing is left to the controller: the dialog ends only if the handler clears Visible. Text
  // still in the boxes is saved first, as for any other action.
  Act([&] { c_.Form_QueryUnload(); });
}

namespace {

// Only a widgets application can show windows, and only on its own thread.
bool WindowsHere() {
  // The cast gives null when there is no application object and when the application is not a
  // widgets one; both count as no windows.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app != nullptr && QThread::currentThread() == app->thread();
}

// The view lives only as long as the modal loop, while the panel's values stay in the controller
// for the next show. Where windows are not possible it returns without showing anything.
void ShowModal(SynthPanelController& panel) {
  if (!WindowsHere()) return;
  SynthPanelView view(panel);
  view.RunModal();
}

// The "Initialising" window shown while the calibration tables are read.
class Splash final : public Progress {
public:
  // The window is built on first use, so setting a value before showing it is fine.
  void SetValue(int value) override {
    Make();
    if (bar_) bar_->setValue(value);
  }
  int Value() const override { return bar_ ? bar_->value() : 0; }

  void SetVisible(bool visible) override {
    Make();
    if (window_) window_->setVisible(visible);
    // Gives the window a chance to paint while the caller is busy and no event loop is running.
    // User input is held back so that a click cannot start another action in the middle of the
    // loading.
    if (visible) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

private:
  void Make() {
    // The pointer becomes null once Qt deletes the window, so this tests for a live window and not
    // just for an earlier call.
    if (window_) return;
    // Not owned by a static: the window goes with the application's quit, never after
    // the application itself.
    window_ = new QWidget(nullptr, Qt::Dialog);
    // deleteLater runs when the application is about to quit, while Qt can still destroy widgets.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     window_.data(), &QObject::deleteLater);
    window_->setWindowTitle("Initialising");
    auto* l = new QVBoxLayout(window_.data());
    auto* label = new QLabel("Loading Data from ROM");
    label->setStyleSheet("color: green; font-weight: bold; font-style: italic;");
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    l->addWidget(label);
    l->addWidget(bar_);
  }
  // QPointer clears itself when its object is deleted, so the checks above hold even after the
  // window has gone; a plain pointer would dangle.
  QPointer<QWidget> window_;
  QPointer<QProgressBar> bar_;
};

// The statics are created on the first call that passes the check, so no prompter, splash or pump
// exists before a widgets application does. The returned pointer stays valid for later calls;
// callers get null where windows cannot be shown.
SynthWindowServices* WindowServices() {
  if (!WindowsHere()) return nullptr;
  static QtPrompter prompter;
  static Splash splash;
  static QtEventPump pump;
  static SynthWindowServices services{&prompter, &splash, &pump};
  return &services;
}

}  // namespace

// Only registers the two functions; no widget is created here, so it may run before the
// application object exists. The check for a usable thread is made at each call instead.
void InstallSynthPanelView() {
  SetSynthPanelShower(&ShowModal);
  SetSynthWindowServices(&WindowServices);
}

}  // namespace vorn
