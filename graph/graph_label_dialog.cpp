/*
 * Keeps the label text, its options and a recent-first history in the shared label state. Add
 * rebuilds the stored label, while printing and saving only read it back through LabelToDraw. Each
 * of these entry points loads the defaults first, so the order of first use does not matter.
 */
#include "graph/graph_label_dialog.h"

#include <QDate>
#include <QLocale>

namespace vorn {

GraphLabelController::GraphLabelController(GraphLabelState& label, const Services& services,
                                           std::function<std::string()> today)
    : label_(label), svc_(services), today_(std::move(today)) {
  if (!today_) today_ = [] { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); };
}

void GraphLabelController::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  Check1.Value = Check2.Value = Check3.Value = false;
  StoreOptions();
  // A blank entry is one space, not an empty string, so the text field starts as a space too.
  label_.LabelHistory.fill(" ");
  LabListIndex = 0;
  LabListText = label_.LabelHistory[0];
}

void GraphLabelController::StoreOptions() {
  label_.LabelOptions = {static_cast<int16_t>(Check1.Value), static_cast<int16_t>(Check2.Value),
                         static_cast<int16_t>(Check3.Value)};
}

void GraphLabelController::Show() {
  EnsureLoaded();
  Visible = true;
}

void GraphLabelController::Command1_Click() {
  EnsureLoaded();
  auto& h = label_.LabelHistory;
  const std::string text = LabListText;
  // Text not found counts as the last entry, so the oldest label drops out. With A B C D E, adding
  // C gives C A B D E and adding F gives F A B C D.
  int a = 4;
  for (int i = 0; i <= 4; ++i)
    if (h[static_cast<size_t>(i)] == text) a = i;
  // Runs downwards so that each entry is copied before it is overwritten.
  for (int k = a - 1; k >= 0; --k) h[static_cast<size_t>(k + 1)] = h[static_cast<size_t>(k)];
  h[0] = text;
  LabListIndex = 0;
  LabListText = h[0];
  std::string out = h[0];
  const bool date = Check1.Value, status = Check2.Value;
  // Both options share one pair of brackets, which whichever comes first opens: "text  (p3  p4  p5
  // date)", or "text  (date)" without status.
  if (status) {
    auto panel = [this](int n) { return svc_.status != nullptr ? svc_.status->Panel(n) : std::string(); };
    out += "  (" + panel(3) + "  " + panel(4) + "  " + panel(5);
  }
  if (date) out += (status ? "  " : "  (") + today_();
  if (date || status) out += ")";
  label_.LabelText = out;
  StoreOptions();
}

void GraphLabelController::Command2_Click() {
  StoreOptions();
  Visible = false;
}

bool GraphLabelController::QueryUnload() {
  Command2_Click();
  return true;
}

std::string GraphLabelController::LabelToDraw() {
  EnsureLoaded();
  StoreOptions();
  return Check3.Value ? label_.LabelText : std::string();
}

}  // namespace vorn
