#pragma once
// The instrument window on the program's own back ends, with the test GPIB bus library
// named by the environment and a text-command generator at address 11 on it.

#include "mixer/gui/mixer_windows.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/test_libraries.h"
#include "platform/gpib_system.h"

namespace vorn::test {

struct GpibProgramRig {
  GpibProgramRig() : env(kGpibLibraryVariable, lib.Path()), program(&rig.receiver) {
    lib.Attach(11);
    rig.gpibRef.to = &program.gpib;
  }
  TestGpibLibrary lib;
  ScopedEnv env;
  MixerRig rig;
  ProgramInstrumentLinks program;
};

inline constexpr int kGpibLoEntry = 6;

}  // namespace vorn::test
