#pragma once
// The "Save Measurements" dialog without its window: the parameters to save, the seven
// format choices, the Touchstone comment with its five-entry history, and the Save
// command that writes the file through WriteMeasFile.

#include <array>
#include <string>

#include "controls/dialog_control.h"
#include "measfiles/meas_export.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kSaveMeasTitle = "Save Measurements";

// The format options, top to bottom.
enum class SaveFormat { LogMag, Mag, Real, RjX, TD, S2p, S1p };

class SaveMeasController {
public:
  SaveMeasController(VnaState& state, Prompter& prompter, DateTimeSource dateTime = {});

  // The initial state of a new dialog window (also after the close box discarded it).
  void Form_Load();
  void Show() { Form.Visible = true; }

  // A format option chosen; its selection handler runs.
  void Option_Click(SaveFormat f);
  // The parameter boxes (any change allowed) and the two exclusive boxes.
  void CheckMemMath_Click(bool ticked);
  void CheckUncorrected_Click(bool ticked);
  void SaveButton_Click();   // "Save "
  void CloseButton_Click();  // "Close" (and Esc)

  // The selected option and the layout key it gives.
  SaveFormat Selected() const;
  const char* LayoutKey() const;

  DialogControl Form{kSaveMeasTitle, {}, false, false};
  DialogControl FrameSelect{"Select", {}, false, true, true, true};
  DialogControl CheckS11{"S11", "Check to save S11 data"};
  DialogControl CheckS21{"S21", "Check to save S21 data"};
  DialogControl CheckS12{"S12", "Check to save S12 data"};
  DialogControl CheckS22{"S22", "Check to save S22 data"};
  DialogControl CheckMemMath{"Apply memory math", "Check to save memory math processed data"};
  DialogControl CheckUncorrected{"Save uncorrected data", "Chekck to save raw measurement data"};
  DialogControl FrameFormat{"Format", {}, false, true, true, true};
  // Indexed by SaveFormat.
  std::array<DialogControl, 7> Options{};
  DialogControl CommentLabel{"Touchstone  comment"};
  DialogControl Tcomment{{}, "Comment entered here will be added to saved file"};
  std::string TcommentText;  // the text in the comment box
  DialogControl SaveButton{"Save "};
  DialogControl CloseButton{"Close"};

  // Position 0 the newest; the comment box's list in this order.
  std::array<std::string, 5> CommentHistory{};

  // The full path chosen at the last save (the file dialog's next proposal).
  const std::string& LastFile() const { return lastFile_; }

private:
  void UpdateCommentHistory();
  void Hide() { Form.Visible = false; }

  VnaState& state_;
  Prompter& prompter_;
  DateTimeSource dateTime_;
  std::string lastFile_;
};

}  // namespace vorn
