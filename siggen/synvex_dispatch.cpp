/*
 * Finds a method of the class by name or dispatch id in one table and calls it through a common
 * signature. A lookup yields a table entry or null, and the invoke accepts either, so callers can
 * pass a lookup's result straight on. It checks the argument count, runs the entry's function and
 * turns exceptions into status codes.
 */
#include "siggen/synvex_dispatch.h"

#include <cctype>
#include <new>
#include <stdexcept>

#include "base/number_text.h"
#include "siggen/synth_variant.h"

namespace vorn {

namespace {

using V = const Synvex01Variant*;

std::string Serial(int16_t v) { return IntegerText(v); }

// The position is the public part of the dispatch id, so existing entries must keep theirs. The
// argument count must cover the highest index its function reads, because the functions index the
// array unchecked and rely on InvokeSynvex having compared the count.
const SynvexMethod kMethods[] = {
    {"FND", 0, 0, [](Synvex_01_vorn& o, V) { return Serial(o.FND()); }},
    {"FNDSN", 1, 1, [](Synvex_01_vorn& o, V a) { return Serial(o.FNDSN(VariantToText(a[0]))); }},
    {"CloseSigGen", 2, 0, [](Synvex_01_vorn& o, V) { return o.CloseSigGen(); }},
    {"GenOff", 3, 0, [](Synvex_01_vorn& o, V) { return o.GenOff(); }},
    {"ShowUI", 4, 0, [](Synvex_01_vorn& o, V) { return o.ShowUI(); }},
    {"SetFrequency", 5, 2, [](Synvex_01_vorn& o, V a) { return o.SetFrequency(a[0], a[1]); }},
    {"SetPhase", 6, 1, [](Synvex_01_vorn& o, V a) { return o.SetPhase(a[0]); }},
    {"ReadFplan", 7, 1, [](Synvex_01_vorn& o, V a) { return o.ReadFplan(VariantToText(a[0])); }},
    {"SetFreqPlan", 8, 5,
     [](Synvex_01_vorn& o, V a) { return o.SetFreqPlan(a[0], a[1], a[2], a[3], a[4]); }},
    {"GoFreqSweep", 9, 0, [](Synvex_01_vorn& o, V) { return o.GoFreqSweep(); }},
    {"ClearFPlan", 10, 0, [](Synvex_01_vorn& o, V) { return o.ClearFPlan(); }},
    {"DLLVer", 11, 0, [](Synvex_01_vorn& o, V) { return o.DLLVer(); }},
    {"LockStatus", 12, 0, [](Synvex_01_vorn& o, V) { return o.LockStatus(); }},
    {"SetSigGen", 13, 6,
     [](Synvex_01_vorn& o, V a) { return o.SetSigGen(a[0], a[1], a[2], a[3], a[4], a[5]); }},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const SynvexMethod* FindSynvexMethod(std::string_view name) {
  for (const SynvexMethod& m : kMethods)
    if (SameName(m.name, name)) return &m;
  return nullptr;
}

const SynvexMethod* SynvexMethodByDispId(long dispId) {
  // Base + 6 gives position 6, SetPhase; an id outside the table matches no entry and gives null.
  const long position = dispId - SYNVEX01_DISPID_BASE;
  for (const SynvexMethod& m : kMethods)
    if (m.position == position) return &m;
  return nullptr;
}

long SynvexDispId(const SynvexMethod& method) { return SYNVEX01_DISPID_BASE + method.position; }

SynvexOutcome InvokeSynvex(Synvex_01_vorn& object, const SynvexMethod* method,
                           std::span<const Synvex01Variant> args) {
  if (method == nullptr) return {SYNVEX01_E_UNKNOWN_METHOD, {}};
  if (static_cast<int>(args.size()) != method->argCount) return {SYNVEX01_E_ARG_COUNT, {}};
  try {
    // Conversions throw inside the call, some only after the method's own connection test.
    // SetFrequency with "abc" and no synthesizer therefore gives status 0 and the "not connected"
    // text, not a type mismatch.
    return {0, method->call(object, args.data())};
  } catch (const std::invalid_argument&) {
    return {SYNVEX01_E_TYPE_MISMATCH, {}};
  } catch (const std::overflow_error&) {
    return {SYNVEX01_E_OVERFLOW, {}};
  } catch (...) {
    return {SYNVEX01_E_INTERNAL, {}};
  }
}

}  // namespace vorn
