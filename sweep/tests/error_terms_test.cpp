/*
 * Pins down the table that links each error-term name to its working and stored array, then what
 * SetDefaults resets. The first test walks TermArrayOrder against the VORN_ERROR_TERMS list and a
 * literal copy of the order, so a term that is added, dropped or moved has to be changed in all of
 * them together. The second fills the arrays with marker values and looks at which ones survive a
 * reset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "state/error_terms.h"

namespace vorn {
namespace {

TEST(ErrorTermSet, TermArrayOrderNamesEveryArrayOnce) {
  std::set<std::string> names;
  ErrorTermSet e;
  std::set<const PointArray*> seen;
  for (const TermArrayRef& r : TermArrayOrder) {
    // insert().second is false for a duplicate, so a repeated name fails here and is printed.
    EXPECT_TRUE(names.insert(std::string(r.name)).second) << r.name;
    EXPECT_TRUE(seen.insert(&(e.*r.working)).second) << r.name;
    // Working and stored arrays share one set, so an entry that uses the same array in both roles
    // fails as well.
    EXPECT_TRUE(seen.insert(&(e.*r.stored)).second) << r.name;
  }
  // Every declared term, Re and Im, working and stored.
  int declared = 0;
// Runs once per declared term and builds the names from it: for Rf it looks up "ErrRfRe" and
// "ErrRfIm" and adds 2 to the count.
#define VORN_COUNT(n)                                                  \
  declared += 2;                                                       \
  EXPECT_TRUE(names.count("Err" #n "Re") && names.count("Err" #n "Im")) << #n;
  VORN_ERROR_TERMS(VORN_COUNT)
#undef VORN_COUNT
  EXPECT_EQ(declared, kNumTermArrays);
  EXPECT_EQ(seen.size(), 2u * kNumTermArrays);

  // The fixed order: forward transmission first, port-1 reals before imaginaries, boxes
  // column by column, K last.
  EXPECT_EQ(TermArrayOrder[0].name, "ErrTfRe");
  EXPECT_EQ(TermArrayOrder[11].name, "ErrLfIm");
  EXPECT_EQ(TermArrayOrder[12].name, "ErrDfRe");
  EXPECT_EQ(TermArrayOrder[13].name, "ErrRfRe");
  EXPECT_EQ(TermArrayOrder[14].name, "ErrSfRe");
  EXPECT_EQ(TermArrayOrder[15].name, "ErrDfIm");
  EXPECT_EQ(TermArrayOrder[18].name, "ErrTrRe");
  EXPECT_EQ(TermArrayOrder[35].name, "ErrRrIm");
  EXPECT_EQ(TermArrayOrder[38].name, "ErrBoxA21Re");
  EXPECT_EQ(TermArrayOrder[42].name, "ErrBoxA12Re");
  EXPECT_EQ(TermArrayOrder[53].name, "ErrBoxKIm");

  // The whole order, as the calibration files hold the arrays.
  const char* const order[kNumTermArrays] = {
      "ErrTfRe",     "ErrTfIm",     "ErrIfRe",     "ErrIfIm",     "ErrIf0Re",    "ErrIf0Im",
      "ErrIfP1Re",   "ErrIfP1Im",   "ErrIfP2Re",   "ErrIfP2Im",   "ErrLfRe",     "ErrLfIm",
      "ErrDfRe",     "ErrRfRe",     "ErrSfRe",     "ErrDfIm",     "ErrRfIm",     "ErrSfIm",
      "ErrTrRe",     "ErrTrIm",     "ErrIrRe",     "ErrIrIm",     "ErrIr0Re",    "ErrIr0Im",
      "ErrIrP1Re",   "ErrIrP1Im",   "ErrIrP2Re",   "ErrIrP2Im",   "ErrLrRe",     "ErrLrIm",
      "ErrDrRe",     "ErrDrIm",     "ErrSrRe",     "ErrSrIm",     "ErrRrRe",     "ErrRrIm",
      "ErrBoxA11Re", "ErrBoxA11Im", "ErrBoxA21Re", "ErrBoxA21Im", "ErrBoxA22Re", "ErrBoxA22Im",
      "ErrBoxA12Re", "ErrBoxA12Im", "ErrBoxB11Re", "ErrBoxB11Im", "ErrBoxB21Re", "ErrBoxB21Im",
      "ErrBoxB22Re", "ErrBoxB22Im", "ErrBoxB12Re", "ErrBoxB12Im", "ErrBoxKRe",   "ErrBoxKIm"};
  for (int i = 0; i < kNumTermArrays; ++i) EXPECT_EQ(TermArrayOrder[i].name, order[i]) << i;

  // Each entry's pointers address the arrays its name says.
  e.ErrBoxA12Im[3] = 5.0;
  // Different values in the two arrays show whether the working and stored pointers of entry 43
  // have been swapped.
  e.OrigErrBoxA12Im[3] = 6.0;
  EXPECT_EQ((e.*TermArrayOrder[43].working)[3], 5.0);
  EXPECT_EQ((e.*TermArrayOrder[43].stored)[3], 6.0);
}

TEST(ErrorTermSet, DefaultsClearTheTwoPortAndIsolationTermsOnly) {
  ErrorTermSet e;
  EXPECT_EQ(e.OrigNumPoints, 0);
  EXPECT_EQ(e.ErrRfRe.size(), 10001u);
  // The fill values differ from each other and from 0, so a later read tells a cleared array from
  // an untouched one.
  for (const TermArrayRef& r : TermArrayOrder) {
    (e.*r.working).Fill(1.0);
    (e.*r.stored).Fill(2.0);
  }
  e.OrigNumPoints = 201;
  e.OrigStartFreq = 1.0;
  e.SetDefaults(101);
  for (const TermArrayRef& r : TermArrayOrder) {
    const bool box = r.name.starts_with("ErrBox");
    // Index 10000 is the last of the 10001 elements: clearing covers the whole array, not just the
    // 101 points passed in.
    EXPECT_EQ((e.*r.working)[10000], box ? 1.0 : 0.0) << r.name;
    EXPECT_EQ((e.*r.working)[0], box ? 1.0 : 0.0) << r.name;
    EXPECT_EQ((e.*r.stored)[5000], 2.0) << r.name;
  }
  EXPECT_EQ(e.OrigStartFreq, 3e6);
  EXPECT_EQ(e.OrigStopFreq, 3e9);
  EXPECT_DOUBLE_EQ(e.OrigStepFreq, 84.997e6);
  // The point count passed in does not replace OrigNumPoints, which keeps its 201.
  EXPECT_EQ(e.OrigNumPoints, 201);

  e.SetDefaults(1);  // no step for a one-point plan: the old one stays
  EXPECT_DOUBLE_EQ(e.OrigStepFreq, 84.997e6);
}

}  // namespace
}  // namespace vorn
