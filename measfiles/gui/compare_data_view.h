#pragma once
// The "Compare data" window: mirrors CompareDataController's fields into widgets and
// hands the user's clicks and the heading typed to it.

#include <QDialog>

#include "measfiles/compare_data.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorn {

class CompareDataView final : public QDialog {
  Q_OBJECT
public:
  explicit CompareDataView(CompareDataController& c, QWidget* parent = nullptr);
  void Sync();

protected:
  void reject() override;

private:
  CompareDataController& c_;
  QGroupBox *frame1_ = nullptr, *frame2_ = nullptr;
  QLabel *label1_ = nullptr, *label2_ = nullptr;
  QPushButton *command1_ = nullptr, *command2_ = nullptr, *command3_ = nullptr, *command4_ = nullptr,
              *command5_ = nullptr, *command6_ = nullptr, *command7_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QPlainTextEdit *text1_ = nullptr, *text2_ = nullptr;
  bool syncing_ = false;
};

}  // namespace vorn
