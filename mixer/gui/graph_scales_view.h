#pragma once
// "Set up graph scales": Ymin and Ymax of the conversion-loss dialog's two graphs.

#include <QDialog>

#include <array>
#include <functional>

#include "mixer/conversion_loss_measurement.h"

class QLineEdit;

namespace vorn {

class GraphScalesView : public QDialog {
  Q_OBJECT
public:
  explicit GraphScalesView(GraphScalesController& controller, QWidget* parent = nullptr);
  void Sync();
  // Shows the dialog modally until "Exit" hides it.
  void RunModal();

  // After each Apply: the graphs were redrawn.
  std::function<void()> Applied;

private:
  GraphScalesController& c_;
  std::array<QLineEdit*, 5> text_{};
};

}  // namespace vorn
