/*
 * Registers three more prefixes with the parser; those with an empty handler are framed and logged
 * but queue no reply.
 */
#include "sim/analyser_remote_commands.h"

#include "sim/analyser_sim.h"

namespace vorn {

const char* const kSimModelText = "VornVNA 506";

void InstallRemoteCommands(AnalyserSim& sim) {
  sim.AddCommand({"Ys", 1, {}, {}});
  sim.AddCommand({"Ym", 0, {}, {}});
  sim.AddCommand({"*IDN?", 0, {}, [](AnalyserSim& s, std::string_view) { s.Reply(kSimModelText); }});
}

}  // namespace vorn
