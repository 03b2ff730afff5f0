#pragma once
// The module state of the calling thread, created at its first use.

#include "siggen/synth_session.h"

namespace vorn {

SynthSession& ThreadSynthSession();

}  // namespace vorn
