#pragma once
// The capture set of save on trigger: up to 1024 corrected sweeps of one sweep plan.
//
// The value of point p (1 to 10001) of sweep s (1 to 1024) is element
// (p - 1) x 1024 + (s - 1) of its array, so the sweeps of one point lie side by side.
// An array holds as many points and sweeps as the captures and loads so far needed (the
// point count and target in force when a capture is armed), its sweeps of one point
// side by side; it only grows, keeping every value. Nothing is ever cleared, so
// elements beyond the current count keep what an earlier capture or load left in them
// (0 before the first). An element never reserved reads as 0.

#include <array>
#include <string>
#include <vector>

#include "state/vna_state.h"

namespace vorn {

inline constexpr int kCaptureSweeps = 1024;
inline constexpr int kCaptureMinTarget = 2;

// The eight captured parts, in the order S11, S21, S12, S22, real before imaginary.
enum class CaptPart { S11Re, S11Im, S21Re, S21Im, S12Re, S12Im, S22Re, S22Im };
inline constexpr int kCaptParts = 8;

// Which parameters a capture or a copy back takes under the calibration in force.
struct CaptParams {
  bool s11 = false, s21 = false, s12 = false, s22 = false;
};
// For a capture: 12-term all four; S11+S21 S11 and S21; S21 S21; any other S11.
CaptParams CaptureParams(const CalFlags& cal);
// For a copy back: 12-term all four; S21 S21; S11+S21 S11 and S21; S11 S11; else none.
CaptParams CopyBackParams(const CalFlags& cal);

// Any target source (the dialog, the main window's question, a status file) held to the
// sweeps the set can take: 2 to 1024.
int ClampCaptureTarget(long long n);

struct CaptureSet {
  double CaptStartFreq = 0.0;
  double CaptStopFreq = 0.0;
  double CaptStepFreq = 0.0;
  int CaptNumPoints = 0;
  bool CalAllSet = false, CalS11Set = false, CalS21Set = false, CalS121Set = false;

  // Element of point p, sweep s (both 1-based); 0 when outside what was ever reserved.
  double At(CaptPart part, int p, int s) const;
  // Writes that element, growing the array to hold `reservePoints` points and
  // `reserveSweeps` sweeps (and p and s) when it holds fewer. False, writing nothing,
  // for p or s out of range.
  bool Put(CaptPart part, int p, int s, double v, int reservePoints, int reserveSweeps);
  // Bytes reserved over all eight arrays.
  std::size_t ReservedBytes() const;

private:
  struct Block {
    std::vector<double> v;  // point p, sweep s at (p - 1) x sweeps + (s - 1)
    int points = 0, sweeps = 0;
  };
  std::array<Block, kCaptParts> parts_{};
};

// Sets one calibration-type flag from the calibration in force (12-term: CalAllSet;
// S11: CalS11Set; else CalS21Set) after clearing all four.
void RecordCalType(CaptureSet& set, const CalFlags& cal);

}  // namespace vorn
