#pragma once
// The "Add Label" and "Set Main Display Colours" windows over their controllers, and
// the platform colour dialog for the colour picks.

#include <QDialog>

#include <array>
#include <optional>

#include "graph/colour_scheme.h"
#include "graph/graph_label_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vorn {

// The standard colour dialog, modal, with no colour preset: the picked RGB value
// (0x00BBGGRR), or nothing on Cancel.
std::optional<int32_t> PickColourWithDialog(QWidget* parent);

class GraphLabelView final : public QDialog {
  Q_OBJECT
public:
  explicit GraphLabelView(GraphLabelController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  GraphLabelController& c_;
  QComboBox* list_ = nullptr;
  QCheckBox *date_ = nullptr, *status_ = nullptr, *show_ = nullptr;
  QLineEdit* preview_ = nullptr;
};

class ColoursView final : public QDialog {
  Q_OBJECT
public:
  explicit ColoursView(ColoursController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

private:
  ColoursController& c_;
  std::array<QPushButton*, kColourRoleCount> boxes_{};
  QCheckBox* print_ = nullptr;
};

}  // namespace vorn
