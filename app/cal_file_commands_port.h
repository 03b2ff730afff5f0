#pragma once
// The shell's calibration files on the calibration-file commands: the start-up load of
// the last run's state and the save of "DefCal.cal" at File > Exit, reported through
// the commands' own messages.

#include "app/cal_file_port.h"
#include "calfile/cal_file_commands.h"

namespace vorn {

class CalFileCommandsPort final : public CalFilePort {
public:
  explicit CalFileCommandsPort(CalFileCommands& commands) : commands_(commands) {}
  void LoadLastCal(VnaState&) override { commands_.LoadLastCal(); }
  void SaveDefaultCal(VnaState&) override { commands_.SaveDefaultCal(); }

private:
  CalFileCommands& commands_;
};

}  // namespace vorn
