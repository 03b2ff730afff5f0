#pragma once
// The data-access methods of the remote-control class: the live and memory traces as
// text, the memory and its maths, and the point search.

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr const char* kOutsideInstrument = "Freq requested outside instrument limits. F =";
inline constexpr const char* kOutsideCal = "Freq requested outside calbration limits.";

std::string GetData(Session& s, const VornVariant& param, const VornVariant& type, const VornVariant& point);
std::string GetMem(Session& s, const VornVariant& param, const VornVariant& type, const VornVariant& point);
std::string FndPt(Session& s, const VornVariant& freqMHz, const std::string& param, const std::string& type,
                  const std::string& func);
std::string AppMemMath(Session& s, const std::string& param, const std::string& func);
std::string SaveToMem(Session& s, const std::string& param);

// One point (1..NumPoints) of a memory trace as "x,value"; formats "REAL" .. "SWR".
std::string FormatMemory(const VnaState& st, const RemoteTraces& t, const std::string& param,
                         const std::string& type, int point);
// "-", "+", "/" combine the live trace with the memory once (the live trace kept for
// "RESTORE"); "OK" or "Error".
std::string MemoryMath(VnaState& st, RemoteTraces& t, const std::string& param, const std::string& func);
// The value at a frequency ("NORMAL") or the search results of "PK", "MIN", "-3DB",
// "-6DB", "+3DB", "+6DB".
std::string FindPoint(Session& s, float freqMHz, const std::string& param, const std::string& type,
                      const std::string& func);

}  // namespace vorn::remote
