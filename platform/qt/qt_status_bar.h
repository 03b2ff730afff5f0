#pragma once
// The main window's status bar on a QStatusBar: 11 label panels, numbered from 1,
// left to right. Panel() gives back exactly the text last set.

#include <array>
#include <string>

#include "platform/status_bar.h"

class QLabel;
class QStatusBar;

namespace vorn {

class QtStatusBar final : public StatusBar {
public:
  static constexpr int kPanels = 11;

  // Adds the panels to `bar`, which owns them.
  explicit QtStatusBar(QStatusBar* bar);

  void SetPanel(int panel, const std::string& text) override;
  std::string Panel(int panel) const override;
  void Refresh() override;

  // The label of a panel (1 to 11), nullptr for any other number.
  QLabel* Label(int panel) const;

private:
  QStatusBar* bar_;
  std::array<QLabel*, kPanels> labels_{};
  std::array<std::string, kPanels> texts_{};
};

}  // namespace vorn
