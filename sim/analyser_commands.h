#pragma once
// The command groups of the simulated analyser. InstallAnalyserCommands installs all of
// them, in order; a group installed later replaces commands of the same prefix.

namespace vorn {

class AnalyserSim;

// Every command group, called by the AnalyserSim constructor.
void InstallAnalyserCommands(AnalyserSim& sim);

// The core: "Q" (alive reply), "H" ("*"), "V" (version), "O" ("XX"), the memory reads
// "P" and "p", the EEPROM write "EE", and the framing of every other command of the
// analyser (argument counts, the "*" acknowledgements) so that they are received and
// logged whole.
void AddCoreCommands(AnalyserSim& sim);

}  // namespace vorn
