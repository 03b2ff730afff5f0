#pragma once
// Commands only the remote-control library sends: the trigger-output pulse "Ys" (one
// byte) and the port-2 source switch "Ym". Both are received and logged.

namespace vorn {

class AnalyserSim;

void InstallRemoteCommands(AnalyserSim& sim);

}  // namespace vorn
