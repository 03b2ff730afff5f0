#pragma once
// Qt views of "Markers Set Up" and "Trace Markers": they mirror the controllers'
// fields and forward clicks; all logic is in the controllers.

#include "controls/gui/control_binder.h"
#include "controls/gui/hidden_dialog.h"
#include "markers/marker_tools.h"

namespace vorn {

class MarkersSetView : public HiddenDialog {
  Q_OBJECT
public:
  MarkersSetView(MarkersSetController& controller, QWidget* parent = nullptr);
  void Sync() override;

private:
  MarkersSetController& c_;
  ControlBinder bind_;
};

class TraceMarkersView : public HiddenDialog {
  Q_OBJECT
public:
  TraceMarkersView(TraceMarkersController& controller, QWidget* parent = nullptr);
  void Sync() override;

private:
  TraceMarkersController& c_;
  ControlBinder bind_;
};

// The program's two marker dialogs, created on first use and kept while it runs.
class MarkerDialogs {
public:
  MarkerDialogs(MarkerTools& tools, QWidget* parent) : tools_(tools), parent_(parent) {}
  // The "Markers" button: shows "Markers Set Up" modeless.
  void OpenMarkersSet();
  // After a right press that found a marker: shows or refreshes "Trace Markers".
  void ShowTraceMarkers();
  // Brings both open views up to date after code changed their controllers.
  void SyncAll();

  MarkersSetView* MarkersSet();
  TraceMarkersView* TraceMarkers();

private:
  MarkerTools& tools_;
  QWidget* parent_;
  MarkersSetView* markersSet_ = nullptr;
  TraceMarkersView* traceMarkers_ = nullptr;
};

}  // namespace vorn
