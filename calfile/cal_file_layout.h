#pragma once
// The shared layout of the calibration and status files: the headers, the section tags
// and the per-point loops whose lines are lists of 64-bit arrays. The writer and the
// reader walk the same lists, so the two cannot drift apart.

#include <string_view>
#include <vector>

#include "state/vna_state.h"

namespace vorn {

inline constexpr std::string_view kCalFileHeader = "calfile04";
inline constexpr std::string_view kStatusFileHeader = "statusfile04";
inline constexpr std::string_view kEndTag = "EOF";

namespace tag {
inline constexpr std::string_view SweepPlan = "[sweepplan]";
inline constexpr std::string_view Calibration = "[calibration]";
inline constexpr std::string_view Enhancement = "[enhancement]";
inline constexpr std::string_view EnhancedRefPlane = "[enhancedrefplane]";
inline constexpr std::string_view ExtraSynthSettling = "[extrasynthsettling]";
inline constexpr std::string_view SystemImpedance = "[systemimpedance]";
inline constexpr std::string_view TDR = "[TDR]";
inline constexpr std::string_view ErrorTerms = "[errorterms]";
inline constexpr std::string_view DisplayData = "[displaydata]";
inline constexpr std::string_view Markers = "[markers]";
inline constexpr std::string_view Limits = "[limits]";
inline constexpr std::string_view Display = "[display]";
inline constexpr std::string_view Interpolation = "[interpolation]";
inline constexpr std::string_view RawPortMatch = "[rawportmatch]";
inline constexpr std::string_view CalKit = "[calkit]";
inline constexpr std::string_view ECal = "[ECal]";
inline constexpr std::string_view TRL = "[TRL]";
}  // namespace tag

// One 64-bit per-point array of the state (point i at index i - 1).
using PointArrayOf = PointArray& (*)(VnaState&);
// The items of one line of a per-point loop, in the order written.
using PointLine = std::vector<PointArrayOf>;
// The lines of one repetition of a per-point loop.
using PointLoop = std::vector<PointLine>;

struct CalFileLoops {
  PointLoop EnhancedRefPlane;  // only with EnhancedRefPlane = 1
  PointLoop SystemImpedance;   // the memory trace as S-parameters
  PointLoop ErrorTerms1;       // port-1 and forward terms, the corrected data
  PointLoop ErrorTerms2;       // port-2, reverse and isolation terms
  PointLoop ErrorBoxes;        // unknown thru only
  PointLoop ErrorBoxK;         // unknown thru only
  PointLoop StoredTerms;       // the stored calibration, OrigNumPoints points
  PointLoop StoredBoxes;       // unknown thru only
  PointLoop StoredBoxK;        // unknown thru only
  PointLoop RawPortMatch;      // the load readings of the calibration in force, both ports
  // ErrorTerms2 and StoredTerms as written while a plain isolation measured in the
  // session is in force: the isolation terms in place of the base terms, which are what
  // a reader's sweeps take for a plain isolation. The items are those of the loops above.
  PointLoop ErrorTerms2IsolationAsBase;
  PointLoop StoredTermsIsolationAsBase;
};

const CalFileLoops& Loops();

// The per-point arrays of the loops above, in the loops' order (one array may come
// more than once).
const std::vector<PointArrayOf>& LoopArrays();

// The 16 tags in the order the reader tests them (with "[rawportmatch]", which no
// writer writes, before "[calkit]").
inline constexpr std::string_view kReaderTags[] = {
    tag::SweepPlan, tag::Calibration, tag::Enhancement, tag::EnhancedRefPlane,
    tag::ExtraSynthSettling, tag::SystemImpedance, tag::TDR, tag::ErrorTerms,
    tag::DisplayData, tag::Markers, tag::Limits, tag::Display, tag::Interpolation,
    tag::RawPortMatch, tag::CalKit, tag::ECal, tag::TRL};

// The unit words of a display channel, which open each channel of "[displaydata]".
bool IsUnitWord(std::string_view s);

// The fourteen numbers and eleven check states of the carried limit segments, in file
// order.
inline constexpr double CarriedLimitSegments::* kCarriedNumbers[] = {
    &CarriedLimitSegments::Seg1Upper,    &CarriedLimitSegments::Seg1Lower,
    &CarriedLimitSegments::Seg2StartMHz, &CarriedLimitSegments::Seg2StopMHz,
    &CarriedLimitSegments::Seg2Upper,    &CarriedLimitSegments::Seg2Lower,
    &CarriedLimitSegments::Seg3StartMHz, &CarriedLimitSegments::Seg3StopMHz,
    &CarriedLimitSegments::Seg3Upper,    &CarriedLimitSegments::Seg3Lower,
    &CarriedLimitSegments::Seg4StartMHz, &CarriedLimitSegments::Seg4StopMHz,
    &CarriedLimitSegments::Seg4Upper,    &CarriedLimitSegments::Seg4Lower};
inline constexpr int16_t CarriedLimitSegments::* kCarriedChecks[] = {
    &CarriedLimitSegments::Seg2Ch2, &CarriedLimitSegments::Seg2Ch3, &CarriedLimitSegments::Seg2Ch4,
    &CarriedLimitSegments::Seg3Ch1, &CarriedLimitSegments::Seg3Ch2, &CarriedLimitSegments::Seg3Ch3,
    &CarriedLimitSegments::Seg3Ch4, &CarriedLimitSegments::Seg4Ch1, &CarriedLimitSegments::Seg4Ch2,
    &CarriedLimitSegments::Seg4Ch3, &CarriedLimitSegments::Seg4Ch4};

// The seven graph colours of "[display]", in file order.
inline constexpr int32_t ColourRoles::* kGraphColours[] = {
    &ColourRoles::GraphBackColour, &ColourRoles::GridColour,    &ColourRoles::DataTraceColour,
    &ColourRoles::MemoryTraceColour, &ColourRoles::TextColour, &ColourRoles::OutlineColour,
    &ColourRoles::LimitLineColour};

}  // namespace vorn
