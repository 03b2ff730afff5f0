#pragma once
// Commands only the remote-control library sends: the trigger-output pulse "Ys" (one
// byte) and the port-2 source switch "Ym", both received and logged; the model query
// "*IDN?", answered with the model text.

namespace vorn {

class AnalyserSim;

extern const char* const kSimModelText;

void InstallRemoteCommands(AnalyserSim& sim);

}  // namespace vorn
