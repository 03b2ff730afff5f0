// The loop over plan points in chunks: every index handled once, and with a check first,
// either every chunk computes or none does.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "base/parallel_chunks.h"

namespace vorn {
namespace {

TEST(ParallelChunks, EveryIndexOnceAndAFailedCheckStopsEveryChunk) {
  struct Row {
    int n, minPerThread;
    int bad;  // the index whose check fails, or -1
  };
  // 10001 indices in chunks of at least 1000 run on several threads here; 999 inline.
  for (const Row& r : {Row{10001, 1000, -1}, Row{10001, 1000, 0}, Row{10001, 1000, 10000},
                       Row{10001, 1000, 6000}, Row{999, 1000, -1}, Row{999, 1000, 998}, Row{0, 1000, -1}}) {
    SCOPED_TRACE(testing::Message() << r.n << " indices, bad " << r.bad);
    std::vector<std::atomic<int>> checked(static_cast<std::size_t>(r.n)), done(static_cast<std::size_t>(r.n));
    const bool ran = ParallelChunksIfAll(
        r.n, r.minPerThread,
        [&](int first, int last) {
          for (int k = first; k < last; ++k) ++checked[static_cast<std::size_t>(k)];
          return r.bad < first || r.bad >= last;
        },
        [&](int first, int last) {
          for (int k = first; k < last; ++k) ++done[static_cast<std::size_t>(k)];
        });
    EXPECT_EQ(ran, r.bad < 0);
    int checkedOnce = 0, doneOnce = 0, doneNever = 0;
    for (int k = 0; k < r.n; ++k) {
      checkedOnce += checked[static_cast<std::size_t>(k)] == 1;
      doneOnce += done[static_cast<std::size_t>(k)] == 1;
      doneNever += done[static_cast<std::size_t>(k)] == 0;
    }
    EXPECT_EQ(checkedOnce, r.n);
    EXPECT_EQ(r.bad < 0 ? doneOnce : doneNever, r.n);
  }
}

}  // namespace
}  // namespace vorn
