#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "calibration/stored_terms.h"
#include "platform/prompter.h"

namespace vorn {
namespace {

struct StoredTerms : ::testing::Test {
  std::unique_ptr<VnaState> s = std::make_unique<VnaState>();
  ScriptedPrompter prompter;

  void Plan(double start, double stop, int n) {
    s->plan.StartFreq = start;
    s->plan.StopFreq = stop;
    s->plan.NumPoints = n;
    s->plan.StepFreq = n > 1 ? (stop - start) / (n - 1) : 0.0;
  }
  // Every working array gets a value of its own at each point: a + b x f (GHz).
  void FillLinear() {
    double k = 1.0;
    for (const TermArrayRef& t : TermArrayOrder) {
      PointArray& a = s->err.*t.working;
      for (int i = 1; i <= s->plan.NumPoints; ++i) a[i - 1] = k + 0.25 * k * s->plan.FreqOfPoint(i) / 1e9;
      k += 1.0;
    }
  }
};

TEST_F(StoredTerms, CopyThenRestoreGivesTheCalibrationAndPlanBackExactly) {
  Plan(10e6, 1010e6, 101);
  for (const TermArrayRef& t : TermArrayOrder) (s->err.*t.stored)[101] = 7.0;  // beyond the plan
  FillLinear();
  const ErrorTermSet measured = s->err;
  CopyTerms(*s);
  EXPECT_EQ(s->err.OrigNumPoints, 101);
  EXPECT_DOUBLE_EQ(s->err.OrigStepFreq, 10e6);
  for (const TermArrayRef& t : TermArrayOrder) {
    EXPECT_EQ((s->err.*t.stored)[100], (measured.*t.working)[100]) << t.name;
    EXPECT_EQ((s->err.*t.stored)[101], 7.0) << t.name << ": kept beyond the plan";
  }
  // Another plan and other working terms; restoring puts everything back.
  Plan(1e6, 2e9, 51);
  for (const TermArrayRef& t : TermArrayOrder) (s->err.*t.working).Fill(-1.0);
  RestoreTerms(*s, prompter);
  EXPECT_DOUBLE_EQ(s->plan.StartFreq, 10e6);
  EXPECT_DOUBLE_EQ(s->plan.StopFreq, 1010e6);
  EXPECT_EQ(s->plan.NumPoints, 101);
  for (const TermArrayRef& t : TermArrayOrder)
    for (int i = 0; i < 101; ++i) ASSERT_EQ((s->err.*t.working)[i], (measured.*t.working)[i]) << t.name;
}

TEST_F(StoredTerms, ReGriddingInterpolatesFromTheStoredSetInSinglePrecision) {
  Plan(10e6, 1010e6, 101);
  FillLinear();
  const ErrorTermSet measured = s->err;
  CopyTerms(*s);
  RecordingProgress progress;

  // Half the points over the same span: every new point is a stored point.
  Plan(10e6, 1010e6, 51);
  AllNewTerms(*s, prompter, &progress);
  for (const TermArrayRef& t : TermArrayOrder)
    for (int i = 1; i <= 51; ++i) {
      const double want = (measured.*t.working)[2 * (i - 1)];
      ASSERT_NEAR((s->err.*t.working)[i - 1], want, 2e-7 * std::abs(want)) << t.name << " " << i;
    }
  EXPECT_EQ(progress.values, (std::vector<int>{6, 11, 17, 22, 28, 34, 39, 45, 50, 56, 62, 67, 73, 78,
                                               84, 90, 95, 100}));

  // Twice the points: the natural spline of a straight line is that line, so the new
  // points between stored ones lie on it too. The second re-grid starts again from the
  // stored calibration, not from the first.
  Plan(10e6, 1010e6, 201);
  AllNewTerms(*s, prompter, nullptr);
  double k = 1.0;
  for (const TermArrayRef& t : TermArrayOrder) {
    for (int i = 1; i <= 201; ++i) {
      const double want = k + 0.25 * k * s->plan.FreqOfPoint(i) / 1e9;
      ASSERT_NEAR((s->err.*t.working)[i - 1], want, 5e-7 * want) << t.name << " " << i;
    }
    k += 1.0;
  }
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StoredTerms, DegenerateStoredPlansGiveZerosWithoutAMessageStorm) {
  // One stored point.
  Plan(1e9, 1e9, 1);
  FillLinear();
  CopyTerms(*s);
  Plan(1e9, 2e9, 11);
  FillLinear();
  AllNewTerms(*s, prompter, nullptr);
  for (const TermArrayRef& t : TermArrayOrder)
    for (int i = 0; i < 11; ++i) ASSERT_EQ((s->err.*t.working)[i], 0.0) << t.name;

  // Stored points closer together than single precision resolves at 8 GHz.
  Plan(8e9, 8e9 + 100.0, 101);
  FillLinear();
  CopyTerms(*s);
  Plan(8e9, 8e9 + 100.0, 51);
  AllNewTerms(*s, prompter, nullptr);
  for (const TermArrayRef& t : TermArrayOrder)
    for (int i = 0; i < 51; ++i) ASSERT_EQ((s->err.*t.working)[i], 0.0) << t.name;
  EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace vorn
