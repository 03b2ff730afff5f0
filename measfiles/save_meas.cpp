/*
 * Holds the dialog's choices and turns them into one saved file. Form_Load sets the starting
 * state, the click handlers keep the options and boxes consistent, and SaveButton_Click asks for a
 * path, copies the choices into a request, has WriteMeasFile build the text and writes it out. The
 * remote library shares the class but shows fewer choices and runs no selection handlers. The
 * comment history is changed before the write, since the file needs the comment, and put back if
 * the write fails.
 */
#include "measfiles/save_meas.h"

#include "base/text_file.h"
#include "base/date_time_text.h"
#include "measfiles/file_dialog_request.h"

namespace vorn {

namespace {

// Descriptions and patterns alternate between the bars. The remote library uses the "s?p" filter
// for its one Touchstone option.
constexpr const char* kS2pFilter = "All Files (*.*)|*.*|spara_files(*.s2p)|*.s2p|";
constexpr const char* kS1pFilter = "All Files (*.*)|*.*|spara_files(*.s1p)|*.s1p|";
constexpr const char* kSxpFilter = "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|";
constexpr const char* kDatFilter = "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";
// The remote library's file dialog starts at the top of the file system.
constexpr const char* kLibraryFolder = "/";

struct OptionText {
  const char* caption;
  const char* toolTip;
};
// In the order of SaveFormat, since Form_Load copies entry i to Options[i].
constexpr std::array<OptionText, 7> kOptionTexts = {{
    {"LogMag+Phase", "Check to save data in Log magnitude and phase format"},
    {"Mag + Phase", "Check to save data in magnitude and phase format"},
    {"Real + Imag", "Check to save data in real and imaginary format"},
    {"R+jx (S11, S22)", "Check to save S11, S22 data in real + complex impedance format"},
    {"TD (magnitude)", ""},
    {"Touchstone (S2p)", "Checkt to save data in Touchstone format"},
    {"Touchstone (S1p)", ""},
}};

constexpr size_t Ix(SaveFormat f) { return static_cast<size_t>(f); }

}  // namespace

SaveMeasController::SaveMeasController(VnaState& state, Prompter& prompter, DateTimeSource dateTime)
    : state_(state), prompter_(prompter), dateTime_(std::move(dateTime)) {
  // An empty source is replaced here, so the dialog's Touchstone files carry the local date and
  // time unless the caller gave another source.
  if (!dateTime_) dateTime_ = LocalDateTime;
  Form_Load();
}

// Rebuilds every control, so ticks, captions and visibility from an earlier window are lost,
// together with the last file and the comment history.
void SaveMeasController::Form_Load() {
  const bool library = state_.IsLibrary();
  Form = DialogControl{kSaveMeasTitle, {}, false, false};
  FrameSelect = DialogControl{"Select", {}, false, true, true, true};
  FrameFormat = DialogControl{"Format", {}, false, true, true, true};
  CheckS11 = {"S11", "Check to save S11 data"};
  CheckS21 = {"S21", "Check to save S21 data"};
  CheckS12 = {"S12", "Check to save S12 data"};
  CheckS22 = {"S22", "Check to save S22 data"};
  CheckMemMath = {"Apply memory math", "Check to save memory math processed data"};
  CheckUncorrected = {"Save uncorrected data", "Chekck to save raw measurement data"};
  for (size_t i = 0; i < Options.size(); ++i) Options[i] = {kOptionTexts[i].caption, kOptionTexts[i].toolTip};
  CommentLabel = {"Touchstone  comment"};
  Tcomment = {{}, "Comment entered here will be added to saved file"};
  SaveButton = {"Save "};
  CloseButton = {"Close"};
  lastFile_.clear();

  if (library) {
    CloseButton.Caption = "Exit";
    CheckMemMath.Visible = false;
    CheckUncorrected.Visible = false;
    for (SaveFormat f : {SaveFormat::RjX, SaveFormat::TD, SaveFormat::S1p}) Options[Ix(f)].Visible = false;
    Options[Ix(SaveFormat::S2p)].Caption = "Touchstone";
    for (DialogControl* c : {&CheckS11, &CheckS21, &CheckS12, &CheckS22, &CheckMemMath,
                             &CheckUncorrected, &Tcomment})
      c->ToolTip.clear();
    for (DialogControl& o : Options) o.ToolTip.clear();
    // Set directly, because Option_Click would tick no parameter boxes in the library anyway.
    Options[Ix(SaveFormat::S2p)].Value = true;
  } else {
    Option_Click(SaveFormat::S2p);
  }
  CheckS11.Value = true;
  // An unused entry is a single space, not an empty string, so the comment box also starts with a
  // space.
  CommentHistory.fill(" ");
  TcommentText = CommentHistory[0];
}

void SaveMeasController::Option_Click(SaveFormat f) {
  // Exactly one option is on afterwards. This runs before the library check, so choosing an option
  // works there too.
  for (size_t i = 0; i < Options.size(); ++i) Options[i].Value = i == Ix(f);
  if (state_.IsLibrary()) return;  // the remote library's dialog has no selection handlers
  switch (f) {
    case SaveFormat::LogMag:
    case SaveFormat::Mag:
    case SaveFormat::Real:
      CheckUncorrected.Enabled = true;
      break;
    case SaveFormat::S2p:
      CheckUncorrected.Enabled = true;
      CheckS11.Value = CheckS21.Value = CheckS12.Value = CheckS22.Value = true;
      break;
    case SaveFormat::S1p:
      CheckUncorrected.Enabled = true;
      CheckS11.Value = CheckS21.Value = true;
      CheckS12.Value = CheckS22.Value = false;
      break;
    case SaveFormat::TD:
      CheckUncorrected.Enabled = false;
      break;
    case SaveFormat::RjX:
      CheckS21.Value = CheckS12.Value = false;
      // R + jX is derived from a reflection, so at least one must stay ticked: S22 alone is kept,
      // and with neither ticked S11 is chosen.
      if (!CheckS11.Value && !CheckS22.Value) CheckS11.Value = true;
      break;
  }
}

void SaveMeasController::CheckMemMath_Click(bool ticked) {
  CheckMemMath.Value = ticked;
  // Ticking one box clears the other; unticking leaves the other as it is, so both may be off.
  if (ticked) CheckUncorrected.Value = false;
}

void SaveMeasController::CheckUncorrected_Click(bool ticked) {
  CheckUncorrected.Value = ticked;
  if (ticked) CheckMemMath.Value = false;
}

SaveFormat SaveMeasController::Selected() const {
  for (size_t i = 0; i < Options.size(); ++i)
    if (Options[i].Value) return static_cast<SaveFormat>(i);
  return SaveFormat::S2p;
}

const char* SaveMeasController::LayoutKey() const {
  switch (Selected()) {
    case SaveFormat::LogMag: return kLayoutLogMag;
    case SaveFormat::Mag: return kLayoutMag;
    case SaveFormat::Real: return kLayoutReal;
    case SaveFormat::RjX: return kLayoutRjX;
    case SaveFormat::TD: return kLayoutTD;
    // S2p and S1p share the Touchstone layout. They differ in the boxes their handlers tick and in
    // the file filter.
    default: return kLayoutTouch;
  }
}

// Moves the current comment to the front without growing the list. From A B C D E, the comment C
// gives C A B D E, while a new F pushes out the oldest and gives F A B C D. The search runs from
// the oldest end, so among equal entries the oldest is the one overwritten.
void SaveMeasController::UpdateCommentHistory() {
  const std::string t = TcommentText;
  size_t k = CommentHistory.size() - 1;
  for (size_t i = CommentHistory.size(); i-- > 0;) {
    if (CommentHistory[i] == t) {
      k = i;
      break;
    }
  }
  for (size_t i = k; i > 0; --i) CommentHistory[i] = CommentHistory[i - 1];
  CommentHistory[0] = t;
  TcommentText = CommentHistory[0];
}

void SaveMeasController::SaveButton_Click() {
  const bool library = state_.IsLibrary();
  const SaveFormat f = Selected();
  const char* filter = f == SaveFormat::S2p ? (library ? kSxpFilter : kS2pFilter)
                       : f == SaveFormat::S1p ? kS1pFilter
                                              : kDatFilter;
  const FileDialogSpec spec =
      OwnTypeDialog(library ? kLibraryFolder : state_.folders.DataFolder, filter, true, lastFile_);
  const std::optional<std::string> chosen = prompter_.SaveFile(spec);
  // A cancelled file dialog closes this dialog too and leaves the last file and the history
  // untouched.
  if (!chosen) {
    Hide();
    return;
  }
  // Remembered before the write, so a path that could not be written is still the next proposal.
  lastFile_ = *chosen;

  MeasExportRequest req;
  req.layout = LayoutKey();
  req.S11 = CheckS11.Value;
  req.S21 = CheckS21.Value;
  req.S12 = CheckS12.Value;
  req.S22 = CheckS22.Value;
  req.memoryMath = !library && CheckMemMath.Value;
  req.uncorrected = !library && CheckUncorrected.Value;
  // UpdateCommentHistory changes both the list and the comment box, so both are copied first for
  // the case that the write fails.
  const std::array<std::string, 5> historyBefore = CommentHistory;
  const std::string typedComment = TcommentText;
  if (req.layout == kLayoutTouch) {
    UpdateCommentHistory();
    req.comment = CommentHistory[0];
  }
  const MeasExportResult out = WriteMeasFile(state_, req, prompter_, dateTime_);
  const FileResult written = WriteFileReplacing(*chosen, out.text);
  // A failed write closes the dialog after its message; after a successful one it stays open for
  // another save.
  if (!written.ok) {
    // Nothing was saved: the comment list stays as it was.
    CommentHistory = historyBefore;
    TcommentText = typedComment;
    prompter_.Message(written.error, kSaveMeasTitle, MsgButtons::OK, MsgIcon::Exclamation);
    Hide();
  }
}

void SaveMeasController::CloseButton_Click() { Hide(); }

}  // namespace vorn
