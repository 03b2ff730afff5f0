#pragma once
// The simulated analyser's commands of its signal-source use: the source band "j"
// (acknowledged), the port-2 output "Ym", the port of a stepped list "Yc" (acknowledged)
// and the list run "YB" (address, count and dwell). They are logged with their bytes.

namespace vorn {
class AnalyserSim;

void InstallSignalSourceCommands(AnalyserSim& sim);

}  // namespace vorn
