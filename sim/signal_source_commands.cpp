/*
 * Registers four commands on the analyser: j and Yc reply with an asterisk, Ym and YB get no
 * handler.
 */
#include "sim/signal_source_commands.h"

#include "sim/analyser_sim.h"

namespace vorn {

void InstallSignalSourceCommands(AnalyserSim& sim) {
  auto ack = [](AnalyserSim& a, std::string_view) { a.Reply("*"); };
  sim.AddCommand({"j", 1, {}, ack});
  sim.AddCommand({"Yc", 1, {}, ack});
  sim.AddCommand({"Ym", 0, {}, {}});
  sim.AddCommand({"YB", 7, {}, {}});
}

}  // namespace vorn
