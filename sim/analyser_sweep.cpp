/*
 * Answers sweep and single-reading commands with rendered measurement data. Each handler set up by
 * AttachSweep calls Handle, which takes the current plan, has the renderer produce the bytes and
 * hands them back for the analyser to queue. The bandwidth follows the last "W" in the analyser's
 * log, so clearing that log changes what later sweeps use.
 */
#include "sim/analyser_sweep.h"

#include "sim/analyser_sim.h"

namespace vorn::sim {

// Returns true for a known command even if it has no reply, as with "YE" and "Ye". Only full
// sweeps are counted, not single readings.
bool AnalyserSweep::Handle(const std::string& command, std::string& reply) {
  reply.clear();
  if (command == "F") {
    ++sweeps;
    reply = ForwardSweep();
  } else if (command == "A") {
    ++sweeps;
    reply = TwoWaySweep();
  } else if (command == "YE") {
    twoPath = true;
  } else if (command == "Ye") {
    twoPath = false;
  } else if (command == "YU") {
    reply = SingleReading();
  } else {
    return false;
  }
  return true;
}

SweepPlanView AnalyserSweep::Plan() const {
  SweepPlanView p = plan ? plan() : fixedPlan;
  if (!analyser_) return p;
  const auto& log = analyser_->Commands();
  // Searches from the newest entry and stops at the first "W", even if its table is too short to
  // use; older tables are not consulted.
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (!it->known || it->command != "W") continue;
    // Count, address (3 bytes), then the table: a count byte and 7-byte segments
    // (address 3, points 2, CW byte, bandwidth index).
    const std::string& a = it->args;
    if (a.size() >= 4 + 1 + 7 && static_cast<uint8_t>(a[4]) >= 1) {
      // The first segment's last byte, at index 11. An index above 10 is ignored and the plan's
      // own value stays.
      const int bw = static_cast<uint8_t>(a[4 + 1 + 6]);
      if (bw <= 10) p.bwIndex = bw;
    }
    break;
  }
  return p;
}

std::string AnalyserSweep::ForwardSweep() const {
  const SweepPlanView p = Plan();
  return renderer.RenderSweep(p.freqs, p.bwIndex, false);
}

std::string AnalyserSweep::TwoWaySweep() const {
  const SweepPlanView p = Plan();
  return renderer.RenderSweep(p.freqs, p.bwIndex, true);
}

std::string AnalyserSweep::SingleReading() const {
  const SweepPlanView p = Plan();
  // The frequency comes from the hook if set, else from the first plan point, else it is 1 GHz.
  const double f = singlePointFreq ? singlePointFreq() : (p.freqs.empty() ? 1e9 : p.freqs.front());
  std::string out;
  // The single reading is always demodulated by the analyser (one record).
  AppendRecord(out, renderer.Receivers(f, false), p.bwIndex);
  return out;
}

void AttachSweep(AnalyserSim& analyser, AnalyserSweep& sweep) {
  sweep.analyser_ = &analyser;
  for (const char* prefix : {"F", "A", "YE", "Ye", "YU"}) {
    const std::string cmd = prefix;
    // The sweep is held by reference and must outlive these commands, while cmd is copied because
    // it ends with the loop pass. AnalyserService registers "YU" as well; whichever is installed
    // last answers it.
    analyser.AddCommand({cmd, 0, {}, [&sweep, cmd](AnalyserSim& a, std::string_view) {
                           std::string reply;
                           sweep.Handle(cmd, reply);
                           if (!reply.empty()) a.Reply(reply);
                         }});
  }
}

}  // namespace vorn::sim
