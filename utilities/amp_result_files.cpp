/*
 * Builds the head of an amplifier result file, saves finished text through a file dialog, reports
 * print outcomes and loads attenuation tables. ReadAttenuationFile splits the whole file into
 * items first and then picks magnitudes by position, working on a copy that replaces the caller's
 * table at the end. The functions keep no state of their own, so results go back through return
 * values, reference arguments or the prompter.
 */
#include "utilities/amp_result_files.h"

#include <cmath>

#include "base/text_file.h"
#include "base/text_number.h"

namespace vorn {

FileDialogSpec AmpResultFileDialog(const VnaState& state, const std::string& title) {
  FileDialogSpec spec;
  spec.title = title;
  spec.filter = "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DataFolder;
  spec.overwritePrompt = true;
  return spec;
}

std::string ResultFileHead(const std::string& title, const std::pair<std::string, std::string>& now) {
  std::string out = PrintLine().Text(title).Line();
  out += PrintLine().Text(now.first).Zone().Text(now.second).Line();
  out += std::string("\r") + kLineEnd;
  return out;
}

void TabTo(PrintLine& line, int column) {
  while (line.Column() < column) line.Text(" ");
}

void SaveResultFile(const VnaState& state, Prompter& ask, const std::string& title, const std::string& text) {
  const std::optional<std::string> path = ask.SaveFile(AmpResultFileDialog(state, title));
  if (!path) return;
  const FileResult r = WriteFileReplacing(*path, text);
  if (!r.ok) ask.Message(r.error, title, MsgButtons::OK, MsgIcon::Exclamation);
}

void PrintAmpDialog(const AmpTestPorts& ports) {
  if (ports.busyPointer) ports.busyPointer(true);
  // Without a print port the outcome counts as a cancelled print, which shows no message.
  const std::string outcome = ports.printDialog ? ports.printDialog() : std::string("cancel");
  if (ports.busyPointer) ports.busyPointer(false);
  if (!outcome.empty() && outcome != "cancel" && ports.svc.prompter) ports.svc.prompter->Message(outcome);
}

bool ReadAttenuationFile(const std::string& path, int points, std::vector<float>& table, Prompter& ask,
                         std::string& error) {
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (!r.ok) {
    error = r.error;
    return false;
  }
  // Numbers are separated by commas, blanks and line ends.
  std::vector<std::string> items;
  std::string cur;
  for (char c : bytes) {
    // A run of separators ends one item, so an empty field between two commas adds nothing and
    // later items move forward.
    if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!cur.empty()) items.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) items.push_back(cur);
  std::vector<float> staged = table;
  bool warned = false;
  const int n = std::max(0, std::min(points, static_cast<int>(staged.size())));
  for (int i = 0; i < n; ++i) {
    // Row i takes items 3i to 3i + 2: row 2 uses items 6, 7 and 8, and its magnitude is item 7.
    // The other two must be present but are not converted.
    const std::size_t at = 3u * static_cast<std::size_t>(i);
    if (at + 2 >= items.size()) {
      error = "Input past end of file";
      return false;
    }
    const Converted<double> mag = CDbl(items[at + 1]);
    if (!mag.ok() || !std::isfinite(mag.value)) {
      error = "Type mismatch";
      return false;
    }
    const double a = std::fabs(mag.value);
    if (a > 60.0) {
      if (!warned) ask.Message("Suspect attenuation value (>60 dB). Check file data.");
      warned = true;
      // The skipped row keeps the value that table held before the call.
      continue;
    }
    staged[static_cast<std::size_t>(i)] = static_cast<float>(a);
  }
  table = std::move(staged);
  return true;
}

}  // namespace vorn
