#pragma once
// The "Enhancement Set Up" window: mirrors EnhancementController's fields into widgets
// and hands edits and clicks to it. Modeless; closing it only hides it.

#include <QDialog>

#include "setup/enhancement/enhancement_dialog.h"
#include "controls/gui/box_binder.h"

class QLabel;

namespace vorn {

class EnhancementView final : public QDialog {
  Q_OBJECT
public:
  explicit EnhancementView(EnhancementController& c, QWidget* parent = nullptr);
  // Copies the fields into the widgets and shows or hides the window by Visible.
  void Sync();

protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  EnhancementController& c_;
  BoxBinder b_;
  QLabel* label4_ = nullptr;
};

// Opens a document with its associated program (QDesktopServices), for "Help".
bool OpenDocumentWithDesktop(const std::string& path, std::string& error);

}  // namespace vorn
