#include "platform/prompter.h"

#include <algorithm>

namespace vorn {

std::string WithTypeExtension(const std::string& name, const FileDialogSpec& spec) {
  const size_t leafAt = name.find_last_of("/\\");
  const std::string leaf = leafAt == std::string::npos ? name : name.substr(leafAt + 1);
  if (leaf.empty() || leaf.find('.') != std::string::npos) return name;
  // The filter is "text|pattern|text|pattern|...": entry k's pattern is item 2k - 1.
  std::vector<std::string> items;
  for (size_t from = 0; from <= spec.filter.size();) {
    const size_t bar = spec.filter.find('|', from);
    items.push_back(spec.filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  const size_t at = static_cast<size_t>(std::max(spec.filterIndex, 1)) * 2 - 1;
  if (at >= items.size()) return name;
  const std::string& pattern = items[at];
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 ||
      pattern.find_first_of("*?;. ", 2) != std::string::npos)
    return name;
  return name + pattern.substr(1);
}

MsgResult DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgResult::OK;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
  }
  return MsgResult::OK;
}

MsgResult ScriptedPrompter::Message(const std::string& text, const std::string& title,
                                    MsgButtons buttons, MsgIcon icon) {
  shown.push_back({Shown::Kind::Message, text, title, buttons, icon, {}});
  if (answers.empty()) return DefaultAnswer(buttons);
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
