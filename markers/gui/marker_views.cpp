/*
 * Lays out the two marker dialogs from the controllers' captions and fields, and creates each
 * dialog when it is first asked for. Each widget comes from the view's binder, which ties it to a
 * controller field and, where given, a click handler; plain labels and frames take their text
 * once. Sync copies the fields to the widgets and then updates the window. MarkerDialogs holds the
 * view pointers, so a dialog that was never opened costs nothing in SyncAll.
 */
#include "markers/gui/marker_views.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

QGroupBox* Frame(const DialogControl& c, QWidget* parent) {
  return new QGroupBox(QString::fromStdString(c.Caption), parent);
}

}  // namespace

// Closing the window runs Command1_Click, the same handler as the button. The handlers refer to
// the controller itself, so it must outlive the view.
MarkersSetView::MarkersSetView(MarkersSetController& c, QWidget* parent)
    : HiddenDialog(c.Form, [&c] { c.Command1_Click(); }, [&c] { c.Command1_Click(); }, parent),
      c_(c),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QGridLayout(this);
  auto* active = Frame(c_.FrameActive, this);
  auto* ga = new QGridLayout(active);
  auto* shown = Frame(c_.FrameMarkers, this);
  auto* gs = new QGridLayout(shown);
  for (int k = 0; k < 8; ++k) {
    // Widgets count markers from 0 and the click handlers from 1, hence k + 1. Four markers go in
    // a column: k = 5 is marker 6, at row 1, column 1.
    ga->addWidget(bind_.Option(c_.ActiveOption[k], [this, k] { c_.SelectActiveOption(k + 1); }), k % 4, k / 4);
    gs->addWidget(bind_.Check(c_.ShowCheck[k]), k % 4, 2 * (k / 4));
    // Each group of four takes two columns, show and reference, so for k = 5 they are columns 2
    // and 3.
    gs->addWidget(bind_.Check(c_.RefCheck[k], [this, k] { c_.RefCheck_Click(k + 1); }), k % 4, 2 * (k / 4) + 1);
  }
  top->addWidget(active, 0, 0);
  top->addWidget(shown, 0, 1);

  auto* display = Frame(c_.FrameDisplay, this);
  auto* hd = new QHBoxLayout(display);
  hd->addWidget(bind_.Option(c_.Option1, [this] { c_.SelectDisplayOn(true); }));
  hd->addWidget(bind_.Option(c_.Option2, [this] { c_.SelectDisplayOn(false); }));
  top->addWidget(display, 1, 0);

  auto* place = Frame(c_.FramePlace, this);
  auto* hp = new QHBoxLayout(place);
  hp->addWidget(bind_.Text(c_.Text1));
  hp->addWidget(bind_.Option(c_.Option13, [this] { c_.SelectUnit(true); }));
  hp->addWidget(bind_.Option(c_.Option14, [this] { c_.SelectUnit(false); }));
  top->addWidget(place, 1, 1);

  auto* search = new QWidget(this);
  auto* vs = new QVBoxLayout(search);
  vs->addWidget(new QLabel(QString::fromStdString(c_.SearchLabel.Caption), search));
  auto* peak = Frame(c_.FramePeak, search);
  auto* hk = new QHBoxLayout(peak);
  // The band checks share one handler and pass themselves in, so it can tell which one was
  // clicked.
  hk->addWidget(bind_.Check(c_.Check9, [this] { c_.BandCheck_Click(c_.Check9); }));
  hk->addWidget(bind_.Check(c_.Check10, [this] { c_.BandCheck_Click(c_.Check10); }));
  hk->addWidget(bind_.Button(c_.Command3, [this] { c_.Command3_Click(); }));
  vs->addWidget(peak);
  auto* min = Frame(c_.FrameMin, search);
  auto* hm = new QHBoxLayout(min);
  hm->addWidget(bind_.Check(c_.Check11, [this] { c_.BandCheck_Click(c_.Check11); }));
  hm->addWidget(bind_.Check(c_.Check12, [this] { c_.BandCheck_Click(c_.Check12); }));
  hm->addWidget(bind_.Button(c_.Command4, [this] { c_.Command4_Click(); }));
  vs->addWidget(min);
  top->addWidget(search, 2, 0);

  auto* channel = Frame(c_.FrameChannel, this);
  auto* hc = new QHBoxLayout(channel);
  hc->addWidget(bind_.Text(c_.Label2, true));
  top->addWidget(channel, 2, 1);

  auto* buttons = new QHBoxLayout();
  auto* apply = bind_.Button(c_.Command2, [this] { c_.Command2_Click(); });
  // As the default button, Command2 is also triggered by Enter in the dialog.
  apply->setDefault(true);
  buttons->addWidget(apply);
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  top->addLayout(buttons, 3, 1);
  Sync();
}

void MarkersSetView::Sync() {
  bind_.Sync();
  SyncWindow();
}

TraceMarkersView::TraceMarkersView(TraceMarkersController& c, QWidget* parent)
    : HiddenDialog(c.Form, [&c] { c.Command1_Click(); }, [&c] { c.Command1_Click(); }, parent),
      c_(c),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QVBoxLayout(this);
  auto* frame = Frame(c_.Frame1, this);
  auto* g = new QGridLayout(frame);
  g->addWidget(new QLabel("Freq (MHz)", frame), 0, 1);
  g->addWidget(new QLabel("Mode", frame), 0, 2);
  g->addWidget(new QLabel("Trace", frame), 0, 3);
  for (int n = 0; n < 8; ++n) {
    // Row 0 holds the headings, so marker n + 1 sits in row n + 1 and the buttons follow the eight
    // markers in row 9, across all four columns.
    g->addWidget(new QLabel(QString::fromStdString(c_.RowLabel[n].Caption), frame), n + 1, 0);
    g->addWidget(bind_.Text(c_.MkVal[n]), n + 1, 1);
    g->addWidget(bind_.Button(c_.FixMk[n], [this, n] { c_.FixMk_Click(n + 1); }), n + 1, 2);
    g->addWidget(bind_.Button(c_.MkTrace[n], [this, n] { c_.MkTrace_Click(n + 1); }), n + 1, 3);
  }
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  g->addLayout(buttons, 9, 0, 1, 4);
  top->addWidget(frame);
  Sync();
}

void TraceMarkersView::Sync() {
  bind_.Sync();
  SyncWindow();
}

MarkersSetView* MarkerDialogs::MarkersSet() {
  // The view is made once and then reused. With a parent, Qt deletes it together with that parent,
  // so nothing here does.
  if (!markersSet_) markersSet_ = new MarkersSetView(tools_.markersSet, parent_);
  return markersSet_;
}

TraceMarkersView* MarkerDialogs::TraceMarkers() {
  if (!traceMarkers_) traceMarkers_ = new TraceMarkersView(tools_.traceMarkers, parent_);
  return traceMarkers_;
}

void MarkerDialogs::OpenMarkersSet() {
  // The controller is shown first, so a view created by the next line already copies the updated
  // fields in its constructor.
  tools_.markersSet.Show();
  MarkersSet()->ShowDialog(false);
}

void MarkerDialogs::ShowTraceMarkers() {
  TraceMarkers()->ShowDialog(false);
}

void MarkerDialogs::SyncAll() {
  // A null pointer means the dialog was not opened yet; it needs no update, since its constructor
  // ends with Sync.
  if (markersSet_) markersSet_->Sync();
  if (traceMarkers_) traceMarkers_->Sync();
}

}  // namespace vorn
