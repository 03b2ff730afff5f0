/*
 * Connects save-on-trigger capture to the program: sweeps enter through the port, the controller
 * does the capture and draws on the graph, and the window shows both. Window and chart are made on
 * first use, so a sweep must not create the window by accident. The controller refers to the graph
 * and the window to both, which sets the order of creation and the reverse order of removal.
 */
#include "app/gui/capture_tools.h"

#include <QDesktopServices>

#include <algorithm>
#include <QUrl>

#include "app/gui/main_window.h"
#include "app/main_window_controller.h"
#include "controls/gui/scheme_apply.h"
#include "platform/qt/screen_fit.h"
#include "state/vna_state.h"
#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/save_on_trigger_view.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn {

// The port handed to the rest of the program: each call goes to the controller first, so the count
// shown afterwards includes it.
class CaptureTools::LivePort final : public SaveOnTrigger {
public:
  explicit LivePort(CaptureTools& t) : t_(t) {}
  void CaptureSweepInit() override {
    t_.capture_->CaptureSweepInit();
    Show();
  }
  void CaptureSweep() override {
    t_.capture_->CaptureSweep();
    Show();
  }

private:
  void Show() {
    // IfMade does not build the window, so capturing with the dialog never opened costs no window,
    // and a hidden one is left alone.
    if (SaveOnTriggerView* v = t_.view_.IfMade(); v && v->isVisible()) v->SyncCount();
  }
  CaptureTools& t_;
};

// The capture's graph, made when first drawn on or shown: a program that never
// captures does not lay out its chart.
class CaptureTools::GraphWhenNeeded final : public CaptureGraph {
public:
  // The drawing calls below all come through here, so the first of them creates the chart.
  ChartAuxGraph& Get() {
    if (!graph_) graph_ = std::make_unique<ChartAuxGraph>();
    return *graph_;
  }
  void Clear() override { Get().Clear(); }
  void SetGridDivisions(int x, int y) override { Get().SetGridDivisions(x, y); }
  void SetCaptions(const std::string& x, const std::string& y) override { Get().SetCaptions(x, y); }
  void SetRange(double xMin, double xMax, double yMin, double yMax) override {
    Get().SetRange(xMin, xMax, yMin, yMax);
  }
  void SetTitle(const std::string& title) override { Get().SetTitle(title); }
  void AddElement() override { Get().AddElement(); }
  void SetElementName(const std::string& name) override { Get().SetElementName(name); }
  void SetElementLineColour(Rgb c) override { Get().SetElementLineColour(c); }
  void SetElementPointColour(Rgb c) override { Get().SetElementPointColour(c); }
  void SetElementPointSymbol(int code) override { Get().SetElementPointSymbol(code); }
  void SetElementFilledPoints(bool on) override { Get().SetElementFilledPoints(on); }
  void SetElementShown(bool on) override { Get().SetElementShown(on); }
  void SetElementIdentification(bool on) override { Get().SetElementIdentification(on); }
  void PlotPoint(double x, double y, int element) override { Get().PlotPoint(x, y, element); }
  std::string SavePicture(const std::string& path) override { return Get().SavePicture(path); }

private:
  std::unique_ptr<ChartAuxGraph> graph_;
};

CaptureTools::CaptureTools(ProgramParts parts)
    : parts_(std::move(parts)),
      view_([this] { return std::make_unique<SaveOnTriggerView>(*capture_, graph_->Get(), &parts_.window); }) {
  // The view was given only a factory above, because the graph and controller it needs are made
  // here in the body. The graph comes first since the controller takes a reference to it.
  graph_ = std::make_unique<GraphWhenNeeded>();
  capture_ = std::make_unique<SaveOnTriggerController>(parts_.state, parts_.services, *graph_,
                                                       [c = &parts_.controls] { c->StopMeasurement_Click(); });
  capture_->OpenDocument = [](const std::string& path) {
    // The result of openUrl is passed on, so the controller can tell when the document could not
    // be opened.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  // The reference plane and impedance the program's own Touchstone files state.
  capture_->TouchstoneHeader = [s = &parts_.state] {
    // Read through the state pointer at each call, so a reference plane or impedance changed later
    // reaches the next header.
    return SotTouchstoneHeader{s->enh.RefPlaneLength, s->enh.EffDielectric, s->enh.SystemZo};
  };
  port_ = std::make_unique<LivePort>(*this);
}

CaptureTools::~CaptureTools() {
  // The window goes before the controller and the graph it shows.
  view_.Reset();
}

SaveOnTrigger& CaptureTools::Port() { return *port_; }

SaveOnTriggerView& CaptureTools::View() { return view_.Get(); }

ChartAuxGraph& CaptureTools::Graph() { return graph_->Get(); }

void CaptureTools::ShowDialog() {
  SaveOnTriggerView& view = view_.Get();
  // Taken before the controller's Show, after which the window may already count as visible.
  const bool first = !view.isVisible() && !shownOnce_;
  capture_->Show();
  view.Sync();
  // Done once, so a size the user chose later is kept. The zero height leaves the hint's own: 900
  // by 600 becomes 1180 by 600.
  if (first) {
    // Opened wide enough for the graph beside the panels, as far as the screen has room.
    view.resize(view.sizeHint().expandedTo(QSize(1180, 0)));
    FitWindowToScreen(&view);
    shownOnce_ = true;
  }
  // Brings forward a window that was already open behind others.
  view.raise();
  view.activateWindow();
}

void CaptureTools::ShowTarget(int n) {
  capture_->SetTargetFromQuestion(n);
  // A window that is closed needs no update here, because ShowDialog syncs it when it opens.
  if (SaveOnTriggerView* v = view_.IfMade(); v && v->isVisible()) v->Sync();
}

}  // namespace vorn
