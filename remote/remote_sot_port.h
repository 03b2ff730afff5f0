#pragma once
#include <string>
namespace vorn::remote { class Session;
// What the measurement engine needs of the save-on-trigger capture.
struct RemoteSotPort { virtual ~RemoteSotPort() = default;
  // Records `count` triggered sweeps of the given mode ("FORWARD" or "ALL") into the replay buffer; "OK" or the failure text ("Timeout").
  virtual std::string BuffData(Session& s, const std::string& mode, int count) = 0;
  // Appends the sweep just corrected to the capture set and counts it.
  virtual void CaptureSweep(Session& s) = 0; }; }
