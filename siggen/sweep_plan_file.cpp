/*
 * Turns sweep-plan text into a staging plan and hands it to the session's state. The public
 * readers go through LoadPlan, which fetches the bytes by name or through the dialog and passes
 * them to ParseSweepPlan; that gathers the head items up to [PLAN], applies the keywords, then
 * reads the points. A failure comes back as a PlanParse whose message may be empty, and an empty
 * message is not shown. The readers copy a plan into the state only after a successful parse; the
 * level readers also clear LevelPlanFromFile on a failure.
 */
#include "siggen/sweep_plan_file.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "base/text_file.h"
#include "base/text_number.h"
#include "siggen/synth_freq_plan.h"

namespace vorn {

namespace {

// Lets keywords match in either letter case. toupper is undefined for negative values other than
// EOF, so each char passes through unsigned char first.
std::string Upper(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// The file's lines without their CR LF / LF ends.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // start may equal the size: text ending in LF gives a last empty line, and empty text gives one
  // empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// Items of one head line: ends at a comma or the line's end, leading blanks skipped, a
// quoted item taken without its quotes.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  // i == size still yields an item, so "a," gives "a" and "", and an empty line gives one empty
  // item. Without a further comma i becomes size + 1, which ends the loop.
  while (i <= line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line. After a closed one, whatever stands before
      // the next comma is dropped, while commas inside the quotes stay in the item.
      item = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
      const size_t comma = line.find(',', i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    } else {
      const size_t comma = line.find(',', i);
      item = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    }
    items.push_back(item);
  }
  return items;
}

// Replaces each stretch of exactly `run` blanks by one blank, scanning left to right without
// rescanning its own output; six blanks with run 5 therefore leave two.
std::string Collapse(const std::string& line, size_t run) {
  const std::string blanks(run, ' ');
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    if (line.compare(i, run, blanks) == 0) {
      out.push_back(' ');
      i += run;
    } else {
      out.push_back(line[i++]);
    }
  }
  return out;
}

// A head value that does not fit its type fails the read.
bool Dwell(const std::string& item, int32_t low, int32_t& out) {
  const Converted<double> v = ValChecked(item);
  const double whole = std::floor(v.value);
  // Written as a negated "less than" so that NaN is refused too, before the cast to int32_t. The
  // clamp comes afterwards: with low 26, "12.7" becomes 12 and then 26, and "70000" becomes 65500.
  if (!v.ok() || !(std::fabs(whole) < 2147483648.0)) return false;
  out = static_cast<int32_t>(whole < low ? low : (whole > 65500 ? 65500 : whole));
  return true;
}

// LevelByName falls to the empty text, which keeps its failures silent.
const char* ErrorText(PlanKind kind) {
  switch (kind) {
    case PlanKind::Frequency: return "Error reading freq sweep plan.";
    case PlanKind::Level: return "Error reading level sweep plan.";
    case PlanKind::Complex: return "Error reading complex sweep plan.";
    default: return "";
  }
}

float LimitLevel(double v, double top) {
  return static_cast<float>(v < -25.0 ? -25.0 : (v > top ? top : v));
}

}  // namespace

// "1, 1000.0" becomes "1  1000.0", then "1 1000.0", then "1,1000.0", giving two fields. A blank at
// either end of the line adds an empty field, which changes the count ParseSweepPlan tests.
std::vector<std::string> PlanLineFields(std::string line) {
  for (char& c : line)
    if (c == ',') c = ' ';
  // Longest runs go first, so that what one pass leaves behind can be shortened by the next: six
  // blanks become two at run 5 and one at run 2.
  for (size_t run = 5; run >= 2; --run) line = Collapse(line, run);
  for (char& c : line)
    if (c == ' ' || c == '\t') c = ',';
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

PlanParse ParseSweepPlan(std::string_view text, PlanKind kind) {
  PlanParse r;
  const std::string error = ErrorText(kind);
  const bool complex = kind == PlanKind::Complex;
  bool rightKind = false;
  const std::vector<std::string> lines = Lines(text);
  size_t planLine = lines.size();
  bool inPlan = false;

  // The head: items in order; a value keyword takes the next item.
  std::vector<std::pair<size_t, std::string>> items;
  for (size_t l = 0; l < lines.size(); ++l) {
    for (std::string& item : Items(lines[l])) {
      if (Upper(item) == "[PLAN]") {
        // Points start on the following line; anything after [PLAN] on its own line is ignored. If
        // the keyword is missing, inPlan stays false and no points are read.
        planLine = l + 1;
        inPlan = true;
        break;
      }
      items.emplace_back(l, std::move(item));
    }
    if (inPlan) break;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string key = Upper(items[i].second);
    // Moves i onto the value it takes, so the value is not examined as a keyword afterwards. An
    // empty item on a line with other text, as in "[LEVEL],,", does count as the value.
    auto value = [&](std::string& out) {
      // Empty lines hold no item: the value is the next item that is not empty.
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (items[j].second.empty() && lines[items[j].first].empty()) continue;
        out = items[j].second;
        i = j;
        return true;
      }
      return false;
    };
    std::string v;
    if (key == "[FREQUENCYSWEEP]" && !complex) {
      // Assigned rather than only set to true: for plans that are not complex, the last sweep
      // heading in the head decides.
      rightKind = kind == PlanKind::Frequency;
    } else if (key == "[LEVELSWEEP]" && !complex) {
      rightKind = kind != PlanKind::Frequency;
    } else if (key == "[COMPLEXSWEEP]" && complex) {
      rightKind = true;
    } else if (key == "[LEVEL]" && kind == PlanKind::Frequency) {
      if (!value(v)) return {false, error, {}};
      const Converted<float> level = CSng(Val(v));
      if (!level.ok()) return {false, error, {}};
      r.plan.level = LimitLevel(level.value, 15.0);
      r.plan.levelGiven = true;
    } else if (key == "[FREQUENCY]" && kind != PlanKind::Frequency) {
      if (!value(v)) return {false, error, {}};
      const double mhz = std::fabs(Val(v));
      // Limited in MHz before scaling, so "0.1" gives 300000 Hz. A given frequency is thus above
      // zero, which lets the readers treat 0 as "not given".
      r.plan.freqHz = (mhz > 8192.0 ? 8192.0 : (mhz < 0.3 ? 0.3 : mhz)) * 1e6;
    } else if (key == "[DWELL]") {
      if (!value(v) || !Dwell(v, complex ? 20 : 26, r.plan.dwell)) return {false, error, {}};
      r.plan.dwellGiven = true;
    }
  }

  // The plan lines.
  bool negativePhase = false;
  for (size_t l = planLine; inPlan && l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    const std::vector<std::string> f = PlanLineFields(lines[l]);
    // Lines with another number of fields are skipped, not refused. The first field is never read,
    // so points keep file order whatever their numbering.
    if (f.size() != (complex ? 3u : 2u)) continue;
    // Tested before the point is added: exactly kMaxPlanPoints points pass, and one more usable
    // line fails the file.
    if (r.plan.Count() >= static_cast<size_t>(kMaxPlanPoints)) return {false, error, {}};
    if (kind == PlanKind::Frequency) {
      const double hz = std::fabs(Val(f[1])) * 1e6;
      // A point the synthesizer cannot make (junk reads as 0 Hz) refuses the file.
      if (!(hz >= 3e5 && hz <= 8192e6)) return {false, error, {}};
      r.plan.values.push_back(hz);
    } else if (complex) {
      const float phase = static_cast<float>(Val(f[1]));
      // Only noted here; the refusal waits until after the loop, so a file with too many points
      // still fails with the error text.
      if (phase < 0.0f) negativePhase = true;
      r.plan.complex.emplace_back(phase, LimitLevel(Val(f[2]), 15.0));
    } else {
      r.plan.values.push_back(LimitLevel(Val(f[1]), kind == PlanKind::Level ? 15.0 : 17.0));
    }
  }
  // Comes before the point count, so a file of another kind is refused without a message even when
  // it has too few points.
  if (!rightKind || negativePhase) return {false, {}, {}};
  if (r.plan.Count() < 2)
    return {false, kind == PlanKind::LevelByName ? std::string() : "Too few sweep points.", {}};
  r.ok = true;
  return r;
}

namespace {

// The parsed plan of a file chosen by name or through the dialog; the reader's
// messages shown when `messages`.
PlanParse LoadPlan(SynthSession& s, PlanKind kind, bool useName, const std::string& name,
                   bool messages) {
  // Builds the failed result and shows its message on the way; callers get an empty plan.
  auto fail = [&](std::string message) {
    if (messages && !message.empty() && s.prompter)
      s.prompter->Message(message, {}, MsgButtons::OK, MsgIcon::None);
    return PlanParse{false, std::move(message), {}};
  };
  std::filesystem::path path;
  if (useName) {
    path = std::filesystem::path(name);
    if (path.is_relative() && !s.planFolder.empty()) path = std::filesystem::path(s.planFolder) / path;
  } else {
    FileDialogSpec spec;
    spec.title = "Open";
    spec.filter = "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";
    spec.filterIndex = 2;
    spec.initialDir = s.planFolder;
    // No prompter counts as a cancelled dialog, and both end in the kind's error text.
    const std::optional<std::string> chosen = s.prompter ? s.prompter->OpenFile(spec) : std::nullopt;
    if (!chosen) return fail(ErrorText(kind));
    path = *chosen;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok) return fail(ErrorText(kind));
  PlanParse parsed = ParseSweepPlan(bytes, kind);
  if (!parsed.ok) return fail(parsed.message);
  return parsed;
}

// The flag follows every attempt, but after a failure the earlier levels, frequency and dwell
// stay. A file without [FREQUENCY] or [DWELL] also keeps the earlier values of those.
bool TakeLevelPlan(SynthSession& s, PlanParse parsed) {
  SynthState& st = s.state;
  st.LevelPlanFromFile = parsed.ok;
  if (!parsed.ok) return false;
  st.LevelPlanLevels.assign(parsed.plan.values.begin(), parsed.plan.values.end());
  if (parsed.plan.freqHz > 0.0) st.LevelPlanFreq = parsed.plan.freqHz;
  if (parsed.plan.dwellGiven) st.LevelPlanDwell = parsed.plan.dwell;
  return true;
}

}  // namespace

bool ReadFreqSweepPlanFile(SynthSession& s, bool useName, const std::string& name) {
  PlanParse parsed = LoadPlan(s, PlanKind::Frequency, useName, name, true);
  if (!parsed.ok) return false;
  SynthState& st = s.state;
  if (parsed.plan.levelGiven) st.PlanLevel = parsed.plan.level;
  if (parsed.plan.dwellGiven) st.PlanDwell = parsed.plan.dwell;
  st.PlanFreqs = std::move(parsed.plan.values);
  // Counted from the state's vector, since the parsed one has just been moved from. The plan is
  // already stored when WritePlanRecords runs, so it stays in the state even if that answers
  // false.
  st.PlanCount = static_cast<int32_t>(st.PlanFreqs.size());
  // More band changes than the table holds: the plan cannot be played.
  if (useName && !WritePlanRecords(s, st.PlanLevel)) return false;
  return true;
}

bool ReadPowerPlan(SynthSession& s) {
  return TakeLevelPlan(s, LoadPlan(s, PlanKind::Level, false, {}, true));
}

bool ReadPowerPlan2(SynthSession& s, const std::string& name) {
  return TakeLevelPlan(s, LoadPlan(s, PlanKind::LevelByName, true, name, false));
}

// A failed read leaves the earlier complex plan untouched.
bool ReadComplexPlan(SynthSession& s, const std::string& name) {
  const bool dialog = name.empty() || name == "?";
  PlanParse parsed = LoadPlan(s, PlanKind::Complex, !dialog, name, true);
  if (!parsed.ok) return false;
  SynthState& st = s.state;
  st.ComplexPlanPoints = std::move(parsed.plan.complex);
  if (parsed.plan.freqHz > 0.0) st.ComplexPlanFreq = parsed.plan.freqHz;
  if (parsed.plan.dwellGiven) st.ComplexPlanDwell = parsed.plan.dwell;
  return true;
}

}  // namespace vorn
