/*
 * Holds the marker, limit, display and memory controllers together with their dialogs and ties
 * them to the graph and the main window through callbacks. A command brings the controller up to
 * date and then shows its window. Refresh passes the graph's keys to the markers and syncs the
 * windows on view, while mouse work on the graph arrives through the port. The hooks set in the
 * shared calibration host and graph input point back at this object, so the destructor withdraws
 * them.
 */
#include "app/gui/marker_limit_tools.h"

#include <QScreen>

#include <algorithm>

#include "app/gui/main_window.h"
#include "app/main_window_controller.h"
#include "calfile/cal_file_host.h"
#include "calfile/loaded_controls.h"
#include "graph/graph_display.h"
#include "controls/gui/scheme_apply.h"
#include "markers/gui/limits_view.h"
#include "markers/gui/marker_views.h"
#include "setup/gui/setup_views.h"

namespace vorn {

// The initialisers below read p_ and not parts, which has been moved from.
MarkerLimitTools::MarkerLimitTools(ProgramParts parts)
    : p_(std::move(parts)),
      entryText_(p_.graph.Canvas(),
                 [&g = p_.graph] {
                   // Looked up at each call, so a handler given to the graph after construction is
                   // still reached.
                   if (g.onRefresh) g.onRefresh();
                 }),
      markers_(p_.state, p_.graph, entryText_, p_.services.timers.Timer5),
      limits_(p_.state, p_.services, p_.graph),
      display_(p_.state, p_.services),
      memory_(p_.state, p_.services),
      markerDialogs_(std::make_unique<MarkerDialogs>(markers_, &p_.window)),
      limitsView_([this] { return std::make_unique<LimitsSetView>(limits_, p_.state, &p_.window); },
                  [](LimitsSetView& v, const ColourRoles& roles) { SetSSTabBackColor(v.Tabs(), roles.BackColour); }) {
  MarkerLinks& ml = markers_.links;
  // The markers reach the display dialog only through these two links: one sets the list's
  // channel, the other restores the dialog to the channel it is editing.
  ml.SelectDisplayActiveChannel = [this](int i) { display_.ActChSel.ListIndex = i; };
  ml.RestoreSelectedDisplay = [this] { display_.RestoreDisplay(display_.EditedChannel()); };

  ml.MarkersButtonOn = [this](bool on) { Light("Cursors", on); };
  limits_.LimitButtonOn = [this](bool on) { Light("LimiLines", on); };
  display_.links.DisplayButtonOn = [this](bool on) { Light("SetDisplay", on); };
  memory_.links.MemoryButtonOn = [this](bool on) { Light("SetMemory", on); };

  display_.links.UpdateActiveChannelLabels = p_.updateActiveChannelLabels;
  ml.UpdateActiveChannelLabels = p_.updateActiveChannelLabels;
  display_.links.RedrawGraph = [this] { p_.graph.Redraw(-1); };

  memory_.links.RedrawGraph = [this] { p_.graph.Redraw(-1); };
  memory_.links.UpdateDisplayButtons = [this] {
    // The buttons' state is worked out first, then the window is synced to it, if a sync was
    // supplied.
    p_.controls.UpdateDisplayButtons();
    if (p_.syncWindow) p_.syncWindow();
  };

  p_.calHost.LimitsReLoad = [this] { limits_.LimitsReLoad(); };
  p_.calHost.MarkersFormLoad = [this] { markers_.markersSet.Form_Load(); };

  p_.graphInput.SetPort(port_);
}

MarkerLimitTools::~MarkerLimitTools() {
  // The windows go before the controllers they show.
  limitsView_.Reset();
  // As children of the main window these would otherwise live on until it goes, holding
  // controllers already destroyed. A window never made is null, and deleting null does nothing.
  delete displayView_;
  delete memoryView_;
  // The marker windows are found by type among the main window's children. findChildren returns a
  // finished list, so deleting while walking it is sound.
  for (auto* v : p_.window.findChildren<MarkersSetView*>(Qt::FindDirectChildrenOnly)) delete v;
  for (auto* v : p_.window.findChildren<TraceMarkersView*>(Qt::FindDirectChildrenOnly)) delete v;
  // The program's input outlives this group: hand it back a port that does nothing.
  static GraphInputPort idle;
  // The port is static because the input goes on using it after this destructor has returned.
  p_.graphInput.SetPort(idle);
  p_.calHost.LimitsReLoad = nullptr;
  p_.calHost.MarkersFormLoad = nullptr;
}

// True means the name was one of this group's four buttons and its dialog is open; any other name
// changes nothing and gives false.
bool MarkerLimitTools::OnCommand(const std::string& name) {
  if (name == "Cursors") {
    markerDialogs_->OpenMarkersSet();
  } else if (name == "LimiLines") {
    limits_.Show();
    LimitsView().ShowDialog(false);
  } else if (name == "SetDisplay") {
    display_.Show();
    // Placed once: afterwards the dialog stays where the user moved it. If the button was not
    // found the flag stays false, and the next opening tries again.
    if (!displayPlaced_) displayPlaced_ = PlaceAbove(DisplayView(), "SetDisplay");
    DisplayView().ShowDialog(false);
  } else if (name == "SetMemory") {
    memory_.Show();
    if (!memoryPlaced_) memoryPlaced_ = PlaceAbove(MemoryView(), "SetMemory");
    MemoryView().ShowDialog(false);
  } else {
    return false;
  }
  return true;
}

void MarkerLimitTools::Refresh() {
  GraphInput& in = p_.graphInput;
  // Keys go in before the syncs, so the windows show in this same pass what a key has changed.
  markers_.GraphKeys(in.GraphKeyAscii, in.GraphKeyCode, in.EntryCaretPhase);
  markerDialogs_->SyncAll();
  // IfMade gives null for a window not yet made, so refreshing never builds one.
  if (LimitsSetView* v = limitsView_.IfMade(); v && v->isVisible()) v->Sync();
  if (displayView_ && displayView_->isVisible()) displayView_->Sync();
  if (memoryView_ && memoryView_->isVisible()) memoryView_->Sync();
}

void MarkerLimitTools::ShowLoadedControls(const LoadedControls& c) {
  DisplaySetupController& d = display_;
  if (!d.Loaded()) d.Form_Load();
  // An index outside 0 to 3 leaves the list's channel as it was.
  if (c.ActiveChannelIndex >= 0 && c.ActiveChannelIndex < 4) d.ActChSel.ListIndex = c.ActiveChannelIndex;
  // The lists show the loaded settings of the channel the dialog edits, its stored units
  // too (not the graph type's default), so that its Apply stores them as they are.
  const int edited = d.EditedChannel() >= 1 ? d.EditedChannel() : 1;
  d.SelectChannel(edited);
  // Comes after SelectChannel so that the stored units have the last word. Channels count from 1
  // and the array from 0: channel 3 reads DisplayChannels[2].
  d.ListUnits.Select(p_.state.display.DisplayChannels[static_cast<size_t>(edited - 1)].Units);
  // The tick is only ever set here; without it in the loaded data the box keeps its state.
  if (c.ShowGraphValuesTick) d.Check1.Value = true;

  MemorySetupController& m = memory_;
  if (!m.Loaded()) m.Form_Load();
  const std::string& op = p_.state.display.MemoryMathOp;
  // At most one of the three ends up chosen; any other text clears them all.
  m.PlusSelect.Value = op == "Plus";
  m.SubtractSelect.Value = op == "Subtract";
  m.DivideSelect.Value = op == "Divide";
  m.SelectHold(p_.state.display.MemoryHold);
  SyncViews();
}

// Unlike Refresh this reaches hidden windows too, so a dialog closed during a change is right when
// it is next seen.
void MarkerLimitTools::SyncViews() {
  if (displayView_) displayView_->Sync();
  if (memoryView_) memoryView_->Sync();
}

void MarkerLimitTools::ActiveChannelChanged() {
  // Naming the channel loads the dialog when it was not yet.
  if (!markers_.markersSet.Loaded()) markers_.markersSet.Form_Load();
  markers_.markersSet.UpdateActiveChannelLabel();
  markerDialogs_->SyncAll();
}

void MarkerLimitTools::ResetMarkerTraceButtons() {
  markers_.traceMarkers.ResetMarkerTraceButtons();
  markerDialogs_->SyncAll();
}

// DisplayView() and MemoryView() make their window as a side effect. The limit entry carries a
// callback in place of a window, and the colours are read when that callback runs.
void MarkerLimitTools::SchemeWindows(std::vector<SchemeWindow>& walk) {
  // Made here when not yet, hidden, as every window of the walk.
  walk.push_back({SchemeOrder::TraceMarkers, markerDialogs_->TraceMarkers(), {}, {}});
  walk.push_back({SchemeOrder::DisplayPara, &DisplayView(), {}, {}});
  walk.push_back({SchemeOrder::MarkersSet, markerDialogs_->MarkersSet(), {}, {}});
  walk.push_back({SchemeOrder::MemoryPara, &MemoryView(), {}, {}});
  // The limit dialog is the largest of them: made when first opened.
  walk.push_back({SchemeOrder::LimitLines, nullptr, [this] { limitsView_.Scheme(p_.state.colours); }, {}});
}

bool MarkerLimitTools::PlaceAbove(QWidget& dialog, const char* button) {
  const QWidget* b = p_.window.Control(button);
  if (b == nullptr) return false;
  // Centred on the button, its bottom edge on the button's top, kept on the screen.
  dialog.adjustSize();
  const QPoint at = b->mapToGlobal(QPoint(0, 0));
  // Needs the size adjustSize has just settled. For a button 80 wide at (600, 500) and a dialog of
  // 200 by 150, the corner is x 600 + (80 - 200) / 2 = 540, y 500 - 150 = 350.
  QRect place(at.x() + (b->width() - dialog.width()) / 2, at.y() - dialog.height(), dialog.width(), dialog.height());
  if (const QScreen* screen = p_.window.screen()) {
    const QRect room = screen->availableGeometry();
    // right() is the last pixel inside, hence the + 1: in a room of 0 to 1919 a dialog 200 wide
    // starts at 1720 at most. The inner max keeps the upper bound from dropping below the lower,
    // which std::clamp does not allow; a dialog wider than the room starts at its left edge.
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
  }
  dialog.move(place.topLeft());
  return true;
}

LimitsSetView& MarkerLimitTools::LimitsView() { return limitsView_.Get(); }

// The window stays until the destructor, so a reference handed out holds as long as this object.
DisplaySetupView& MarkerLimitTools::DisplayView() {
  if (!displayView_) displayView_ = new DisplaySetupView(display_, &p_.window);
  return *displayView_;
}

MemorySetupView& MarkerLimitTools::MemoryView() {
  if (!memoryView_) memoryView_ = new MemorySetupView(memory_, &p_.window);
  return *memoryView_;
}

void MarkerLimitTools::GraphPortAdapter::PickGraphObject(int16_t x, int16_t y) { t_.markers_.PickGraphObject(x, y); }
void MarkerLimitTools::GraphPortAdapter::DragGraphObject(int16_t x, int16_t y) { t_.markers_.DragGraphObject(x, y); }
void MarkerLimitTools::GraphPortAdapter::EndGraphDrag() { t_.markers_.EndGraphDrag(); }
bool MarkerLimitTools::GraphPortAdapter::ShowTraceMarkers(float x, float y) {
  // The controller decides from the position whether there is a trace marker to show; only then is
  // the window opened and true answered.
  if (!t_.markers_.ShowTraceMarkers(x, y)) return false;
  t_.markerDialogs_->ShowTraceMarkers();
  return true;
}
void MarkerLimitTools::GraphPortAdapter::EditScaleOnGraph(float x, float y) { t_.markers_.EditScaleOnGraph(x, y); }

}  // namespace vorn
