/*
 * Turns the limit segments typed for four channels into an upper and a lower value per sweep
 * point, and back again. ApplyChannel checks the boxes and writes LimitValues; Command1_Click then
 * decides from the ticks and LimitsApplied which channels show limits. LimitsReLoad goes the other
 * way and rebuilds the boxes from LimitValues. The pair 1000 and -1000 stands for "no limit" in
 * both directions, so the defaults, the clearing and the reload test must agree on it.
 */
#include "markers/limits_set_controller.h"

#include <algorithm>
#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "sweep/cal_status.h"

namespace vorn {

namespace {

constexpr const char* kTitle = "Limit Lines Set";

// Int(x) + 1 for the point rules, held inside 1..32767 before any integer conversion
// (a CW plan's step of 0 gives point 1).
int PointOf(double x) {
  // std::clamp would pass NaN through, and converting that to int is undefined.
  if (std::isnan(x)) return 1;
  return static_cast<int>(std::clamp(std::floor(x), -1.0, 32766.0)) + 1;
}

}  // namespace

LimitsSetController::LimitsSetController(VnaState& state, const Services& services, GraphPort& graph)
    : s_(state), svc_(services), graph_(graph) {
  Form.Caption = "Limit Lines Set Up";
  Form.Visible = false;
  Check38.Caption = "Alarm";
  Check37.Caption = "Enable Limits";
  Command1.Caption = "Apply and Close";
  for (int c = 0; c < 4; ++c) {
    ShowLimits[c].Caption = "Show Limits";
    ApplyButton[c].Caption = "Apply";
    for (auto& seg : Boxes[c]) {
      seg[Start].Caption = '0';
      seg[Stop].Caption = '0';
      seg[Upper].Caption = "1000";
      seg[Lower].Caption = "-1000";
    }
  }
}

void LimitsSetController::Form_Load() {
  // ApplyChannel and LimitsReLoad also load on demand. Otherwise the first Show after them would
  // load late and wipe the LimitsApplied flags they had set.
  loaded_ = true;
  LimitsApplied = {};
}

void LimitsSetController::Show() {
  if (!loaded_) Form_Load();
  if (LimitButtonOn) LimitButtonOn(true);
  Form.Visible = true;
}

void LimitsSetController::Hide() {
  if (LimitButtonOn) LimitButtonOn(false);
  Form.Visible = false;
}

std::string LimitsSetController::FreqText(int point) const {
  // Points count from 1: with a start of 100 MHz and a step of 0.5 MHz, point 3 gives "101.0000".
  return FormatMask(((point - 1) * s_.plan.StepFreq + s_.plan.StartFreq) / 1e6, "###0.0000");
}

void LimitsSetController::FillLimitRange(int c, int first, int last, float upper, float lower) {
  // Both ends are inclusive and clipped to the array; if first ends up above last, nothing is
  // written.
  first = std::max(first, 0);
  last = std::min(last, kDisplayPointSlots - 1);
  auto& lv = s_.arrays.LimitValues;
  for (int i = first; i <= last; ++i) {
    lv(c, i, 0) = upper;
    lv(c, i, 1) = lower;
  }
}

void LimitsSetController::ClearChannel(int c) {
  s_.display.DisplayChannels[c - 1].LimitsShown = false;
  FillLimitRange(c, 1, s_.plan.NumPoints, 1000.0f, -1000.0f);
  LimitsApplied[c - 1] = false;
}

void LimitsSetController::SetShowLimits(int c, bool ticked) {
  if (c < 1 || c > 4 || ShowTicked(c) == ticked) return;
  s_.limits.ShowLimitsCheck[c - 1] = ticked ? 1 : 0;
  ShowLimits_Click(c);
}

void LimitsSetController::ShowLimits_Click(int c) {
  if (!ShowTicked(c)) ClearChannel(c);
}

void LimitsSetController::ApplyChannel(int c) {
  if (c < 1 || c > 4) return;
  if (!loaded_) Form_Load();
  // Clearing comes first, so old limits do not survive outside the new segments. If segment 3 then
  // fails, segments 1 and 2 stay written and applied.
  ClearChannel(c);
  if (!ShowTicked(c)) return;
  const double f0 = s_.plan.StartFreq, step = s_.plan.StepFreq;
  auto fail = [&](int k, const std::string& what) {
    if (svc_.prompter)
      svc_.prompter->Message("Seg " + std::to_string(k) + ": " + what, kTitle, MsgButtons::OK, MsgIcon::Exclamation);
  };
  for (int k = 1; k <= kLimitSegments; ++k) {
    auto& seg = Boxes[c - 1][k - 1];
    const double stop = Val(seg[Stop].Caption) * 1e6;
    const double start = Val(seg[Start].Caption) * 1e6;
    // A start of 0, the default, marks an unused segment, which is skipped without a message.
    if (start <= 0.0) continue;
    if (start > stop) return fail(k, "Stop Freq must be > Start Freq");
    if (start < s_.plan.StartFreq || start > s_.plan.StopFreq) return fail(k, "Invalid Start Freq");
    if (stop < s_.plan.StartFreq || stop > s_.plan.StopFreq) return fail(k, "Invalid StopFreq");
    // With a 100 MHz start and 1 MHz steps, a stop of 105.4 gives floor(5.4) + 1 = 6, and the box
    // is rewritten as "105.0000".
    const int last = step != 0.0 ? PointOf((stop - f0) / step) : 1;
    seg[Stop].Caption = FreqText(last);
    // Segment 1 rounds its start to the nearest point and the others round down: on the same
    // sweep, 102.6 becomes point 4 for segment 1 but point 3 for segment 2.
    const int first = step != 0.0 ? PointOf((start - f0) / step + (k == 1 ? 0.5 : 0.0)) : 1;
    seg[Start].Caption = FreqText(first);
    if (seg[Upper].Caption.empty() || seg[Lower].Caption.empty()) return fail(k, "Invalid Limit Value(s)");
    const double upper = Val(seg[Upper].Caption), lower = Val(seg[Lower].Caption);
    if (lower >= upper) return fail(k, "Invalid Seg1 Limit Values(s)");
    FillLimitRange(c, first, last, static_cast<float>(upper), static_cast<float>(lower));
    LimitsApplied[c - 1] = true;
  }
}

void LimitsSetController::Command1_Click() {
  auto& l = s_.limits;
  l.LimitsActive = false;
  if (EnableTicked() && AlarmTicked()) {
    l.LimitAlarmOn = true;
  } else {
    l.LimitAlarmOn = false;
    CalStatusText(s_, svc_);
  }
  if (EnableTicked())
    for (int c = 1; c <= 4; ++c)
      if (LimitsApplied[c - 1] && ShowTicked(c)) {
        s_.display.DisplayChannels[c - 1].LimitsShown = true;
        l.LimitsActive = true;
      }
  CalStatusText(s_, svc_);
  Hide();
  graph_.RedrawGraph(true);
}

void LimitsSetController::Form_QueryUnload() { Hide(); }

void LimitsSetController::LimitsReLoad() {
  if (!loaded_) Form_Load();
  for (auto& tab : Boxes)
    for (auto& seg : tab) {
      seg[Start].Caption = '0';
      seg[Stop].Caption = '0';
      seg[Upper].Caption = "1000";
      seg[Lower].Caption = "-1000";
    }
  const auto& lv = s_.arrays.LimitValues;
  // The clamp keeps the point index inside the array even if the plan has more points than slots.
  const int n = std::clamp(s_.plan.NumPoints, 0, kDisplayPointSlots - 1);
  struct Seg {
    int first, last;
    float upper, lower;
  };
  for (int c = 1; c <= 4; ++c) {
    std::array<Seg, kLimitSegments> segs{};
    int found = 0;
    for (int i = 1; i <= n && found < kLimitSegments; ++i) {
      const float up = lv(c, i, 0), lo = lv(c, i, 1);
      if (up >= 1000.0f && lo <= -1000.0f) continue;
      // A new segment starts where the pair differs from the last one found. With 10/-10 at points
      // 3 to 5 and 20/-20 at 6 to 8, the segments are 3..5 and 6..8.
      if (found == 0 || up != segs[found - 1].upper || lo != segs[found - 1].lower) {
        Seg sg{i, i, up, lo};
        // The scan runs to the end without stopping at a gap, so last is the final point that has
        // this pair.
        for (int j = i; j <= n; ++j)
          if (lv(c, j, 0) == up && lv(c, j, 1) == lo) sg.last = j;
        segs[found++] = sg;
      }
    }
    for (int k = 0; k < found; ++k) {
      auto& seg = Boxes[c - 1][k];
      seg[Start].Caption = FreqText(segs[k].first);
      seg[Stop].Caption = FreqText(segs[k].last);
      seg[Upper].Caption = GeneralTextSingle(segs[k].upper);
      seg[Lower].Caption = GeneralTextSingle(segs[k].lower);
      LimitsApplied[c - 1] = true;
    }
  }
  auto& l = s_.limits;
  l.LimitsActive = false;
  if (EnableTicked())
    for (int c = 1; c <= 4; ++c)
      if (ShowTicked(c) && LimitsApplied[c - 1]) l.LimitsActive = true;
  l.LimitAlarmOn = EnableTicked() && AlarmTicked();
  Hide();
  graph_.RedrawGraph(true);
}

}  // namespace vorn
