#pragma once
// The small notices without code of their own: "Closing" ("Shutting Down. Please
// Wait."), "Enhancement Update" ("Updating at end of sweep") and "Enhancement Updating"
// ("Updating, please wait").

#include <QDialog>

namespace vorn {

class NoticeWindow : public QDialog {
  Q_OBJECT
public:
  NoticeWindow(const char* caption, const char* text, QWidget* parent = nullptr);
  // Shows or hides the notice and draws it at once.
  void SetShown(bool shown);
};

}  // namespace vorn
