#include "sim/analyser_remote_commands.h"

#include "sim/analyser_sim.h"

namespace vorn {

void InstallRemoteCommands(AnalyserSim& sim) {
  sim.AddCommand({"Ys", 1, {}, {}});
  sim.AddCommand({"Ym", 0, {}, {}});
}

}  // namespace vorn
