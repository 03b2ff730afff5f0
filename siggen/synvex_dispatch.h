#pragma once
// The late-bound face of Synvex_01_vorn: its 14 methods by name (letter case ignored)
// and by dispatch id (0x60030000 + position), each with its argument count, and one
// invoke that turns every failure into a status instead of an exception.

#include <span>
#include <string>
#include <string_view>

#include "siggen/include/synvex01_vorn.h"

namespace vorn {

struct SynvexMethod {
  const char* name;
  int position;  // 0..13
  int argCount;
  std::string (*call)(Synvex_01_vorn& object, const Synvex01Variant* args);
};

const SynvexMethod* FindSynvexMethod(std::string_view name);
const SynvexMethod* SynvexMethodByDispId(long dispId);
long SynvexDispId(const SynvexMethod& method);

struct SynvexOutcome {
  int status = 0;  // 0, or a SYNVEX01_E_* code
  std::string text;
};

SynvexOutcome InvokeSynvex(Synvex_01_vorn& object, const SynvexMethod* method,
                           std::span<const Synvex01Variant> args);

}  // namespace vorn
