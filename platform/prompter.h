#pragma once
// Everything the program asks or tells the user: message boxes, input boxes and the
// file dialogs. Controllers talk to the user only through this interface.
//
// A message with an empty title shows the program's title (kProgramTitle).

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

inline constexpr const char* kProgramTitle = "VornVNA3";

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct FileDialogSpec {
  std::string title;
  std::string filter;      // "Data files (*.dat)|*.dat|All files (*.*)|*.*"
  std::string initialDir;  // folder the dialog opens in
  std::string fileName;    // proposed name
  std::string defaultExt;  // without the dot
  int filterIndex = 1;     // the filter entry selected at first, from 1
  bool overwritePrompt = true;  // save: ask before an existing file is replaced
};

class Prompter {
public:
  virtual ~Prompter() = default;
  virtual MsgResult Message(const std::string& text, const std::string& title = {},
                            MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None) = 0;
  // An input box: the text typed, or nothing when cancelled.
  virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title = {},
                                           const std::string& defaultText = {}) = 0;
  // File dialogs: the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogSpec& spec) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogSpec& spec) = 0;
};

// The first button of a button set: what a headless run answers.
MsgResult DefaultAnswer(MsgButtons buttons);

// Answers nothing from a user: every message gets its first button, inputs and file
// dialogs are cancelled. Used by the remote library's hidden dialogs.
class HeadlessPrompter final : public Prompter {
public:
  MsgResult Message(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override {
    return DefaultAnswer(buttons);
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogSpec&) override { return std::nullopt; }
};

// For tests: records every prompt and answers from scripts. An empty script gives the
// first button of a message, cancels an input and a file dialog.
class ScriptedPrompter final : public Prompter {
public:
  struct Shown {
    enum class Kind { Message, Input, OpenFile, SaveFile } kind;
    std::string text;  // message text, input prompt or dialog title
    std::string title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    FileDialogSpec file;
  };

  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override;

  // Texts of the messages shown, in order.
  std::vector<std::string> MessageTexts() const;

  std::deque<MsgResult> answers;
  std::deque<std::optional<std::string>> inputs;
  std::deque<std::optional<std::string>> files;
  std::vector<Shown> shown;
};

}  // namespace vorn
