#pragma once
// The "Save on trigger utility" window: mirrors its controller's fields into widgets,
// hands every edit back before a handler runs, and shows the graph. No logic of its own.
// Modeless; closing it only hides it.

#include <QDialog>
#include <array>

#include <memory>

#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/qt_window_printer.h"
#include "trigger_capture/save_on_trigger_controller.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace vorn {

class SaveOnTriggerView final : public QDialog {
  Q_OBJECT
public:
  SaveOnTriggerView(SaveOnTriggerController& c, ChartAuxGraph& graph, QWidget* parent = nullptr);
  ~SaveOnTriggerView() override;
  // Controller fields to widgets.
  void Sync();
  // Widgets to controller fields.
  void Take();
  // Only the captured count (while sweeps are captured; the boxes keep what is typed).
  void SyncCount();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  // Takes the widgets, runs the handler, shows the result.
  template <class F>
  void Run(F handler) {
    Take();
    handler();
    Sync();
  }

  SaveOnTriggerController& c_;
  ChartAuxGraph& graph_;
  std::unique_ptr<QtWindowPrinter> printer_;
  QLineEdit* target_ = nullptr;
  QLabel* captured_ = nullptr;
  QComboBox* format_ = nullptr;
  QLineEdit* ymax_ = nullptr;
  QLineEdit* ymin_ = nullptr;
  std::array<QCheckBox*, 4> plotParams_{};
  QCheckBox* plotSingle_ = nullptr;
  QLineEdit* plotFreq_ = nullptr;
  QCheckBox* normalise_ = nullptr;
  QLineEdit* refSweep_ = nullptr;
  QPlainTextEdit* sweeps_ = nullptr;
  std::array<QCheckBox*, 4> saveParams_{};
  std::array<QRadioButton*, 7> formats_{};
  QCheckBox* sortByParameter_ = nullptr;
  QCheckBox* saveSingle_ = nullptr;
  QLineEdit* saveFreq_ = nullptr;
};

}  // namespace vorn
