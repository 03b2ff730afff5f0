#pragma once
// The graphics label dialog "Add Label" without its window: the label text typed, the
// options "Date", "Status" and "Show", the five most recent labels, and "Add", which
// builds the label that Print Graphics and Save Graphics write on the graph.

#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/graph_label_state.h"

namespace vorn {

class GraphLabelController {
public:
  // today: the date in the system's short form (the default reads the clock of the
  // desktop); status: the main window's status bar.
  GraphLabelController(GraphLabelState& label, const Services& services,
                       std::function<std::string()> today = {});

  // First use (showing, or Print / Save Graphics reading "Show"): options cleared, the
  // history blank, entry 0 selected.
  void EnsureLoaded();
  void Show();
  void Command1_Click();  // "Add"
  void Command2_Click();  // "Close"
  bool QueryUnload();     // the close is cancelled, the dialog hidden

  // Read by Print and Save Graphics: the label in use while "Show" is ticked, else empty.
  std::string LabelToDraw();

  DialogControl Form{"Add Label"};
  bool Visible = false;
  std::string LabListText;  // the combo box's text field
  int LabListIndex = 0;
  DialogControl Check1{"Date", "Add today's date"};
  DialogControl Check2{"Status", "Add instrument status"};
  DialogControl Check3{"Show", "Enable label"};
  DialogControl Command1{"Add", "Click to add text with options (see preview)"};
  DialogControl Command2{"Close"};

  GraphLabelState& Label() { return label_; }

private:
  void StoreOptions();

  GraphLabelState& label_;
  Services svc_;
  std::function<std::string()> today_;
  bool loaded_ = false;
};

}  // namespace vorn
