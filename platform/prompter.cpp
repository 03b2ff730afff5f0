/*
 * Answers the program's dialogs from queues filled beforehand and records each dialog in shown, in
 * order. Each call records first and then takes the front of its queue, so a dialog with no
 * prepared answer still appears there. An empty queue gives DefaultAnswer() for a message and no
 * value for the others.
 */
#include "platform/prompter.h"

namespace vorn {

MsgResult DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgResult::OK;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
  }
  // Reached by a value that no case names.
  return MsgResult::OK;
}

MsgResult ScriptedPrompter::Message(const std::string& text, const std::string& title,
                                    MsgButtons buttons, MsgIcon icon) {
  shown.push_back({Shown::Kind::Message, text, title, buttons, icon, {}});
  if (answers.empty()) return DefaultAnswer(buttons);
  // The scripted answer is returned as it stands, without checking that buttons offers it.
  MsgResult r = answers.front();
  answers.pop_front();
  return r;
}

std::optional<std::string> ScriptedPrompter::Input(const std::string& prompt, const std::string& title,
                                                   const std::string&) {
  shown.push_back({Shown::Kind::Input, prompt, title, MsgButtons::OKCancel, MsgIcon::None, {}});
  if (inputs.empty()) return std::nullopt;
  auto r = inputs.front();
  inputs.pop_front();
  return r;
}

std::optional<std::string> ScriptedPrompter::OpenFile(const FileDialogSpec& spec) {
  shown.push_back({Shown::Kind::OpenFile, spec.title, spec.title, MsgButtons::OK, MsgIcon::None, spec});
  if (files.empty()) return std::nullopt;
  auto r = files.front();
  files.pop_front();
  return r;
}

std::optional<std::string> ScriptedPrompter::SaveFile(const FileDialogSpec& spec) {
  shown.push_back({Shown::Kind::SaveFile, spec.title, spec.title, MsgButtons::OK, MsgIcon::None, spec});
  // Takes from the same queue as OpenFile(), so paths must be queued in the order in which both
  // kinds of dialog will appear.
  if (files.empty()) return std::nullopt;
  auto r = files.front();
  files.pop_front();
  return r;
}

std::vector<std::string> ScriptedPrompter::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& s : shown)
    if (s.kind == Shown::Kind::Message) out.push_back(s.text);
  return out;
}

}  // namespace vorn
