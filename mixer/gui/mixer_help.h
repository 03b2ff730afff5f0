#pragma once
// The conversion-loss dialog's help windows: a caption, a bold label, a fixed picture of
// the connections it names, and "Close", which hides the window.
//   - the basic set-up (the plan frame's "Help"),
//   - the mismatch calibration (the calibration frame's "Help"),
//   - the port-1 level calibration (the level frame's "Help").

#include <QDialog>

#include <string>
#include <vector>

namespace vorn {

enum class MixerHelp { Overview, Mismatch, LevelCal };

struct MixerHelpText {
  std::string caption;
  std::vector<std::string> labels;  // the first is bold
};
MixerHelpText HelpTextOf(MixerHelp which);

class MixerHelpWindow : public QDialog {
  Q_OBJECT
public:
  explicit MixerHelpWindow(MixerHelp which, QWidget* parent = nullptr);
  MixerHelp Which() const { return which_; }
  // Shows the window modally until "Close".
  void RunModal() { exec(); }

private:
  MixerHelp which_;
};

// The fixed pictures, drawn once at their natural size.
QImage MixerHelpPicture(MixerHelp which);

}  // namespace vorn
