#pragma once
// One acquisition's row for the calibration dialog's shared acquisition sequence: its
// readers, destinations, prompt and the details in which the members differ. Private to
// the acquisition files of the calibration dialog.

#include <functional>
#include <string>

#include "base/format_mask.h"
#include "calibration/calibration_controller.h"

namespace vorn {

namespace cal_acq {

struct Dest {
  PointArray* re = nullptr;
  PointArray* im = nullptr;
  bool Stored() const { return re != nullptr; }
};

inline Dest To(CplxPointArray& a) { return {&a.Re, &a.Im}; }

enum class Alive { None, BeforeSetup, AfterPrompt };
enum class PromptRule { Always, UnlessEcal, UnlessEcalLoaded, Never };
enum class ProgressReset { Once, AfterSweepCommand, BeforeSweepCommand };
enum class Readers { Fwd, FwdThenRev, Both };

inline std::string Mm(float metres) { return FormatMask(static_cast<double>(metres) * 1000.0, "#0.00"); }

}  // namespace cal_acq

using namespace cal_acq;

struct CalibrationController::Member {
  Member(std::string p, std::string t, std::string c)
      : prompt(std::move(p)), title(std::move(t)), commsTitle(std::move(c)) {}
  std::string prompt;
  std::string title;         // prompt, "Sweep Not Set" and "No Response"
  std::string commsTitle;    // the comms-error warning
  std::string promptTitle;   // when the prompt has a title of its own
  std::string noResponseTitle;  // likewise "No Response"
  Readers readers = Readers::Fwd;
  bool setup = true;         // "Ye" / "YE" and the 500 ms before the prompt
  Dest s11, s21, s22, s12;
  bool averageAll = false;   // false: the port-1 reflection only
  unsigned averaged = 0;     // when not 0: the readings averaged (bits 11, 21, 22, 12)
  Alive alive = Alive::BeforeSetup;
  PromptRule prompt_rule = PromptRule::Always;
  ProgressReset reset = ProgressReset::Once;
  bool averagesPanel = true;
  bool idlePoint = true;
  bool checkPlan = true;     // "Sweep Not Set" without a plan
  bool yields = true;        // the message loop runs after each point (and an abort is seen)
  bool enhancedIsoFromBox = false;  // EnhancedIso from "Enhanced isolation" after the set-up
  // The readings are held aside and stored only when every sweep has completed: a step
  // that breaks off leaves the destinations as they were.
  bool staged = false;
  // A reading that is not a number fails the step also where it is not stored.
  bool everyReadingFinite = false;
  // After each point (index j): copies of the readings just stored (not with `staged`).
  std::function<void(std::size_t)> perPoint;
  // On completion (not after an abort).
  std::function<void()> completed;
};

namespace cal_acq {
enum : unsigned { kAv11 = 1, kAv21 = 2, kAv22 = 4, kAv12 = 8 };
}

}  // namespace vorn
