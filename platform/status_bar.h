#pragma once
// The main window's status bar: numbered panels (1 to 11) written by many subsystems.

#include <array>
#include <string>
#include <vector>

namespace vorn {

class StatusBar {
public:
  virtual ~StatusBar() = default;
  virtual void SetPanel(int panel, const std::string& text) = 0;
  virtual std::string Panel(int panel) const = 0;
  virtual void Refresh() = 0;
};

// Keeps the panel texts and a log of every write; used by tests and by the remote
// library, which has no window.
class RecordingStatusBar final : public StatusBar {
public:
  static constexpr int kPanels = 11;
  void SetPanel(int panel, const std::string& text) override {
    if (panel >= 1 && panel <= kPanels) panels_[panel - 1] = text;
    writes.push_back({panel, text});
  }
  std::string Panel(int panel) const override {
    if (panel >= 1 && panel <= kPanels) return panels_[panel - 1];
    return {};
  }
  void Refresh() override { ++refreshes; }

  struct Write {
    int panel;
    std::string text;
  };
  std::vector<Write> writes;
  int refreshes = 0;

private:
  std::array<std::string, kPanels> panels_{};
};

}  // namespace vorn
